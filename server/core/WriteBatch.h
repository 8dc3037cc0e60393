// The connections of a listener that have something to send, written together once the loop has
// run what was queued before: however many packets a burst of broadcasts queues for a connection,
// it costs one write, and the busier the loop the more each write carries. When the loop is idle
// the batch runs at once.
#pragma once

#include <asio.hpp>

#include <memory>
#include <vector>

namespace kelp::server {

class Session;

class WriteBatch : public std::enable_shared_from_this<WriteBatch> {
public:
    explicit WriteBatch(asio::any_io_executor executor) : executor_(std::move(executor)) {}

    // The session writes what it has queued at the batch's next run (when it is still there:
    // the batch never keeps a session alive, nor a session the batch).
    void add(std::weak_ptr<Session> session);

private:
    void run();

    asio::any_io_executor executor_;
    std::vector<std::weak_ptr<Session>> waiting_;
    std::vector<std::weak_ptr<Session>> running_;
    bool posted_ = false;
};

}  // namespace kelp::server
