// The limits one listener enforces on its connections, so that one client (or one address)
// cannot take the server from the others.
#pragma once

#include <chrono>
#include <cstddef>

namespace kelp::server {

struct ConnectionLimits {
    int maxPerAddress = 32;
    int maxConnections = 4096;
    // A connection that sends nothing for this long is closed (a request being answered does not
    // count as idle).
    std::chrono::milliseconds idleTimeout{30000};
    // A connection that has not logged on (on the plaza: sent a request) this long after it
    // opened is closed, heartbeats or not. At maxConnections, the oldest such connection gives
    // way to a new one.
    std::chrono::milliseconds logonDeadline{10000};
    // A peer that does not read its answers is dropped once its queue holds this much (its own
    // packets' bytes, and a small slot for each packet shared with other connections), or once
    // the socket has taken nothing for the idle time-out.
    size_t maxQueuedBytes = 256 * 1024;
};

}  // namespace kelp::server
