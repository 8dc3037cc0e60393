// The scheduler: per-frame updates ordered by priority and interval timers keyed by (target, key),
// with repeat counts and a first delay. Timers keep the time left over after each firing, so an
// interval stays exact over many frames. Targets are paused and resumed as a whole (a node pauses
// its timers when it leaves the screen). Timers are indexed by target: finding one, or unscheduling
// a target (every node does on its way out), costs what that target has, not what all have.
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    // `repeat` counts the firings after the first one; this value means "until unscheduled".
    static constexpr unsigned kRepeatForever = UINT_MAX;
    // Runs before every other per-frame update (the action manager).
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Fires `callback` every `interval` seconds (0: every frame), first after `delay` seconds when
    // the delay is positive, else after one interval; repeat + 1 times in all. Scheduling an
    // existing (target, key) replaces that timer and starts it afresh. A new target takes `paused`.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void scheduleOnce(Callback callback, const void* target, float delay, bool paused, const std::string& key) {
        schedule(std::move(callback), target, 0.0f, 0, delay, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // One per-frame update per target; lower priorities run first, equal ones in the order scheduled.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Timers and update of one target.
    void unscheduleAllForTarget(const void* target);
    // Everything, system updates and queued main-thread functions included.
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Queues a function for the main thread; it runs at the start of the next update. Any thread.
    void performInMainThread(std::function<void()> function);

    // Advances time: queued functions, then the updates by priority, then the timers in the order
    // they were scheduled. Things scheduled during an update start with the next one.
    void update(float dt);

    std::size_t timerCount() const;

private:
    struct Timer;
    struct UpdateEntry;
    // What a target has scheduled: its live timers (in the order scheduled) and its live update.
    // A target without either is forgotten, its pause state with it.
    struct TargetEntry {
        bool paused = false;
        std::vector<Timer*> timers;
        UpdateEntry* update = nullptr;
    };
    struct Timer {
        const void* target;
        TargetEntry* entry;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        unsigned repeat;
        unsigned timesFired = 0;
        double elapsed = 0;
        bool useDelay;
        bool removed = false;
    };
    struct UpdateEntry {
        const void* target;
        TargetEntry* entry;
        int priority;
        Callback callback;
        bool removed = false;
    };

    TargetEntry* acquireEntry(const void* target, bool paused);
    void forgetIfUnused(TargetEntry* entry, const void* target);
    Timer* findTimer(const void* target, const std::string& key) const;
    void removeTimer(Timer* timer);
    void removeUpdate(UpdateEntry* update);
    void runTimer(Timer& timer, double dt);
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);
    // Destroys the callbacks of removed timers and updates (they may hold the last reference to
    // objects that unschedule more), and drops the dead slots once they are many.
    void compact(bool sweepAll = false);

    // Node-based: a TargetEntry stays where it is while others come and go.
    std::unordered_map<const void*, TargetEntry> targets_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;  // added while updating
    std::vector<Callback> deadCallbacks_;  // of removed timers and updates, destroyed by compact()
    std::size_t deadTimers_ = 0;           // removed timers still holding a slot in timers_
    std::size_t deadUpdates_ = 0;          // the same for updates_ and pendingUpdates_
    bool updating_ = false;
    bool removedWhileUpdating_ = false;  // callbacks wait in their slots until the frame ends

    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
    std::vector<std::function<void()>> mainThreadRunning_;
};

}  // namespace engine
