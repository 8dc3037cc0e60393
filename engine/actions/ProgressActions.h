// Actions on a progress timer's percentage: ProgressTo runs from the current value to a target,
// ProgressFromTo from one given value to another (skill cool-downs run 100 → 0). Other targets
// are left alone.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ProgressFromTo : public ActionInterval {
public:
    ProgressFromTo(float duration, float fromPercentage, float toPercentage)
        : ActionInterval(duration), from_(fromPercentage), to_(toPercentage) {}
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage) {
        return makeAction<ProgressFromTo>(duration, fromPercentage, toPercentage);
    }
    ProgressFromTo* clone() const override { return makeAction<ProgressFromTo>(duration_, from_, to_); }
    void update(float t) override;

protected:
    float from_;
    float to_;
};

class ProgressTo : public ProgressFromTo {
public:
    ProgressTo(float duration, float toPercentage) : ProgressFromTo(duration, 0, toPercentage) {}
    static ProgressTo* create(float duration, float toPercentage) { return makeAction<ProgressTo>(duration, toPercentage); }
    ProgressTo* clone() const override { return makeAction<ProgressTo>(duration_, to_); }
    void startWithTarget(Node* target) override;
};

}  // namespace engine
