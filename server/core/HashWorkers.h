// A small pool of worker threads for the slow password hashes, so that the event loop never
// waits for one. Jobs run in submission order across the workers; each job posts its own result
// back to the loop.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelp::server {

class HashWorkers {
public:
    explicit HashWorkers(int threads);
    // Drops the jobs not yet started, lets the running ones finish, then joins the workers.
    ~HashWorkers();

    HashWorkers(const HashWorkers&) = delete;
    HashWorkers& operator=(const HashWorkers&) = delete;

    // Queues a job; false after shutdown began.
    bool submit(std::function<void()> job);
    // Jobs waiting or running.
    size_t pending() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace kelp::server
