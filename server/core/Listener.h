// A TCP listener: accepts connections, enforces the per-address and total connection limits,
// and gives each accepted connection a Session with a fresh handler from its factory. A sweep a
// few times a second lets every session check its time-outs and heartbeats on the server clock.
// All of it runs on the event loop thread.
#pragma once

#include "server/core/ConnectionLimits.h"
#include "server/core/PacketHandler.h"
#include "server/core/Session.h"

#include <asio.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelp::server {

class ServerClock;
class ServerLog;
class WriteBatch;

class Listener {
public:
    using HandlerFactory = std::function<std::unique_ptr<PacketHandler>()>;

    Listener(asio::io_context& loop, ServerLog& log, const ServerClock& clock, std::string name,
             ConnectionLimits limits, HandlerFactory factory);
    ~Listener();

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds host:port (port 0: any free port) and starts accepting. Call on the loop thread or
    // before the loop runs.
    bool open(const std::string& host, uint16_t port, std::string* error);
    // Stops accepting and closes every connection.
    void close();

    uint16_t port() const { return port_; }
    const std::string& host() const { return host_; }
    const std::string& name() const { return name_; }
    size_t connectionCount() const { return sessions_.size(); }

private:
    void acceptNext();
    void acceptWaiting();
    void admit(asio::ip::tcp::socket socket);
    // Closes the oldest connection that has not logged on; false when every one has.
    bool makeWay();
    void release(Session& session);
    void scheduleSweep();
    void sweep();

    asio::io_context& loop_;
    ServerLog& log_;
    const ServerClock& clock_;
    std::string name_;
    ConnectionLimits limits_;
    HandlerFactory factory_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer retryTimer_;
    asio::steady_timer sweepTimer_;
    std::chrono::milliseconds sweepInterval_;
    std::vector<std::shared_ptr<Session>> sweeping_;  // reused, so a sweep does not allocate
    std::shared_ptr<WriteBatch> writes_;
    std::string host_;
    uint16_t port_ = 0;
    std::unordered_map<Session*, std::shared_ptr<Session>> sessions_;
    std::unordered_map<std::string, int> perAddress_;
    // Connections by number (their order of arrival) that had not logged on when last looked at.
    std::map<uint64_t, Session*> notLoggedOn_;
    // Shared with pending accept handlers, so that a handler finishing after close() does nothing.
    std::shared_ptr<bool> alive_;
};

// Connection numbers are unique across the listeners of the process, so log lines never clash.
uint64_t nextConnectionNumber();

}  // namespace kelp::server
