/*
 * Events are copied in under the lock by push and handed out on the main thread by post, which
 * swaps the whole batch out first. Events pushed during a delivery therefore wait for the next
 * post. Each socket is looked up by ID twice, on entry and again just before delivery.
 */
#include "net/MTSocketQueue.h"

#include <cstring>

#include "app/MTNotification.h"
#include "net/CSocket.h"
#include "net/SocketRegistry.h"

MTSocketQueue* MTSocketQueue::shared() {
    // Never destroyed: a receive thread may push while the process ends or after a purge.
    static MTSocketQueue* queue = [] {
        auto* q = new MTSocketQueue();
        MTNotification::setSocketQueueHooks([] { MTSocketQueue::shared()->post(); },
                                            [] { MTSocketQueue::purge(); });
        return q;
    }();
    return queue;
}

void MTSocketQueue::purge() {
    MTSocketQueue* queue = shared();
    queue->clear();
    // clear() empties only events_; the changed count makes a running post() drop the rest of its
    // batch.
    ++queue->purges_;
}

void MTSocketQueue::clear() {
    // Declared before the lock, so the payloads are freed after the mutex is released.
    std::vector<Event> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(events_);
}

void MTSocketQueue::push(unsigned int socketID, int kind, const char* data, int size) {
    if (!SocketRegistry::shared().contains(static_cast<int>(socketID))) return;
    Event event{socketID, kind, nullptr, size};
    if (kind == Data) {
        if (!data || size <= 0) return;
        event.data.reset(new char[static_cast<size_t>(size)]);
        std::memcpy(event.data.get(), data, static_cast<size_t>(size));
    }
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void MTSocketQueue::post() {
    if (posting_) return;
    {
        std::lock_guard lock(mutex_);
        if (events_.empty()) return;
        // delivering_ is empty here, so the swap also leaves events_ empty for new pushes.
        delivering_.swap(events_);
    }
    posting_ = true;
    const unsigned long long purges = purges_;
    for (Event& event : delivering_) {
        if (purges_ != purges) break;
        // Looked up for each event, because an earlier one may have made its owner disconnect or
        // destroy this socket.
        CSocket* socket = SocketRegistry::shared().find(static_cast<int>(event.socketID));
        if (!socket) continue;
        switch (event.kind) {
            case Error: socket->onSocketError(event.size); break;
            case Data: socket->onSocketData(event.data.get(), event.size); break;
            case Closed: socket->disconnect(); break;
            default: break;
        }
    }
    delivering_.clear();
    posting_ = false;
}

std::size_t MTSocketQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}
