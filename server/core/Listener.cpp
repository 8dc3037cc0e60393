#include "server/core/Listener.h"

#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/core/WriteBatch.h"

#include <algorithm>
#include <atomic>

namespace kelp::server {

uint64_t nextConnectionNumber() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

namespace {

// Often enough that a time-out or a heartbeat is late by a small part of its period (heartbeats
// by at most a quarter of a second), seldom enough that an idle server hardly wakes.
std::chrono::milliseconds sweepIntervalFor(const ConnectionLimits& limits) {
    return std::clamp(limits.idleTimeout / 8, std::chrono::milliseconds(10), std::chrono::milliseconds(250));
}

}  // namespace

Listener::Listener(asio::io_context& loop, ServerLog& log, const ServerClock& clock, std::string name,
                   ConnectionLimits limits, HandlerFactory factory)
    : loop_(loop),
      log_(log),
      clock_(clock),
      name_(std::move(name)),
      limits_(limits),
      factory_(std::move(factory)),
      acceptor_(loop),
      retryTimer_(loop),
      sweepTimer_(loop),
      sweepInterval_(sweepIntervalFor(limits_)),
      writes_(std::make_shared<WriteBatch>(loop.get_executor())),
      alive_(std::make_shared<bool>(true)) {}

Listener::~Listener() { close(); }

bool Listener::open(const std::string& host, uint16_t port, std::string* error) {
    asio::error_code ec;
    asio::ip::tcp::resolver resolver(loop_);
    auto results = resolver.resolve(host, std::to_string(port),
                                    asio::ip::resolver_base::passive | asio::ip::resolver_base::numeric_service, ec);
    if (ec || results.empty()) {
        if (error) *error = "cannot resolve " + host + ": " + ec.message();
        return false;
    }
    auto endpoint = results.begin()->endpoint();
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error) *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        acceptor_.close(ec);
        return false;
    }
    auto local = acceptor_.local_endpoint(ec);
    host_ = local.address().to_string();
    port_ = local.port();
    acceptNext();
    scheduleSweep();
    return true;
}

void Listener::close() {
    *alive_ = false;
    asio::error_code ignored;
    acceptor_.close(ignored);
    retryTimer_.cancel();
    sweepTimer_.cancel();
    // Closing a session removes it from the set; work on a copy.
    std::vector<std::shared_ptr<Session>> open;
    for (auto& entry : sessions_) open.push_back(entry.second);
    for (auto& session : open) session->close("server stopping");
    sessions_.clear();
    perAddress_.clear();
    notLoggedOn_.clear();
}

void Listener::acceptNext() {
    acceptor_.async_accept([this, alive = alive_](const asio::error_code& ec, asio::ip::tcp::socket socket) {
        if (!*alive) return;
        if (!ec) {
            admit(std::move(socket));
            acceptWaiting();
            acceptNext();
            return;
        }
        if (ec == asio::error::operation_aborted) return;
        // Out of descriptors or memory: accepting again at once would only spin.
        log_.linef("%s accept failed: %s", name_.c_str(), ec.message().c_str());
        retryTimer_.expires_after(std::chrono::milliseconds(100));
        retryTimer_.async_wait([this, alive](const asio::error_code& waited) {
            if (!waited && *alive) acceptNext();
        });
    });
}

// A burst of connections is taken in one go while the loop is here: accepted one per loop turn,
// a busy loop lets the kernel's queue of them overflow, and a dropped connection tries again only
// a second later.
void Listener::acceptWaiting() {
    asio::error_code ec;
    acceptor_.non_blocking(true, ec);
    for (int i = 0; i < 256 && !ec && *alive_; ++i) {
        asio::ip::tcp::socket socket(loop_);
        acceptor_.accept(socket, ec);
        if (!ec) admit(std::move(socket));
    }
}

void Listener::admit(asio::ip::tcp::socket socket) {
    asio::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    if (ec) return;  // already gone
    std::string address = remote.address().to_string();
    auto known = perAddress_.find(address);
    if (known != perAddress_.end() && known->second >= limits_.maxPerAddress) {
        log_.repeated(name_ + ": refused, too many connections from one address",
                      name_ + " refused " + address + ": too many connections from this address");
        socket.close(ec);
        return;
    }
    if (static_cast<int>(sessions_.size()) >= limits_.maxConnections && !makeWay()) {
        log_.repeated(name_ + ": refused, server full", name_ + " refused " + address + ": server full");
        socket.close(ec);
        return;
    }
    ++perAddress_[address];
    socket.set_option(asio::ip::tcp::no_delay(true), ec);
    auto session = std::make_shared<Session>(std::move(socket), nextConnectionNumber(), name_, limits_, log_,
                                             clock_, writes_, factory_(), [this, alive = alive_](Session& closed) {
                                                 if (*alive) release(closed);
                                             });
    sessions_.emplace(session.get(), session);
    notLoggedOn_.emplace(session->id(), session.get());
    session->start();
}

bool Listener::makeWay() {
    while (!notLoggedOn_.empty()) {
        Session* oldest = notLoggedOn_.begin()->second;
        notLoggedOn_.erase(notLoggedOn_.begin());
        if (oldest->established() || !oldest->isOpen()) continue;
        oldest->logRepeated("gave way to a new connection", "gave way to a new connection");
        oldest->close("gave way to a new connection");
        return true;
    }
    return false;
}

void Listener::release(Session& session) {
    notLoggedOn_.erase(session.id());
    auto it = perAddress_.find(session.peerAddress());
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    auto entry = sessions_.find(&session);
    if (entry == sessions_.end()) return;
    // Whoever closed the session holds a reference of its own until it unwinds.
    sessions_.erase(entry);
}

void Listener::scheduleSweep() {
    sweepTimer_.expires_after(sweepInterval_);
    sweepTimer_.async_wait([this, alive = alive_](const asio::error_code& ec) {
        if (ec || !*alive) return;
        sweep();
        scheduleSweep();
    });
}

void Listener::sweep() {
    // A tick may close its session, which leaves the map: walk a copy.
    sweeping_.clear();
    for (auto& entry : sessions_) sweeping_.push_back(entry.second);
    const int64_t now = clock_.nowMilliseconds();
    for (auto& session : sweeping_) session->tick(now);
    sweeping_.clear();
    log_.flush();
}

}  // namespace kelp::server
