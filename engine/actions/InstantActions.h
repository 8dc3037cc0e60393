// Actions that happen at once: call-backs, show / hide, remove-self, place and flips.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace engine {

// Runs a call-back that takes no arguments, whether or not there is a target. The action does not
// keep alive what the call-back captures by raw pointer or reference; that must outlast the last
// run.
class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    static CallFunc* create(std::function<void()> function) { return makeAction<CallFunc>(std::move(function)); }
    // Copies the function, so values it captured are copied as well, while captured pointers lead
    // to the same objects from both actions.
    CallFunc* clone() const override { return makeAction<CallFunc>(function_); }
    void update(float t) override;

private:
    // May be empty; the action then does nothing.
    std::function<void()> function_;
};

// A call-back that receives the node it runs on.
class CallFuncN : public ActionInstant {
public:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    static CallFuncN* create(std::function<void(Node*)> function) { return makeAction<CallFuncN>(std::move(function)); }
    // The node is not part of the copy: a clone passes on whichever node it is itself started on.
    CallFuncN* clone() const override { return makeAction<CallFuncN>(function_); }
    void update(float t) override;

private:
    std::function<void(Node*)> function_;
};

// Makes the node visible; on a node already visible it changes nothing, unlike ToggleVisibility.
class Show : public ActionInstant {
public:
    static Show* create() { return makeAction<Show>(); }
    Show* clone() const override { return create(); }
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create() { return makeAction<Hide>(); }
    Hide* clone() const override { return create(); }
    void update(float t) override;
};

// Reads the node's visibility when it runs, not when it is created, so a second run undoes the
// first.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create() { return makeAction<ToggleVisibility>(); }
    ToggleVisibility* clone() const override { return create(); }
    void update(float t) override;
};

// Takes the node out of its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    explicit RemoveSelf(bool cleanup = true) : cleanup_(cleanup) {}
    static RemoveSelf* create(bool cleanup = true) { return makeAction<RemoveSelf>(cleanup); }
    RemoveSelf* clone() const override { return create(cleanup_); }
    void update(float t) override;

private:
    // Handed unchanged to removeFromParentAndCleanup, and carried over to clones.
    bool cleanup_;
};

// Sets the position outright rather than moving by an offset, so repeating it leaves the node in
// the same spot.
class Place : public ActionInstant {
public:
    explicit Place(const Vec2& position) : position_(position) {}
    static Place* create(const Vec2& position) { return makeAction<Place>(position); }
    Place* clone() const override { return create(position_); }
    void update(float t) override;

private:
    Vec2 position_;
};

// Sets the horizontal flip to the given value instead of reversing it: running it twice with true
// leaves the node flipped.
class FlipX : public ActionInstant {
public:
    explicit FlipX(bool flipped) : flipped_(flipped) {}
    static FlipX* create(bool flipped) { return makeAction<FlipX>(flipped); }
    FlipX* clone() const override { return create(flipped_); }
    void update(float t) override;

private:
    bool flipped_;
};

// Follows the same rule for the vertical flip; false turns the flip off.
class FlipY : public ActionInstant {
public:
    explicit FlipY(bool flipped) : flipped_(flipped) {}
    static FlipY* create(bool flipped) { return makeAction<FlipY>(flipped); }
    FlipY* clone() const override { return create(flipped_); }
    void update(float t) override;

private:
    bool flipped_;
};

}  // namespace engine
