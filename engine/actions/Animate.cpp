/*
 * Turns elapsed time into a frame index and puts that frame on the target sprite. The constructor
 * works out when each frame starts within one loop. Finite runs come in through update and endless
 * ones through step; both go to advanceTo, which folds the time into one loop, and on to
 * showFrameAt, which touches the sprite only when the index changes.
 */
#include "engine/actions/Animate.h"

#include "engine/base/Duration.h"
#include "engine/scene/Sprite.h"

#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return makeAction<Animate>(animation);
}

Animate::Animate(Animation* animation) : animation_(animation) {
    // With a unit of 0.1 s and frames of 1, 2 and 1 units, the starts are 0, 0.1 and 0.3 and one
    // loop lasts 0.4 s; three loops give a duration of 1.2 s.
    double unit = sanitizeDuration(animation->getDelayPerUnit());
    double start = 0;
    for (const AnimationFrame& frame : animation->getFrames()) {
        frameStarts_.push_back(start);
        start += sanitizeDuration(frame.delayUnits) * unit;
    }
    loopDuration_ = start;
    endless_ = animation->getLoops() == 0;
    // An endless animation still reports one loop as its duration, and that is the slot a Sequence
    // gives it.
    setDuration(endless_ ? loopDuration_ : loopDuration_ * animation->getLoops());
}

Animate* Animate::clone() const { return makeAction<Animate>(animation_.get()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first frame is set again even when an earlier run ended on it.
    currentFrame_ = -1;
    originalFrame_.reset();
    if (auto* sprite = dynamic_cast<Sprite*>(target)) originalFrame_ = sprite->getSpriteFrame();
}

// Puts the frame back before the base class stops, while target_ can still be used.
void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && originalFrame_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(originalFrame_.get());
    }
    ActionInterval::stop();
}

void Animate::step(float dt) {
    if (!endless_) {
        ActionInterval::step(dt);
        return;
    }
    // Endless runs keep counting past duration_; advanceTo wraps the time.
    elapsed_ += intendedSeconds(dt);
    advanceTo(elapsed_);
}

bool Animate::isDone() const { return !endless_ && ActionInterval::isDone(); }

void Animate::update(float t) { advanceTo(static_cast<double>(t) * duration_); }

void Animate::advanceTo(double time) {
    if (loopDuration_ <= 0) {
        showFrameAt(0, true);
        return;
    }
    if (!endless_ && reachedTime(time, duration_)) {
        // Folding the full duration would give 0 and flash the first frame, so the end is handled
        // before the fmod.
        showFrameAt(loopDuration_, true);
        return;
    }
    double inLoop = std::fmod(std::max(0.0, time), loopDuration_);
    // A time a hair below a loop's end belongs to the next loop's start.
    if (reachedTime(inLoop, loopDuration_)) inLoop = 0;
    showFrameAt(inLoop, false);
}

void Animate::showFrameAt(double timeInLoop, bool atEnd) {
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    int index = atEnd ? static_cast<int>(frames.size()) - 1 : 0;
    if (!atEnd) {
        // The last start already reached wins: with starts 0, 0.1 and 0.3, time 0.15 picks index
        // 1. A frame without length shares its start with the next one and is passed over.
        for (std::size_t i = 0; i < frameStarts_.size(); ++i) {
            if (reachedTime(timeInLoop, frameStarts_[i])) index = static_cast<int>(i);
        }
    }
    if (index == currentFrame_) return;
    currentFrame_ = index;
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(frames[index].spriteFrame.get());
}

}  // namespace engine
