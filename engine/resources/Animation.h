// Animation: a frame animation — sprite frames, each shown for a number of delay units, the
// length of a unit in seconds, how many times it plays and whether the sprite gets its original
// frame back at the end. The frame-animation action plays it on a sprite.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

struct AnimationFrame {
    RefPtr<SpriteFrame> spriteFrame;
    float delayUnits = 1.0f;
    ValueMap userInfo;  // sent along when the frame is shown (empty for most)
};

class Animation : public Ref {
public:
    // All created autoreleased. `loops` 0 means for ever.
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    static Animation* create(std::vector<AnimationFrame> frames, float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.0f);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }

    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

    Animation* clone() const;

private:
    Animation() = default;

    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0.0f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
