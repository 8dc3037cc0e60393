#include "engine/scene/Scheduler.h"

#include "engine/base/Duration.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::acquireEntry(const void* target, bool paused) {
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) it->second.paused = paused;
    return &it->second;
}

void Scheduler::forgetIfUnused(TargetEntry* entry, const void* target) {
    if (entry->timers.empty() && !entry->update) targets_.erase(target);
}

Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Timer* timer : it->second.timers)
        if (timer->key == key) return timer;
    return nullptr;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) return;
    if (Timer* old = findTimer(target, key)) removeTimer(old);  // its slot goes later: it may be running
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->entry = acquireEntry(target, paused);
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = intendedSeconds(interval);
    timer->delay = intendedSeconds(delay);
    timer->repeat = repeat;
    timer->useDelay = timer->delay > 0;
    timer->entry->timers.push_back(timer.get());
    timers_.push_back(std::move(timer));
    compact();
}

void Scheduler::removeTimer(Timer* timer) {
    timer->removed = true;
    std::erase(timer->entry->timers, timer);
    forgetIfUnused(timer->entry, timer->target);
    timer->entry = nullptr;
    ++deadTimers_;
    // A timer removed while timers run (perhaps the one calling us) keeps its callback until the
    // frame ends; otherwise the callback goes with the next compaction.
    if (updating_)
        removedWhileUpdating_ = true;
    else
        deadCallbacks_.push_back(std::move(timer->callback));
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
    entry->entry->update = entry.get();
    if (updating_)
        pendingUpdates_.push_back(std::move(entry));
    else
        insertUpdate(std::move(entry));
}

void Scheduler::removeUpdate(UpdateEntry* update) {
    update->removed = true;
    update->entry->update = nullptr;
    forgetIfUnused(update->entry, update->target);
    update->entry = nullptr;
    ++deadUpdates_;
    if (updating_)
        removedWhileUpdating_ = true;
    else
        deadCallbacks_.push_back(std::move(update->callback));
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.update) return;
    removeUpdate(it->second.update);
    compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.update;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    // Every node's destructor comes here: a target without timers costs one lookup.
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    const std::vector<Timer*> timers = it->second.timers;
    UpdateEntry* update = it->second.update;
    for (Timer* timer : timers) removeTimer(timer);  // the last removal forgets the target
    if (update) removeUpdate(update);
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_)
        if (!timer->removed) removeTimer(timer.get());
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (!u->removed) removeUpdate(u.get());
    compact(true);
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
    // Several firings in one frame when the frame is longer than the interval; a callback that
    // pauses the target holds the rest back (the time stays owed until the target resumes).
    while (!t.removed && !t.entry->paused && reachedTime(t.elapsed, t.interval)) {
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
    // Removed ones too: their callbacks go with the sweep below.
    for (auto& entry : pendingUpdates_) insertUpdate(std::move(entry));
    pendingUpdates_.clear();
    compact();
}

void Scheduler::compact(bool sweepAll) {
    if (updating_) return;
    // Destroying callbacks may release objects that unschedule more (and come back here): every
    // list is settled before the first one is destroyed, at the end of this function.
    std::vector<Callback> dead;
    dead.swap(deadCallbacks_);
    auto sweep = [&dead](auto& list) {
        auto out = list.begin();
        for (auto& e : list) {
            if (!e->removed) {
                if (&*out != &e) *out = std::move(e);
                ++out;
                continue;
            }
            if (e->callback) dead.push_back(std::move(e->callback));
            e.reset();
        }
        list.erase(out, list.end());
    };
    sweepAll = sweepAll || removedWhileUpdating_;
    removedWhileUpdating_ = false;
    // Dead slots are swept once they are as many as the live ones, so that removing one timer
    // after another costs each a constant share, not a pass over every timer.
    if (deadTimers_ > 0 && (sweepAll || deadTimers_ * 2 >= timers_.size())) {
        sweep(timers_);
        deadTimers_ = 0;
    }
    if (deadUpdates_ > 0 && (sweepAll || deadUpdates_ * 2 >= updates_.size() + pendingUpdates_.size())) {
        sweep(updates_);
        sweep(pendingUpdates_);
        deadUpdates_ = 0;
    }
}

std::size_t Scheduler::timerCount() const { return timers_.size() - deadTimers_; }

}  // namespace engine
