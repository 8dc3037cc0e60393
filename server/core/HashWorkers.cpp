/*
 * Runs queued jobs on a fixed set of threads, one job per owner and turn. submit files a job under
 * its owner, and run takes the name at the front of turns_, starts that owner's first job and puts
 * the name back at the end if more wait. One mutex guards the map, the turns and the counters; it
 * is released while a job works.
 */
#include "server/core/HashWorkers.h"

#include <algorithm>

namespace kelp::server {

int HashWorkers::defaultThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown; the -1 that follows becomes 1.
    return std::max(1, cores - 1);
}

HashWorkers::HashWorkers(int threads) {
    if (threads < 1) threads = 1;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

HashWorkers::~HashWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Nobody waits for the answers of jobs that have not started.
        for (auto& [name, owner] : owners_) owner.waiting.clear();
        // run takes the first job of whichever owner is named here without checking, so names must
        // go together with the queues.
        turns_.clear();
        waiting_ = 0;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

HashWorkers::Queued HashWorkers::submit(const std::string& owner, std::shared_ptr<const std::atomic<bool>> wanted,
                                        std::function<void()> job, size_t cap) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return Queued::Stopping;
        auto it = owners_.find(owner);
        const size_t mine = it == owners_.end() ? 0 : it->second.waiting.size() + it->second.running;
        if (waiting_ + running_ >= cap) {
            const size_t owners = owners_.size() + (it == owners_.end() ? 1 : 0);
            // With cap 8, A holding 6 and B holding 2, a first job from C makes three owners and a
            // share of 2: C gets in above the cap, A and B are refused.
            const size_t share = std::max<size_t>(1, cap / owners);
            if (mine >= share) return Queued::Busy;
        }
        Owner& entry = it == owners_.end() ? owners_[owner] : it->second;
        // Only the first waiting job adds the name, so no owner has two turns at once.
        if (entry.waiting.empty()) turns_.push_back(owner);
        entry.waiting.push_back({std::move(wanted), std::move(job)});
        ++waiting_;
    }
    wake_.notify_one();
    return Queued::Yes;
}

size_t HashWorkers::pending() const {
    std::lock_guard lock(mutex_);
    return waiting_ + running_;
}

size_t HashWorkers::pending(const std::string& owner) const {
    std::lock_guard lock(mutex_);
    auto it = owners_.find(owner);
    return it == owners_.end() ? 0 : it->second.waiting.size() + it->second.running;
}

void HashWorkers::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
        // Waking without a turn means stopping_ is set.
        if (turns_.empty()) return;
        const std::string name = std::move(turns_.front());
        turns_.pop_front();
        Owner& owner = owners_[name];
        Job job = std::move(owner.waiting.front());
        owner.waiting.pop_front();
        --waiting_;
        // The owner's next job waits for the other owners' turns.
        if (!owner.waiting.empty()) turns_.push_back(name);
        if (job.wanted && !job.wanted->load()) {
            if (owner.waiting.empty() && owner.running == 0) owners_.erase(name);
            continue;
        }
        ++owner.running;
        ++running_;
        lock.unlock();
        job.work();
        // Destroys the job's captures before the mutex is taken again, so their destructors may
        // call pending or submit without deadlock.
        job = {};
        lock.lock();
        --running_;
        // The map may have rehashed meanwhile: look the owner up again.
        auto it = owners_.find(name);
        if (it != owners_.end() && --it->second.running == 0 && it->second.waiting.empty()) owners_.erase(it);
    }
}

}  // namespace kelp::server
