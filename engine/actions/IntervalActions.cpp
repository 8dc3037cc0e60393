/*
 * Moves one node property from a start value to an end value as the progress t runs up to 1.
 * startWithTarget calls its base class and then reads the node's present value, so it has to run
 * before the first update. Apart from MoveBy, which corrects its start as it goes, update(t) works
 * each value out afresh from that start, so uneven or skipped steps leave no error behind. Without
 * a target_, update does nothing.
 */
#include "engine/actions/IntervalActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Returns b itself at the end, since the formula can round away from it: from 1e8 to 1, b - a
// rounds to -1e8 and the sum would be 0.
float lerp(float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t >= 1) return b;
    // A t below 0 can leave the byte range: from 10 to 200 at -0.1 gives -9, which would wrap to
    // 247 without the clamp.
    float v = a + (static_cast<float>(b) - a) * t;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

Vec2 bezier(const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    // From the origin (the start) through p1, p2 to p3.
    float u = 1 - t;
    // The start is the origin, so its u³ term drops out; at t = 0.5 the weights are 0.375, 0.375
    // and 0.125.
    return p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}
}  // namespace

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last step moves our path with it.
    Vec2 current = target_->getPosition();
    // With delta 100 from 0, the node stands at 50 at half time; if something else pushes it to
    // 60, start_ becomes 10 and the move ends at 110.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    // Must hold exactly what was set, or the next step would take our own movement for an outside
    // one.
    previous_ = next;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(start_ + delta_);
        return;
    }
    // The fraction within the current hop. With 2 jumps, t = 0.25 gives 0.5, where 4 · phase · (1
    // - phase) peaks at 1, so the node is a full height_ above its straight path.
    float phase = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    float y = height_ * 4 * phase * (1 - phase) + delta_.y * t;
    target_->setPosition(start_ + Vec2(delta_.x * t, y));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start_ that JumpBy has just stored; until then delta_ is zero.
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (t >= 1 && target_) {
        // Sets end_ directly, because start_ + (end_ - start_) may differ from it by rounding.
        target_->setPosition(end_);
        return;
    }
    JumpBy::update(t);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(start_ + config_.end);
        return;
    }
    target_->setPosition(start_ + bezier(config_.control1, config_.control2, config_.end, t));
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Derived again from the untouched absolute_ at each start, so a rerun from another position
    // still heads for the same points.
    config_ = {absolute_.control1 - start_, absolute_.control2 - start_, absolute_.end - start_};
}

void BezierTo::update(float t) {
    if (t >= 1 && target_) {
        target_->setPosition(absolute_.end);
        return;
    }
    BezierBy::update(t);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the difference of -340 becomes 20.
    diff_ = std::remainder(end_ - start_, 360.0f);  // −180 … 180: the shorter way
}

void RotateTo::update(float t) {
    if (!target_) return;
    // Ends on 10 in that case, not on the equivalent 370.
    target_->setRotation(t >= 1 ? end_ : start_ + diff_ * t);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

void SpinYBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startScaleX_ = target->getScaleX();
}

void SpinYBy::update(float t) {
    if (!target_) return;
    float degrees = delta_ * std::min(t, 1.0f);
    float turn = std::fmod(degrees, 360.0f);
    // For whole turns such as 720 the remainder is 0 and the factor exactly 1, with no rounding
    // from the cosine.
    float c = turn == 0 ? 1.0f : std::cos(degreesToRadians(turn));
    target_->setScaleX(startScaleX_ * c);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Until now endX_ and endY_ held the bare factors; ScaleTo::update needs real end scales, e.g.
    // 2 · 1.5 = 3.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // Only the result is clamped, not the change: 200 with +100 reaches 255 at t = 0.55 and stays
    // there.
    auto channel = [t](uint8_t start, int delta) {
        return clampByte(static_cast<int>(std::lround(start + delta * std::min(t, 1.0f))));
    };
    target_->setColor({channel(start_.r, dr_), channel(start_.g, dg_), channel(start_.b, db_)});
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each of the `times` slices is a hidden half followed by a shown half.
    float slice = 1.0f / static_cast<float>(times_);
    // With 2 blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3 is past 0.25 and shown.
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
}

void Blink::stop() {
    // A blink cut short in a hidden half would otherwise leave the node invisible.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

}  // namespace engine
