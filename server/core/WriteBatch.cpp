/*
 * Collects sessions with queued packets and lets one posted handler write them all.
 */
#include "server/core/WriteBatch.h"

#include "server/core/Session.h"

namespace kelp::server {

void WriteBatch::add(std::weak_ptr<Session> session) {
    waiting_.push_back(std::move(session));
    if (posted_) return;
    posted_ = true;
    asio::post(executor_, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->run();
    });
}

void WriteBatch::run() {
    posted_ = false;
    // Swapped out first, so a session added during the loop waits for the next run.
    running_.swap(waiting_);
    for (auto& waiting : running_)
        if (auto session = waiting.lock()) session->writeQueued();
    running_.clear();
}

}  // namespace kelp::server
