// The notification centre: screens observe named notifications, keyed by (target, name), and
// anyone posts a name with an optional object. Observers added while a notification is being
// delivered hear the next post, not this one; observers removed meanwhile are not called again.
// Main thread only (other threads queue through the application's pump).
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();
    // Drops every observer (tests, and the end of the process).
    static void destroyInstance();

    // Observes `name` for `target`. With a `sender`, only posts whose object is that sender (or
    // posts without an object) reach it. A second observer for the same (target, name) is refused.
    bool addObserver(const void* target, const std::string& name, Callback callback, Ref* sender = nullptr);
    // The same with a member function of the target, e.g. addObserver(this, &Hall::onMenuReturn, "MENU_RETURN_NOTIFY").
    template <typename T>
    bool addObserver(T* target, void (T::*method)(Ref*), const std::string& name, Ref* sender = nullptr) {
        return addObserver(static_cast<const void*>(target), name,
                           [target, method](Ref* object) { (target->*method)(object); }, sender);
    }

    void removeObserver(const void* target, const std::string& name);
    // Removes every observer of the target; returns how many there were.
    int removeAllObservers(const void* target);
    bool hasObserver(const void* target, const std::string& name) const;
    std::size_t observerCount() const;

    // Calls every observer of `name` in the order they were added. The object is kept alive while
    // the observers run.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        Ref* sender;
        bool removed;
    };

    int find(const void* target, const std::string& name) const;
    void compact();

    std::vector<Observer> observers_;
    int deliveringDepth_ = 0;
    bool needsCompaction_ = false;
};

}  // namespace engine
