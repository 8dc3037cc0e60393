// The base of every action. An action runs on one target node through the ActionManager, which
// calls step(dt) once per frame until isDone(). Timed actions add up elapsed time in double and
// end exactly on their final state; time left over after an action ends carries into the next
// one of a sequence or the next round of a repeat.
#pragma once

#include "engine/base/Duration.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy, not running, that can run on another node.
    virtual Action* clone() const = 0;

    // Binds to the target and records its starting state (called by the ActionManager).
    virtual void startWithTarget(Node* target);
    // Unbinds from the target: when the action is done, and when it is stopped or removed.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t, 0 … 1 (easing may pass values slightly outside).
    virtual void update(float t);
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;  // not retained: the ActionManager retains it while the action runs
    Node* originalTarget_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(duration_); }
    double getDurationExact() const { return duration_; }
    // Brings the action to `time` seconds since it started (used by sequences, spawns and repeats,
    // which keep their own clocks). A time at or past the end applies the final state.
    virtual void advanceTo(double time);
    FiniteTimeAction* clone() const override = 0;

protected:
    FiniteTimeAction() = default;
    void setDuration(double seconds);  // negative and NaN become 0

    double duration_ = 0;
};

// An action that takes time.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    ActionInterval() = default;
    explicit ActionInterval(float duration) { setDuration(intendedSeconds(duration)); }

    double elapsed_ = 0;
};

// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void advanceTo(double time) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

// Creates an autoreleased action from constructor arguments.
template <typename T, typename... Args>
T* makeAction(Args&&... args) {
    T* action = new T(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}

}  // namespace engine
