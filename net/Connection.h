// The state of one open connection shared by its CSocket (main thread) and its receive thread:
// the descriptor, closed when the last of the two lets go, a lock that keeps the two threads'
// sends whole, and the receive thread's framing of the stream for the background.
#pragma once

#include <mutex>

#include "net/codec/ReceiveStreamTracker.h"

namespace kelp::net::detail {

struct Connection {
    Connection(int fd, int id) : descriptor(fd), socketID(id) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int send(const char* data, int size);
    // Wakes the receive thread: its blocked receive returns at once.
    void shutdown();

    const int descriptor;
    const int socketID;
    std::mutex sendMutex;
    ReceiveStreamTracker tracker;  // receive thread only
};

}  // namespace kelp::net::detail
