/*
 * Draws the sea backdrop as a turning light and short-lived bubble sprites. A one-second timer
 * chooses two emitters and refills a frame budget; the frame update spends that budget, releasing
 * a bubble from each emitter until it reaches zero. The budget starts at zero, so nothing rises
 * before the first pick.
 */
#include "view/common/BubbleLayer.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>

namespace {

// Two rows of emitters along the sea floor.
const engine::Vec2 kEmittersA[BubbleLayer::kEmitters] = {{80, 40},  {220, 10}, {360, 60},  {500, 20},  {640, 50},
                                                         {780, 15}, {920, 55}, {1060, 25}, {1200, 45}};
const engine::Vec2 kEmittersB[BubbleLayer::kEmitters] = {{150, 90}, {290, 120}, {430, 80},   {570, 130}, {710, 95},
                                                         {850, 125}, {990, 85}, {1130, 115}, {1250, 100}};

float between(float low, float high) { return low + static_cast<float>(drand48()) * (high - low); }

}  // namespace

BubbleLayer* BubbleLayer::create() { return engine::createAutoreleased<BubbleLayer>(); }

bool BubbleLayer::init() {
    if (!Layer::init()) return false;
    engine::Sprite* light = engine::Sprite::createWithSpriteFrameName("background_light.png");
    light->setPosition(537, 900);
    light->setScale(3);
    light->setOpacity(180);
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 30)));
    addChild(light);
    // Bubbles get a node of their own so that bubbleCount() can count its children without the
    // light.
    bubbles_ = engine::Node::create();
    addChild(bubbles_, 1);
    schedule([this](float dt) { pickEmitters(dt); }, 1.0f, "BubbleLayer::pickEmitters");
    scheduleUpdate();
    return true;
}

int BubbleLayer::bubbleCount() const { return static_cast<int>(bubbles_->getChildrenCount()); }

// One emitter comes from each row, so the two never coincide. The budget is set, not added to:
// frames left from a slow second are dropped.
void BubbleLayer::pickEmitters(float) {
    emitterA_ = kEmittersA[lrand48() % kEmitters];
    emitterB_ = kEmittersB[lrand48() % kEmitters];
    framesLeft_ = kFramesPerBurst;
}

void BubbleLayer::update(float) {
    if (framesLeft_ <= 0) return;
    --framesLeft_;
    releaseBubble(emitterA_);
    releaseBubble(emitterB_);
}

void BubbleLayer::releaseBubble(const engine::Vec2& from) {
    engine::Sprite* bubble = engine::Sprite::createWithSpriteFrameName("icon_bubble.png");
    bubble->setPosition(from);
    bubble->setScale(0.1f);
    const float rise = between(1.0f, 1.8f);
    // Growing takes 0.2 seconds and the drift 1.0 to 1.8, so a bubble lives 1.2 to 2.0 seconds.
    // Removal comes last; without it, shrunken bubbles would pile up and still be counted.
    bubble->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, between(0.3f, 0.7f)),
        engine::Spawn::create(engine::ScaleTo::create(rise, 0),
                              engine::MoveBy::create(rise, {between(-100, 100), between(300, 600)})),
        engine::RemoveSelf::create()));
    bubbles_->addChild(bubble);
}
