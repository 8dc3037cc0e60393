/*
 * Decides which runtime serves the nodes: the installed provider is asked on each call, and
 * without one a shared object answers that drops actions and ignores listener calls.
 */
#include "engine/scene/NodeRuntime.h"

#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

NodeRuntime::Provider provider = nullptr;

// Where nodes go in a program without a Director: nothing ever ticks there, so nothing is run.
class DetachedRuntime final : public NodeRuntime, NodeActions, NodeListeners {
public:
    Scheduler& nodeScheduler() override { return scheduler_; }
    NodeActions& nodeActions() override { return *this; }
    NodeListeners& nodeListeners() override { return *this; }
    Scene* runningScene() const override { return nullptr; }
    Size designSize() const override { return {1280, 720}; }

    // The action is neither kept nor retained, which is why the lookups below find nothing and
    // count 0.
    void addAction(Action*, Node*, bool) override {}
    void removeAction(Action*) override {}
    void removeActionByTag(int, const Node*) override {}
    void removeAllActionsByTag(int, const Node*) override {}
    void removeAllActionsFromTarget(const Node*) override {}
    Action* getActionByTag(int, const Node*) const override { return nullptr; }
    std::size_t getNumberOfRunningActionsInTarget(const Node*) const override { return 0; }
    void pauseTarget(const Node*) override {}
    void resumeTarget(const Node*) override {}

    void removeEventListenersForTarget(Node*, bool) override {}
    void pauseEventListenersForTarget(Node*, bool) override {}
    void resumeEventListenersForTarget(Node*, bool) override {}

private:
    // A real scheduler, so timer calls have somewhere to go, though nothing here advances it.
    Scheduler scheduler_;
};

}  // namespace

NodeRuntime& NodeRuntime::current() {
    if (provider) return provider();
    logOnce("node-runtime", LogLevel::Error, "nodes without a Director: their timers and actions never run");
    // Created on first use and never deleted, because ~Node calls current() even during static
    // destruction.
    static DetachedRuntime* detached = new DetachedRuntime();  // outlives nodes released at exit
    return *detached;
}

bool NodeRuntime::install(Provider p) {
    // The last call wins, and null brings back the detached runtime. Timers already registered
    // elsewhere are not moved over.
    provider = p;
    return true;
}

}  // namespace engine
