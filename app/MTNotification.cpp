/*
 * Carries notifications from posting threads to the main thread through two vectors: posters
 * append to one under the mutex, and the pump swaps it with the other and delivers from that one
 * unlocked. A queued object carries one reference, given up after delivery or in the destructor.
 * The socket hooks live apart from the instance under their own mutex, so they can be set before
 * the pump exists and they outlast a purge.
 */
#include "app/MTNotification.h"

#include "app/MTNotificationImp.h"
#include "engine/events/NotificationCenter.h"

namespace {

MTNotification* g_instance = nullptr;

struct SocketQueueHooks {
    std::mutex mutex;
    std::function<void()> drain;
    std::function<void()> destroy;
};

SocketQueueHooks& socketQueueHooks() {
    static SocketQueueHooks hooks;
    return hooks;
}

}  // namespace

MTNotification* MTNotification::shared() {
    if (g_instance == nullptr)
        g_instance = new MTNotification();
    return g_instance;
}

void MTNotification::purge() {
    std::function<void()> destroy;
    {
        std::lock_guard lock(socketQueueHooks().mutex);
        // Copied so that the hook runs with the mutex free; a hook that called setSocketQueueHooks
        // would otherwise lock it twice.
        destroy = socketQueueHooks().destroy;
    }
    if (destroy)
        destroy();
    if (g_instance != nullptr) {
        MTNotification* instance = g_instance;
        // Cleared before the release, so that a shared() call made during the teardown cannot
        // return the dying pump.
        g_instance = nullptr;
        instance->release();
    }
}

void MTNotification::setSocketQueueHooks(std::function<void()> drain, std::function<void()> destroy) {
    std::lock_guard lock(socketQueueHooks().mutex);
    socketQueueHooks().drain = std::move(drain);
    socketQueueHooks().destroy = std::move(destroy);
}

MTNotification::MTNotification() : imp_(new MTNotificationImp()) {}

MTNotification::~MTNotification() {
    // Whatever was never delivered is let go.
    for (auto* list : {&receiving_, &delivering_})
        for (Item& item : *list)
            if (item.second != nullptr)
                item.second->release();
    delete imp_;
}

void MTNotification::postNotify(const std::string& name, engine::Ref* object) {
    std::lock_guard lock(mutex_);
    if (object != nullptr)
        object->retain();
    receiving_.emplace_back(name, object);
}

void MTNotification::postNotifyAdopting(const std::string& name, engine::Ref* object) {
    std::lock_guard lock(mutex_);
    receiving_.emplace_back(name, object);
}

std::size_t MTNotification::pendingCount() const {
    std::lock_guard lock(mutex_);
    return receiving_.size();
}

void MTNotification::post(float) {
    std::function<void()> drain;
    {
        std::lock_guard lock(socketQueueHooks().mutex);
        drain = socketQueueHooks().drain;
    }
    if (drain)
        drain();

    {
        std::lock_guard lock(mutex_);
        delivering_.swap(receiving_);
    }
    // Delivered without the lock: a handler may queue more, which waits for the next pump.
    retain();  // a handler may purge the pump
    auto* center = engine::NotificationCenter::getInstance();
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        Item item = std::move(delivering_[i]);
        // Moving a pair only copies its raw pointer, so the slot is nulled to leave the reference
        // with the local item alone.
        delivering_[i].second = nullptr;
        center->postNotification(item.first, item.second);
        if (item.second != nullptr)
            item.second->release();
    }
    delivering_.clear();
    // If a handler purged the pump, this destroys it, so no member may be touched afterwards.
    release();
}
