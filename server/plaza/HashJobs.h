// Slow password work (hashing, checking) for a request of a connection: the work runs on the
// hash workers (in turn with the other addresses' jobs), its answer continues on the event loop if
// the connection is still open, and the connection reads again afterwards. A request finds the
// queue full rather than waiting behind an unbounded one.
#pragma once

#include "server/core/HashWorkers.h"

#include <functional>
#include <memory>

namespace kelp::server {
class Session;
}

namespace kelp::server::plaza {

class HashJobs {
public:
    HashJobs(HashWorkers& workers, size_t maxPending);
    // Answers still on their way are dropped.
    ~HashJobs();

    HashJobs(const HashJobs&) = delete;
    HashJobs& operator=(const HashJobs&) = delete;

    // Runs `work` on a worker and `done` on the session's loop with its result. False when this
    // address has its share of the waiting jobs or the workers are stopping; nothing runs then and
    // the caller answers.
    // The handler that calls it returns Verdict::Pending when it is true.
    bool run(Session& session, std::function<bool()> work, std::function<void(Session&, bool)> done);

private:
    HashWorkers& workers_;
    size_t maxPending_;
    std::shared_ptr<bool> alive_;
};

}  // namespace kelp::server::plaza
