// Actions made of actions: Sequence (one after another; time left over by one goes to the next),
// Spawn (all at once, as long as the longest), Repeat (a fixed number of rounds) and RepeatForever.
#pragma once

#include "engine/actions/Action.h"

#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);  // null entries are skipped
    ~Sequence() override;
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) { return makeAction<Sequence>(actions); }
    template <typename... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<double> ends_;                // when each action ends, from the start of the sequence
    int current_ = -1;                        // the running action; actions_.size() when all are done
};

class Spawn : public ActionInterval {
public:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) { return makeAction<Spawn>(actions); }
    template <typename... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row, restarting it from the node's state at each round.
class Repeat : public ActionInterval {
public:
    Repeat(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    static Repeat* create(FiniteTimeAction* action, unsigned times) { return makeAction<Repeat>(action, times); }
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_;  // retained
    unsigned times_;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Runs an action over and over; never done.
class RepeatForever : public Action {
public:
    explicit RepeatForever(FiniteTimeAction* action);
    ~RepeatForever() override;
    static RepeatForever* create(FiniteTimeAction* action) { return makeAction<RepeatForever>(action); }
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_;  // retained
    double roundTime_ = 0;     // time into the current round
};

}  // namespace engine
