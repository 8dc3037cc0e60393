#include "engine/scene/Scheduler.h"

#include "engine/base/Duration.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::acquireEntry(const void* target, bool paused) {
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) it->second.paused = paused;
    ++it->second.users;
    return &it->second;
}

void Scheduler::releaseEntry(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && --it->second.users <= 0) targets_.erase(it);
}

Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key) const {
    for (const auto& timer : timers_)
        if (!timer->removed && timer->target == target && timer->key == key) return timer.get();
    return nullptr;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) return;
    if (Timer* old = findTimer(target, key)) removeTimer(old);  // compacted later: it may be running
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->entry = acquireEntry(target, paused);
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = intendedSeconds(interval);
    timer->delay = intendedSeconds(delay);
    timer->repeat = repeat;
    timer->useDelay = timer->delay > 0;
    timers_.push_back(std::move(timer));
}

void Scheduler::removeTimer(Timer* timer) {
    timer->removed = true;
    releaseEntry(timer->target);
    timer->entry = nullptr;
    // While timers run, a removed one (perhaps the one calling us) stays in place until the end;
    // the public entry points compact when nothing is running.
    needsCompaction_ = true;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* timer = findTimer(target, key)) removeTimer(timer);
    compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry) {
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), entry->priority,
                                [](int priority, const auto& e) { return priority < e->priority; });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    if (!callback) return;
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->entry = acquireEntry(target, paused);
    entry->priority = priority;
    entry->callback = std::move(callback);
    if (updating_)
        pendingUpdates_.push_back(std::move(entry));
    else
        insertUpdate(std::move(entry));
}

void Scheduler::removeUpdate(UpdateEntry* update) {
    update->removed = true;
    releaseEntry(update->target);
    update->entry = nullptr;
    needsCompaction_ = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (!u->removed && u->target == target) {
                removeUpdate(u.get());
                compact();
                return;
            }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_})
        for (const auto& u : *list)
            if (!u->removed && u->target == target) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : timers_)
        if (!timer->removed && timer->target == target) removeTimer(timer.get());
    unscheduleUpdate(target);
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_)
        if (!timer->removed) removeTimer(timer.get());
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (!u->removed) removeUpdate(u.get());
    compact();
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    mainThreadQueue_.clear();
}

void Scheduler::pauseTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::performInMainThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    mainThreadQueue_.push_back(std::move(function));
}

void Scheduler::runTimer(Timer& t, double dt) {
    t.elapsed += dt;
    auto fire = [&](double step) {
        ++t.timesFired;
        t.callback(static_cast<float>(step));
        if (!t.removed && t.repeat != kRepeatForever && t.timesFired > t.repeat) removeTimer(&t);
    };
    if (t.useDelay) {
        if (!reachedTime(t.elapsed, t.delay)) return;
        t.elapsed -= t.delay;
        t.useDelay = false;
        fire(t.delay);
        if (t.interval <= 0) {
            // An every-frame timer fires once in the frame that ends its delay, not twice.
            t.elapsed = 0;
            return;
        }
    }
    if (t.interval <= 0) {
        // Every frame: once, with the time since the last firing.
        if (!t.removed && t.elapsed > 0) {
            double step = t.elapsed;
            t.elapsed = 0;
            fire(step);
        }
        return;
    }
    // Several firings in one frame when the frame is longer than the interval.
    while (!t.removed && reachedTime(t.elapsed, t.interval)) {
        t.elapsed -= t.interval;
        fire(t.interval);
    }
}

void Scheduler::update(float dtFloat) {
    double dt = intendedSeconds(dtFloat);
    // Timers scheduled from here on (by queued functions, updates, actions or other timers) start
    // with the next frame, so that their first interval is a whole one.
    updating_ = true;  // no compaction until the end: timerEnd stays an index into timers_
    const std::size_t timerEnd = timers_.size();
    {
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        mainThreadRunning_.swap(mainThreadQueue_);
    }
    for (auto& function : mainThreadRunning_) function();
    mainThreadRunning_.clear();

    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& u = *updates_[i];
        if (u.removed || u.entry->paused) continue;
        u.callback(static_cast<float>(dt));
    }
    for (std::size_t i = 0; i < timerEnd; ++i) {
        Timer& t = *timers_[i];
        if (t.removed || t.entry->paused) continue;
        runTimer(t, dt);
    }
    updating_ = false;
    for (auto& entry : pendingUpdates_)
        if (!entry->removed) insertUpdate(std::move(entry));
    pendingUpdates_.clear();
    compact();
}

void Scheduler::compact() {
    if (updating_ || !needsCompaction_) return;
    needsCompaction_ = false;
    // Erasing destroys callbacks, which may release objects that unschedule more: move them out first.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    auto split = [](auto& list, auto& dead) {
        auto keep = std::stable_partition(list.begin(), list.end(), [](const auto& e) { return !e->removed; });
        if (keep == list.end()) return;
        dead.insert(dead.end(), std::make_move_iterator(keep), std::make_move_iterator(list.end()));
        list.erase(keep, list.end());
    };
    split(timers_, deadTimers);
    split(updates_, deadUpdates);
    split(pendingUpdates_, deadUpdates);
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

}  // namespace engine
