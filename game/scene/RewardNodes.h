// The drops that fly from a caught fish to the catcher's cannon: diamonds (five at most, each in
// a turning light), a reward card or treasure map swinging over the prize wheel, and a skill item.
// Each node removes itself when its last piece has arrived. Points are given in the world frame
// and shown at (x, 720 − y).
#pragma once

#include "engine/scene/Node.h"
#include "game/world/MovePath.h"

#include <cstdint>

namespace engine {
class Sprite;
}

namespace kelp {

class FishDiamondNode : public engine::Node {
public:
    static constexpr int kMostShown = 5;

    static FishDiamondNode* create(SPoint from, SPoint to);
    using engine::Node::init;
    bool init(SPoint from, SPoint to);

    // Shows min(diamonds, 5) diamonds; none (and the node goes at once) for no diamonds.
    void startAnimationToFade(int64_t diamonds, bool screenClear);

    int remaining() const { return remaining_; }

private:
    void onDiamondArrived();

    engine::Vec2 begin_;
    engine::Vec2 end_;
    int remaining_ = 0;
};

class FishRewardNode : public engine::Node {
public:
    static constexpr int kCard = -1;
    static constexpr int kMap = -2;
    static constexpr int kZOrder = 1000;
    static constexpr int kSwingTicks = 120;

    // Adds the reward to `parent` (the reward layer) and starts it; returns it.
    static FishRewardNode* onToast(engine::Node* parent, int kind, SPoint from, SPoint to, float value);
    static FishRewardNode* create(int kind, SPoint from, SPoint to, float value);
    using engine::Node::init;
    bool init(int kind, SPoint from, SPoint to, float value);

    engine::Sprite* wheel() const { return wheel_; }
    engine::Sprite* card() const { return card_; }
    engine::Node* titleGroup() const { return title_; }
    engine::Node* title() const { return titleContent_; }
    int ticks() const { return ticks_; }

private:
    void onRun();
    void onUpdateRoll(float dt);

    engine::Vec2 begin_;
    engine::Vec2 end_;
    int kind_ = 0;
    float value_ = 0;
    engine::Sprite* wheel_ = nullptr;
    engine::Sprite* card_ = nullptr;
    engine::Node* title_ = nullptr;
    engine::Node* titleContent_ = nullptr;
    int ticks_ = 0;
    int swing_ = -10;
    int swingUp_ = 1;
};

class ItemNode : public engine::Node {
public:
    static ItemNode* create(SPoint from, SPoint to);
    using engine::Node::init;
    bool init(SPoint from, SPoint to);

    // The item's picture flies to the cannon; an item without a picture shows nothing.
    void startAnimationToFade(int item);

    // The picture of a skill item, or null for any other id.
    static const char* pictureOf(int item);

private:
    engine::Vec2 begin_;
    engine::Vec2 end_;
};

}  // namespace kelp
