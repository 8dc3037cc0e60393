/*
 * Maps IDs to sockets under one mutex, which makes an ID a handle that can outlive its socket.
 */
#include "net/SocketRegistry.h"

SocketRegistry& SocketRegistry::shared() {
    // Never destroyed: detached receive threads may still look themselves up while the process ends.
    static SocketRegistry* registry = new SocketRegistry();
    return *registry;
}

int SocketRegistry::add(CSocket* socket) {
    std::lock_guard lock(mutex_);
    const int id = nextID_++;
    sockets_[id] = socket;
    return id;
}

void SocketRegistry::remove(int socketID) {
    std::lock_guard lock(mutex_);
    sockets_.erase(socketID);
}

CSocket* SocketRegistry::find(int socketID) const {
    std::lock_guard lock(mutex_);
    auto it = sockets_.find(socketID);
    return it == sockets_.end() ? nullptr : it->second;
}

bool SocketRegistry::contains(int socketID) const {
    // The lock is released before the answer is used, so a socket may leave right after; the queue
    // looks it up again at delivery.
    return find(socketID) != nullptr;
}
