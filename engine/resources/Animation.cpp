/*
 * Builds and copies frame animations; both ways of adding frames drop null sprite frames, so the
 * stored ones can be used without a test.
 */
#include "engine/resources/Animation.h"

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

Animation* Animation::create(std::vector<AnimationFrame> frames, float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    // The vector is this function's own copy, so its entries can be moved out without changing the
    // caller's.
    for (auto& frame : frames) {
        if (frame.spriteFrame) animation->frames_.push_back(std::move(frame));
    }
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (frame == nullptr) return;
    frames_.push_back(AnimationFrame{frame, delayUnits, {}});
}

// Frames of 1, 2 and 0.5 units give 3.5, which at 0.1 seconds a unit lasts 0.35 seconds.
float Animation::getTotalDelayUnits() const {
    float total = 0.0f;
    for (const auto& frame : frames_) total += frame.delayUnits;
    return total;
}

Animation* Animation::clone() const {
    // The frame list is copied but the sprite frames are shared. create() has no parameter for the
    // restore flag, so it is set afterwards.
    Animation* copy = create(frames_, delayPerUnit_, loops_);
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

}  // namespace engine
