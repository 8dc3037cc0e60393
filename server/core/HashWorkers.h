// A small pool of worker threads for the slow password hashes, so that the event loop never
// waits for one. Jobs queue per owner (the peer address that asked) and the workers serve the
// owners in turn, so a flood from a few addresses delays everybody else by one job per address,
// not by the whole flood. A job whose connection closed before its turn is dropped unrun. Each job
// posts its own result back to the loop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kelp::server {

class HashWorkers {
public:
    // The machine's cores less one for the event loop, at least one.
    static int defaultThreads();

    explicit HashWorkers(int threads);
    // Drops the jobs not yet started, lets the running ones finish, then joins the workers.
    ~HashWorkers();

    HashWorkers(const HashWorkers&) = delete;
    HashWorkers& operator=(const HashWorkers&) = delete;

    enum class Queued { Yes, Busy, Stopping };
    // Queues `job` behind the other jobs of `owner`. While `wanted` (when given) is false at
    // its turn, the job is dropped unrun. Refused as Busy when `cap` jobs are waiting or running
    // and this owner already has its share of them (cap divided among the owners with jobs), so
    // that an owner with none always gets in.
    Queued submit(const std::string& owner, std::shared_ptr<const std::atomic<bool>> wanted,
                  std::function<void()> job, size_t cap);
    // Jobs waiting or running, of everybody or of one owner.
    size_t pending() const;
    size_t pending(const std::string& owner) const;

private:
    struct Job {
        std::shared_ptr<const std::atomic<bool>> wanted;
        std::function<void()> work;
    };
    struct Owner {
        std::deque<Job> waiting;
        size_t running = 0;
    };

    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_map<std::string, Owner> owners_;
    std::deque<std::string> turns_;  // owners with waiting jobs, in the order they are served
    size_t waiting_ = 0;
    size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace kelp::server
