#include "server/core/WriteBatch.h"

#include "server/core/Session.h"

namespace kelp::server {

void WriteBatch::add(std::shared_ptr<Session> session) {
    waiting_.push_back(std::move(session));
    if (posted_) return;
    posted_ = true;
    asio::post(executor_, [self = shared_from_this()] { self->run(); });
}

void WriteBatch::run() {
    posted_ = false;
    running_.swap(waiting_);
    for (auto& session : running_) session->writeQueued();
    running_.clear();
}

}  // namespace kelp::server
