// GoldFountain: the fountain of golds that celebrates relief gold paid into the coins. For 89
// frames a gold a frame shoots up from the fountain's foot and falls back under gravity; each
// hangs still for a moment and then flies into the target, fading, and is gone. The fountain
// stands on the running scene at z 200 and leaves it once its last gold has arrived.
#pragma once

#include "engine/scene/Node.h"

#include <random>
#include <vector>

namespace engine {
class Sprite;
}

class GoldFountain : public engine::Node {
public:
    static constexpr int kZOrder = 200;
    static constexpr int kLastEmission = 88;
    static constexpr float kGravity = 700;

    // One gold of the fountain: the sprite of "Hall/gold/gold_0.png" and its flight.
    struct OneGold {
        engine::Sprite* sprite = nullptr;  // a child of the fountain
        float horizontalSpeed = 0;
        float verticalSpeed = 0;
        float life = 0;  // seconds
        bool homing = false;
    };

    // A fountain at `from` on the running scene (screen points), its golds flying into `to`;
    // null without a running scene.
    static GoldFountain* StartPlay(const engine::Vec2& from, const engine::Vec2& to);
    static GoldFountain* create(const engine::Vec2& target);
    using engine::Node::init;
    bool init(const engine::Vec2& target);

    void onEnter() override;
    void update(float dt) override;

    int getEmitted() const { return emitted_; }
    bool isEmitting() const { return emitting_; }
    int getGoldsMade() const { return made_; }
    const std::vector<OneGold>& getGolds() const { return golds_; }
    const engine::Vec2& getTarget() const { return target_; }

private:
    void CreatOne();
    float uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }

    engine::Vec2 target_;  // from the fountain's foot
    int emitted_ = 0;
    bool emitting_ = false;
    int made_ = 0;
    std::vector<OneGold> golds_;
    std::minstd_rand random_;
};
