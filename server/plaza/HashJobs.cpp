/*
 * Carries a slow job from the event loop to a worker and its result back, holding the session only
 * weakly on the way.
 */
#include "server/plaza/HashJobs.h"

#include "server/core/Session.h"

namespace kelp::server::plaza {

HashJobs::HashJobs(HashWorkers& workers, size_t maxPending)
    : workers_(workers), maxPending_(maxPending), alive_(std::make_shared<bool>(true)) {}

HashJobs::~HashJobs() { *alive_ = false; }

bool HashJobs::run(Session& session, std::function<bool()> work, std::function<void(Session&, bool)> done) {
    std::weak_ptr<Session> weak = session.weak_from_this();
    auto executor = session.executor();
    auto job = [work = std::move(work), done = std::move(done), weak, executor, alive = alive_]() mutable {
        const bool result = work();
        asio::post(executor, [result, done = std::move(done), weak, alive] {
            // The flag outlives the HashJobs object, so a late answer can still read it and stop.
            if (!*alive) return;
            auto live = weak.lock();
            if (!live || !live->isOpen()) return;
            done(*live, result);
            // Reading resumes only after `done`, so a later request cannot overtake this answer.
            live->resume();
        });
    };
    // Queued behind the other jobs of the same address; a closed connection's job is dropped unrun.
    return workers_.submit(session.peerAddress(), session.openFlag(), std::move(job), maxPending_) ==
           HashWorkers::Queued::Yes;
}

}  // namespace kelp::server::plaza
