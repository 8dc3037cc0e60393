/*
 * Turns elapsed time into progress: an interval adds each step to its clock and passes the sum to
 * advanceTo, which calls update with a fraction or the final 1, while an instant goes straight to
 * 1.
 */
#include "engine/actions/Action.h"

#include "engine/base/Duration.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

// originalTarget_ stays set, because ActionManager::removeAction finds the element by it.
void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

void FiniteTimeAction::setDuration(double seconds) { duration_ = sanitizeDuration(seconds); }

void FiniteTimeAction::advanceTo(double time) {
    if (reachedTime(time, duration_)) {
        update(1.0f);
        return;
    }
    // A negative time counts as the start; 0.5 s into a 2 s action gives 0.25.
    update(static_cast<float>(std::max(0.0, time) / duration_));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += intendedSeconds(dt);
    advanceTo(elapsed_);
}

bool ActionInterval::isDone() const { return reachedTime(elapsed_, duration_); }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) { advanceTo(0); }

void ActionInstant::advanceTo(double) {
    done_ = true;
    update(1.0f);
}

}  // namespace engine
