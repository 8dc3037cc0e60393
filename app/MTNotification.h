// The main-thread pump: once per tick it first drains the socket event queue (through a hook the
// network layer sets, so that this layer does not depend on it), then delivers on the notification
// centre, in order, the notifications queued since the last tick from any thread.
#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class MTNotificationImp;

class MTNotification : public engine::Ref {
public:
    static MTNotification* shared();
    // Destroys the socket event queue (through its hook), then the pump itself.
    static void purge();

    // The network layer's socket event queue: `drain` runs first in every pump, `destroy` in purge.
    // Set once, when the queue is created; empty functions remove them.
    static void setSocketQueueHooks(std::function<void()> drain, std::function<void()> destroy);

    // Queues a notification; the object is retained until delivered. The retain is not atomic:
    // call this on the main thread, or with an object that no other thread touches afterwards.
    void postNotify(const std::string& name, engine::Ref* object = nullptr);
    // Queues a notification and takes over the caller's reference to `object` (no retain): the safe
    // form for other threads, e.g. postNotifyAdopting("X", MTData::make(...)).
    void postNotifyAdopting(const std::string& name, engine::Ref* object);

    // The pump (main thread, on its timer).
    void post(float dt);

    // Number of notifications waiting for the next pump.
    std::size_t pendingCount() const;

private:
    MTNotification();
    ~MTNotification() override;

    using Item = std::pair<std::string, engine::Ref*>;

    mutable std::mutex mutex_;
    std::vector<Item> receiving_;
    std::vector<Item> delivering_;
    MTNotificationImp* imp_ = nullptr;
};
