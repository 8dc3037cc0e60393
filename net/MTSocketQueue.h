// MTSocketQueue: the process-wide first-in first-out queue through which receive threads and the
// detector hand socket events (data, close, error) to the main thread. The main-thread pump drains
// it before anything else each tick (the queue installs that hook when it is first created).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class MTSocketQueue {
public:
    enum Kind { Closed = 0, Error = 1, Data = 2 };

    static MTSocketQueue* shared();
    // Drops every pending event. The queue itself stays usable: threads may still push to it.
    static void purge();

    // Any thread. Events for sockets that are no longer registered are dropped at once; data is
    // copied. For an error event, size is the error code.
    void push(unsigned int socketID, int kind, const char* data, int size);
    // Main thread: delivers the events queued so far, in order, to their sockets. The queue is not
    // locked while a socket's owner runs, so an owner may disconnect, reconnect or destroy sockets;
    // a nested call delivers nothing.
    void post();

    std::size_t pendingCount() const;

private:
    MTSocketQueue() = default;

    struct Event {
        unsigned int socketID;
        int kind;
        std::unique_ptr<char[]> data;
        int size;
    };

    void clear();

    mutable std::mutex mutex_;
    std::vector<Event> events_;
    // The batch being delivered (main thread only); swapped with events_ so both keep their capacity.
    std::vector<Event> delivering_;
    bool posting_ = false;           // main thread only
    unsigned long long purges_ = 0;  // main thread only: a purge ends the delivery under way
};
