/*
 * Observers sit in one vector in the order they were added, and a post walks that vector by index.
 * Removal flags an entry, and compact() does the erasing once deliveringDepth_ is back to zero.
 * Lookups, counts and deliveries all skip flagged entries, so a removal takes effect at once even
 * while its entry is still stored.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

namespace engine {

namespace {
NotificationCenter* instance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!instance) instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::destroyInstance() {
    delete instance;
    instance = nullptr;
}

int NotificationCenter::find(const void* target, const std::string& name) const {
    for (std::size_t i = 0; i < observers_.size(); ++i) {
        const Observer& o = observers_[i];
        // Skipping flagged entries lets a callback remove a (target, name) pair and add it again
        // during one delivery: the new entry is appended while the old one waits for compact().
        if (!o.removed && o.target == target && o.name == name) return static_cast<int>(i);
    }
    return -1;
}

bool NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback,
                                     Ref* sender) {
    // An empty std::function would throw when called during a post, so it is refused here.
    if (!callback || find(target, name) >= 0) return false;
    observers_.push_back({target, name, std::move(callback), sender, false});
    return true;
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    int index = find(target, name);
    if (index < 0) return;
    observers_[static_cast<std::size_t>(index)].removed = true;
    needsCompaction_ = true;
    compact();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int removed = 0;
    for (Observer& o : observers_) {
        if (o.removed || o.target != target) continue;
        o.removed = true;
        ++removed;
    }
    if (removed) {
        needsCompaction_ = true;
        compact();
    }
    return removed;
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return find(target, name) >= 0;
}

std::size_t NotificationCenter::observerCount() const {
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](const Observer& o) { return !o.removed; }));
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    RefPtr<Ref> keepAlive(object);
    ++deliveringDepth_;
    // Observers appended during delivery sit beyond `end`; removed ones are only flagged until the
    // outermost delivery finishes, so indices stay valid.
    const std::size_t end = observers_.size();
    // If the first of three observers adds a fourth, `end` stays 3 and this post misses it; a
    // nested post made afterwards takes its own `end` and reaches it.
    for (std::size_t i = 0; i < end; ++i) {
        if (observers_[i].removed || observers_[i].name != name) continue;
        Ref* sender = observers_[i].sender;
        if (sender && object && sender != object) continue;
        // Copy: the callback may remove its own observer, and a nested add may grow the vector.
        Callback callback = observers_[i].callback;
        callback(object);
    }
    --deliveringDepth_;
    // After a nested post the depth is still at least 1, so this call returns at once and the
    // outermost post does the erasing.
    compact();
}

void NotificationCenter::compact() {
    if (deliveringDepth_ > 0 || !needsCompaction_) return;
    // remove_if keeps the survivors in their relative order, which is the delivery order.
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const Observer& o) { return o.removed; }),
                     observers_.end());
    needsCompaction_ = false;
}

}  // namespace engine
