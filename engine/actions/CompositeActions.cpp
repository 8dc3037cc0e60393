/*
 * Runs a group of actions as one by turning the group's time into times for its members. Sequence,
 * Spawn and Repeat do so in advanceTo, while RepeatForever keeps a round clock of its own in step.
 * A member that runs its course is started, advanced, given exactly its full duration and then
 * stopped. A member may stop the whole group from inside its own advanceTo, so target_ is checked
 * again after such a call before the group goes on.
 */
#include "engine/actions/CompositeActions.h"

#include "engine/base/Duration.h"

#include <algorithm>

namespace engine {

namespace {
// Drops null entries, so the loops over the result can use each pointer unchecked. The result
// holds one reference per entry, which releaseAll gives back in the destructors.
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        kept.push_back(a);
    }
    return kept;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

// The copies are not retained here; the constructor that receives them does that.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (const FiniteTimeAction* a : actions) copies.push_back(a->clone());
    return copies;
}
}  // namespace

// ---------------------------------------------------------------- Sequence

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : actions_(retainAll(actions)) {
    // Durations of 1, 0.5 and 2 give ends of 1, 1.5 and 3.5; the last end is the length of the
    // whole sequence.
    double end = 0;
    for (FiniteTimeAction* a : actions_) {
        end += a->getDurationExact();
        ends_.push_back(end);
    }
    setDuration(end);
}

Sequence::~Sequence() { releaseAll(actions_); }

Sequence* Sequence::clone() const { return create(cloneAll(actions_)); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = -1;  // the first action starts on the first step
}

void Sequence::stop() {
    if (current_ >= 0 && current_ < static_cast<int>(actions_.size())) actions_[current_]->stop();
    // Marks every action as over, so a later advanceTo starts nothing and a second stop does not
    // stop the same action again.
    current_ = static_cast<int>(actions_.size());
    ActionInterval::stop();
}

void Sequence::update(float t) { advanceTo(t * duration_); }

// Walks through as many actions as the time covers. With durations 1 and 0.5 and a time of 1.2,
// the first is advanced to 1 and stopped, then the second is started and advanced to 0.2. Actions
// without duration end where they begin, so several can run in one call.
void Sequence::advanceTo(double time) {
    const int count = static_cast<int>(actions_.size());
    if (count == 0) {
        current_ = 0;  // made of nothing (say, an animation that does not exist): done at once
        return;
    }
    while (target_ && current_ < count) {
        if (current_ < 0) {
            current_ = 0;
            actions_[0]->startWithTarget(target_);
            continue;
        }
        FiniteTimeAction* action = actions_[current_];
        double begin = ends_[current_] - action->getDurationExact();
        if (!reachedTime(time, ends_[current_])) {
            action->advanceTo(time - begin);
            return;
        }
        // This one is over: finish it and give the rest of the time to the next.
        action->advanceTo(action->getDurationExact());
        if (!target_) return;  // the action stopped us (removed its node, say)
        action->stop();
        // Started only once the previous action has finished, so whatever it reads from the node
        // includes that action's result.
        if (++current_ < count) actions_[current_]->startWithTarget(target_);
    }
}

// ---------------------------------------------------------------- Spawn

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : actions_(retainAll(actions)) {
    double longest = 0;
    // The search starts from 0, so an empty Spawn has no duration.
    for (FiniteTimeAction* a : actions_) longest = std::max(longest, a->getDurationExact());
    setDuration(longest);
    finished_.assign(actions_.size(), false);
}

Spawn::~Spawn() { releaseAll(actions_); }

Spawn* Spawn::clone() const { return create(cloneAll(actions_)); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    // All members start before any of them is advanced.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) {
            // Set before the call, so a stop that leads back here does not stop this member twice.
            finished_[i] = true;
            actions_[i]->stop();
        }
    ActionInterval::stop();
}

void Spawn::update(float t) { advanceTo(t * duration_); }

// Each member gets the same time, capped at its own duration. With durations 1 and 3 and a time of
// 2, the first is advanced to 1 and stopped, the second is advanced to 2; from then on finished_
// skips the first.
void Spawn::advanceTo(double time) {
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        if (!reachedTime(time, action->getDurationExact())) {
            action->advanceTo(time);
            continue;
        }
        action->advanceTo(action->getDurationExact());
        if (!target_) return;
        finished_[i] = true;
        action->stop();
    }
}

// ---------------------------------------------------------------- Repeat

Repeat::Repeat(FiniteTimeAction* action, unsigned times) : inner_(action), times_(action ? times : 0) {
    if (inner_) inner_->retain();
    // A null action also has times_ set to 0, so the loop in advanceTo never runs and never
    // touches inner_.
    setDuration(inner_ ? inner_->getDurationExact() * times_ : 0);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const { return create(inner_ ? inner_->clone() : nullptr, times_); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is not started here; advanceTo starts it at the beginning of each round.
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    // Counts all rounds as done, so advanceTo cannot begin another one after a stop.
    completed_ = times_;
    ActionInterval::stop();
}

void Repeat::update(float t) { advanceTo(t * duration_); }

// Finishes every round the time covers and gives the rest to the next. With rounds of 0.5 s, three
// times and a time of 1.2, two rounds are completed and the third is advanced to 0.2. If a round
// has no duration, all rounds run in one call.
void Repeat::advanceTo(double time) {
    const double round = inner_ ? inner_->getDurationExact() : 0;
    while (target_ && completed_ < times_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
        // Multiplied afresh for each round rather than summed, so rounding errors do not build up.
        double roundStart = round * completed_;
        if (!reachedTime(time, roundStart + round)) {
            inner_->advanceTo(time - roundStart);
            return;
        }
        inner_->advanceTo(round);
        if (!target_) return;
        innerRunning_ = false;
        inner_->stop();
        ++completed_;
    }
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action) {
    if (inner_) inner_->retain();
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const { return create(inner_ ? inner_->clone() : nullptr); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    roundTime_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // The inner action is stopped only while it still has a target.
    if (inner_ && inner_->getTarget()) inner_->stop();
    Action::stop();
}

// A long frame can cover several rounds: with rounds of 0.5 s and roundTime_ at 1.2, two rounds
// end, each followed by a restart, and the third is advanced to 0.2.
void RepeatForever::step(float dt) {
    if (!inner_) return;
    roundTime_ += intendedSeconds(dt);
    const double round = inner_->getDurationExact();
    while (target_) {
        if (!reachedTime(roundTime_, round)) {
            inner_->advanceTo(roundTime_);
            return;
        }
        inner_->advanceTo(round);
        if (!target_) return;
        inner_->stop();
        inner_->startWithTarget(target_);
        // Subtracting a round of 0 would leave roundTime_ as it is, and the loop would never end.
        if (round <= kTimeEpsilon) {
            roundTime_ = 0;  // a round without duration runs once a frame
            return;
        }
        roundTime_ -= round;
    }
}

}  // namespace engine
