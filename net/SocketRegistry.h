// The process-wide socket registry: socket IDs (handed out from 1 upward, never reused) to the
// sockets connected under them. Receive threads and queued events know their socket only by ID,
// so a socket that has been disconnected or destroyed silently stops receiving events. One mutex,
// held only for each single lookup or change.
#pragma once

#include <map>
#include <mutex>

class CSocket;

class SocketRegistry {
public:
    static SocketRegistry& shared();

    // Enters the socket under a new ID and returns the ID.
    int add(CSocket* socket);
    void remove(int socketID);
    // The socket registered under the ID, or null. Only the main thread may use the pointer.
    CSocket* find(int socketID) const;
    bool contains(int socketID) const;

private:
    SocketRegistry() = default;

    mutable std::mutex mutex_;
    std::map<int, CSocket*> sockets_;
    int nextID_ = 1;
};
