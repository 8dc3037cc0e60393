/*
 * Bends the progress of an inner action. The wrapper takes over the inner action's duration and
 * passes start and stop on to it; on update it sends its own progress through ease and hands the
 * result to the inner update. Three classes shape the curve with a power, and EaseWith picks one
 * of several fixed formulas.
 */
#include "engine/actions/EaseActions.h"

#include "engine/base/Geometry.h"

#include <cmath>

namespace engine {

ActionEase::ActionEase(ActionInterval* action) : inner_(action) {
    if (inner_) inner_->retain();
    setDuration(inner_ ? inner_->getDurationExact() : 0);
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!inner_) return;
    // The ends bypass the curve because some formulas miss them: ExponentialIn gives 0.999 at 1.
    // In between, the result may leave the range 0 to 1, so the inner action has to cope with
    // that.
    inner_->update(t >= 1 ? 1.0f : (t <= 0 ? 0.0f : ease(t)));
}

// With a rate of 2, halfway through gives 0.25; EaseOut takes the root instead and gives about
// 0.71.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }

// Two mirrored halves that meet at 0.5. With a rate of 2, 0.25 gives 0.125 and 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2 - t, rate_);
}

float EaseWith::ease(float t) const {
    switch (curve_) {
    case EaseCurve::SineIn: return 1 - std::cos(t * kPi / 2);
    case EaseCurve::SineOut: return std::sin(t * kPi / 2);
    case EaseCurve::SineInOut: return -0.5f * (std::cos(kPi * t) - 1);
    case EaseCurve::ExponentialIn: return std::pow(2.0f, 10 * (t - 1)) - 0.001f;
    case EaseCurve::ExponentialOut: return 1 - std::pow(2.0f, -10 * t);
    case EaseCurve::BackIn: {
        const float s = 1.70158f;
        // Dips below 0 first: at 0.5 the result is about -0.09.
        return t * t * ((s + 1) * t - s);
    }
    case EaseCurve::BackOut: {
        const float s = 1.70158f;
        float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case EaseCurve::BounceOut: {
        // Four parabolas of the same steepness. The first reaches 1 at t = 1/2.75; the later ones
        // fall back to 0.75, 0.9375 and 0.984375, so each dip is a quarter as deep as the one
        // before.
        if (t < 1 / 2.75f) return 7.5625f * t * t;
        if (t < 2 / 2.75f) {
            t -= 1.5f / 2.75f;
            return 7.5625f * t * t + 0.75f;
        }
        if (t < 2.5f / 2.75f) {
            t -= 2.25f / 2.75f;
            return 7.5625f * t * t + 0.9375f;
        }
        t -= 2.625f / 2.75f;
        return 7.5625f * t * t + 0.984375f;
    }
    case EaseCurve::ElasticOut: {
        const float period = 0.3f;
        // Shifting by a quarter period makes the sine -1 at 0, so the curve starts at 0; the power
        // then damps the swing around 1.
        return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * (2 * kPi) / period) + 1;
    }
    }
    return t;
}

}  // namespace engine
