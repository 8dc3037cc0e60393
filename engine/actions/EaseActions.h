// Easing: wraps a timed action and reshapes its progress curve. The wrapped action still starts
// and ends exactly where it would without easing.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    explicit ActionEase(ActionInterval* action);
    // The eased progress; 0 at 0 and exactly 1 at 1.
    virtual float ease(float t) const = 0;

    ActionInterval* inner_;  // retained
};

// Curves with a rate: in (slow start), out (slow end), in-out.
class EaseIn : public ActionEase {
public:
    EaseIn(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}
    static EaseIn* create(ActionInterval* action, float rate) { return makeAction<EaseIn>(action, rate); }
    EaseIn* clone() const override { return create(inner_ ? inner_->clone() : nullptr, rate_); }

protected:
    float ease(float t) const override;
    float rate_;
};

class EaseOut : public ActionEase {
public:
    EaseOut(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}
    static EaseOut* create(ActionInterval* action, float rate) { return makeAction<EaseOut>(action, rate); }
    EaseOut* clone() const override { return create(inner_ ? inner_->clone() : nullptr, rate_); }

protected:
    float ease(float t) const override;
    float rate_;
};

class EaseInOut : public ActionEase {
public:
    EaseInOut(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}
    static EaseInOut* create(ActionInterval* action, float rate) { return makeAction<EaseInOut>(action, rate); }
    EaseInOut* clone() const override { return create(inner_ ? inner_->clone() : nullptr, rate_); }

protected:
    float ease(float t) const override;
    float rate_;
};

// Fixed curves.
enum class EaseCurve {
    SineIn, SineOut, SineInOut,
    ExponentialIn, ExponentialOut,
    BackIn, BackOut,       // overshoot a little
    BounceOut,             // bounce on arrival
    ElasticOut,            // spring past the end and settle
};

class EaseWith : public ActionEase {
public:
    EaseWith(ActionInterval* action, EaseCurve curve) : ActionEase(action), curve_(curve) {}
    static EaseWith* create(ActionInterval* action, EaseCurve curve) { return makeAction<EaseWith>(action, curve); }
    EaseWith* clone() const override { return create(inner_ ? inner_->clone() : nullptr, curve_); }

protected:
    float ease(float t) const override;
    EaseCurve curve_;
};

// Shorthands for the curves screens use.
inline EaseWith* EaseSineIn(ActionInterval* a) { return EaseWith::create(a, EaseCurve::SineIn); }
inline EaseWith* EaseSineOut(ActionInterval* a) { return EaseWith::create(a, EaseCurve::SineOut); }
inline EaseWith* EaseSineInOut(ActionInterval* a) { return EaseWith::create(a, EaseCurve::SineInOut); }
inline EaseWith* EaseBackOut(ActionInterval* a) { return EaseWith::create(a, EaseCurve::BackOut); }
inline EaseWith* EaseBounceOut(ActionInterval* a) { return EaseWith::create(a, EaseCurve::BounceOut); }
inline EaseWith* EaseElasticOut(ActionInterval* a) { return EaseWith::create(a, EaseCurve::ElasticOut); }

}  // namespace engine
