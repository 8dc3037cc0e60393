#include "server/core/HashWorkers.h"

namespace kelp::server {

HashWorkers::HashWorkers(int threads) {
    if (threads < 1) threads = 1;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

HashWorkers::~HashWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Nobody waits for the answers of jobs that have not started.
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool HashWorkers::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

size_t HashWorkers::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_;
}

void HashWorkers::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
        }
        job();
        std::lock_guard lock(mutex_);
        --running_;
    }
}

}  // namespace kelp::server
