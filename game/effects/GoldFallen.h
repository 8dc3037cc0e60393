// GoldFallen: the full-screen gold rain that celebrates a win (a level-up, a cannon unlock, gold
// from a hall service). One gold a frame falls from above the top edge for 101 frames, grows as it
// comes toward the viewer, bounces once at the bottom and leaves; the rain removes itself 3 s after
// its last gold was made. It lives on the running scene at z 3000.
#pragma once

#include "engine/scene/Node.h"

#include <random>
#include <vector>

namespace engine {
class Sprite;
}

// One falling gold: a node holding the sprite "gold_0.png".
class OneGold : public engine::Node {
public:
    static OneGold* create();
    bool init() override;

    float horizontalSpeed = 0;
    float verticalSpeed = 0;
    float depthSpeed = 0;
    float depth = 0;
    bool bounced = false;
};

class GoldFallen : public engine::Node {
public:
    static constexpr int kZOrder = 3000;
    static constexpr int kLastGoldFrame = 100;
    static constexpr float kLingerSeconds = 3.0f;

    // A rain over the running scene (nothing without one); "gold_down" plays. Returns it.
    static GoldFallen* StartPlay();
    static GoldFallen* create();
    bool init() override;

    void onEnter() override;
    void update(float dt) override;

    int getFrames() const { return frames_; }
    bool isStopped() const { return stopped_; }
    int getGoldsMade() const { return made_; }
    const std::vector<OneGold*>& getGolds() const { return golds_; }

private:
    void makeGold();
    float uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }
    int uniformInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    int frames_ = 0;
    bool stopped_ = false;
    int made_ = 0;
    std::vector<OneGold*> golds_;  // children
    std::minstd_rand random_;
};
