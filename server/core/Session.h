// One client connection of a listener: reads framed packets (the size field is checked against
// 8 … 16 384 before any byte of the body is read), deciphers them with the shared codec, hands
// them to its PacketHandler, and sends answers through a queue with one write in flight.
// Lives on the event loop thread; kept alive by its pending handlers.
#pragma once

#include "server/core/ConnectionLimits.h"
#include "server/core/PacketHandler.h"

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelp::server {

class ServerLog;

class Session : public std::enable_shared_from_this<Session> {
public:
    using ClosedCallback = std::function<void(Session&)>;

    Session(asio::ip::tcp::socket socket, uint64_t id, std::string listenerName,
            const ConnectionLimits& limits, ServerLog& log, std::unique_ptr<PacketHandler> handler,
            ClosedCallback onClosed);
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start();

    // Queues one packet. Ignored once the session is closing.
    void send(uint16_t main, uint16_t sub, const void* payload = nullptr, int size = 0);
    // Stops reading and closes once everything queued has been written.
    void closeAfterSend(const char* reason);
    // Closes at once, dropping what is queued.
    void close(const char* reason);
    // Reading resumes after a handler answered Pending.
    void resume();
    // Sends a heartbeat after this much silence from our side (0: never). For long-lived
    // connections, whose peer answers heartbeats and so stays clear of the idle time-out.
    void setKeepAlive(std::chrono::milliseconds interval);

    // One log line prefixed with the listener name and the connection number.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    uint64_t id() const { return id_; }
    const std::string& peerAddress() const { return peerAddress_; }
    uint16_t peerPort() const { return peerPort_; }
    // The address and port this connection reached (IPv4; 127.0.0.1 when it is not IPv4).
    const uint8_t* localAddressV4() const { return localAddress_; }
    uint16_t localPort() const { return localPort_; }
    bool isOpen() const { return !closed_; }
    asio::any_io_executor executor() { return socket_.get_executor(); }
    PacketHandler& handler() { return *handler_; }

private:
    using Clock = std::chrono::steady_clock;

    void readHeader();
    void readBody(int size);
    void dispatch(unsigned char* packet, int size);
    void writeNext();
    void armTimer();
    void onTimer();
    void finish(const char* reason);

    asio::ip::tcp::socket socket_;
    asio::steady_timer timer_;
    uint64_t id_;
    std::string listenerName_;
    ConnectionLimits limits_;
    ServerLog& log_;
    std::unique_ptr<PacketHandler> handler_;
    ClosedCallback onClosed_;
    std::string peerAddress_;
    uint16_t peerPort_ = 0;
    uint8_t localAddress_[4] = {127, 0, 0, 1};
    uint16_t localPort_ = 0;

    unsigned char header_[8] = {};
    std::vector<unsigned char> packet_;
    // Short (a few answers at most), and an empty vector costs nothing on an idle connection.
    std::vector<std::vector<unsigned char>> sendQueue_;
    size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool paused_ = false;
    bool closing_ = false;  // no more reading; close when the queue drains
    bool closed_ = false;
    const char* closeReason_ = "";
    Clock::time_point lastReceived_;
    Clock::time_point lastSent_;
    std::chrono::milliseconds keepAlive_{0};
};

}  // namespace kelp::server
