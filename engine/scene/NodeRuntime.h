// What a node reaches beyond its own tree: the scheduler that runs its timers, whatever runs its
// actions and holds its event listeners, the running scene and the design size. The scene graph
// knows these only through the interfaces below, so that the action and event libraries build on
// nodes and nothing here builds on them; the Director, which owns the real ones, provides them.
#pragma once

#include "engine/base/Geometry.h"

#include <cstddef>

namespace engine {

class Action;
class Node;
class Scene;
class Scheduler;

// The actions of nodes (the action manager).
class NodeActions {
public:
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, const Node* target) = 0;
    virtual void removeAllActionsByTag(int tag, const Node* target) = 0;
    virtual void removeAllActionsFromTarget(const Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual std::size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(const Node* target) = 0;
    virtual void resumeTarget(const Node* target) = 0;

protected:
    ~NodeActions() = default;
};

// The event listeners that follow nodes (the event dispatcher).
class NodeListeners {
public:
    virtual void removeEventListenersForTarget(Node* node, bool recursive = false) = 0;
    virtual void pauseEventListenersForTarget(Node* node, bool recursive = false) = 0;
    virtual void resumeEventListenersForTarget(Node* node, bool recursive = false) = 0;

protected:
    ~NodeListeners() = default;
};

class NodeRuntime {
public:
    virtual Scheduler& nodeScheduler() = 0;
    virtual NodeActions& nodeActions() = 0;
    virtual NodeListeners& nodeListeners() = 0;
    virtual Scene* runningScene() const = 0;
    // The design area every screen is laid out in.
    virtual Size designSize() const = 0;

    // The runtime of the process: the one the installed provider gives (the Director installs
    // itself before main), else a stand-in that schedules and runs nothing.
    static NodeRuntime& current();
    using Provider = NodeRuntime& (*)();
    // Returns true, so that a static initialiser can install it.
    static bool install(Provider provider);

protected:
    ~NodeRuntime() = default;
};

}  // namespace engine
