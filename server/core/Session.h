// One client connection of a listener: reads framed packets (the size field is checked against
// 8 … 16 384 before any byte of the body is read, the check code once it is deciphered), hands
// them to its PacketHandler, and sends answers through a queue (its own packets and shared ones)
// written straight from the loop, gathered, as far as the socket takes them.
// Its listener's sweep calls tick() a few times a second for the time-outs and the heartbeats,
// on the server clock. Lives on the event loop thread; kept alive by its pending handlers.
#pragma once

#include "server/core/ConnectionLimits.h"
#include "server/core/PacketHandler.h"
#include "server/core/SendQueue.h"

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelp::server {

class ServerClock;
class ServerLog;
class WriteBatch;

class Session : public std::enable_shared_from_this<Session> {
public:
    using ClosedCallback = std::function<void(Session&)>;

    Session(asio::ip::tcp::socket socket, uint64_t id, std::string listenerName,
            const ConnectionLimits& limits, ServerLog& log, const ServerClock& clock,
            std::shared_ptr<WriteBatch> writes, std::unique_ptr<PacketHandler> handler, ClosedCallback onClosed);
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start();

    // Queues one packet. Ignored once the session is closing.
    void send(uint16_t main, uint16_t sub, const void* payload = nullptr, int size = 0);
    // A packet built once and sent to many connections (a broadcast): enciphered, as it goes on
    // the wire. Null when the payload is too large for a packet.
    static SharedPacket buildPacket(uint16_t main, uint16_t sub, const void* payload, int size);
    // Queues a packet made by buildPacket, by reference. Ignored once the session is closing.
    void sendShared(const SharedPacket& packet);
    // What may wait to be sent before the peer counts as not reading.
    size_t queueLimit() const { return limits_.maxQueuedBytes; }
    // Runs `next` on the loop once the queue holds no more than `bytes` (as the queue limit
    // counts them; at the next write batch when that is so already); dropped when the session
    // closes first. One at a time: a later call replaces an earlier one still waiting. Lets a
    // handler pace a long answer by the peer's reading instead of queueing it whole, while other
    // traffic keeps flowing.
    void whenQueueBelow(size_t bytes, std::function<void()> next);
    // Stops reading and closes once everything queued has been written.
    void closeAfterSend(std::string reason);
    // Closes at once, dropping what is queued.
    void close(const std::string& reason);
    // The peer has logged on (or, where nothing is logged on to, made its request): the logon
    // deadline no longer applies, and the connection no longer gives way to newcomers at the
    // connection limit.
    void markEstablished() { established_ = true; }
    bool established() const { return established_; }
    // Reading resumes after a handler answered Pending.
    void resume();
    // Sends a heartbeat every `interval` (0: never), counted from the last heartbeat, whatever
    // else is sent meanwhile: the client's time-out watches heartbeats, not other records. For
    // long-lived connections, whose peer answers heartbeats and so stays clear of the idle
    // time-out.
    void setKeepAlive(std::chrono::milliseconds interval);
    // Closes the connection when it has been silent too long, has not taken a write for as long,
    // or has not logged on by its deadline, and sends the heartbeat when one is due; `nowMs` is
    // the server clock's monotonic time.
    void tick(int64_t nowMs);

    // Writes what is queued (the listener's write batch calls it).
    void writeQueued();

    // One log line prefixed with the listener name and the connection number.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same for a line of a kind that floods repeat (ServerLog::repeated), such as a busy
    // refusal; `kind` is counted per listener.
    void logRepeated(const char* kind, const char* format, ...) __attribute__((format(printf, 3, 4)));

    uint64_t id() const { return id_; }
    const std::string& peerAddress() const { return peerAddress_; }
    uint16_t peerPort() const { return peerPort_; }
    // The address and port this connection reached (IPv4; 127.0.0.1 when it is not IPv4).
    const uint8_t* localAddressV4() const { return localAddress_; }
    uint16_t localPort() const { return localPort_; }
    bool isOpen() const { return !closed_; }
    // False from the moment the connection closes; readable from any thread (a hash worker
    // skips the job of a connection that has gone).
    std::shared_ptr<const std::atomic<bool>> openFlag() const { return open_; }
    asio::any_io_executor executor() { return socket_.get_executor(); }
    PacketHandler& handler() { return *handler_; }

private:
    // The listener name and connection number, then the formatted text.
    std::string prefixed(const char* format, va_list args) const;
    void readHeader();
    // While reading is paused, notices a peer that closes (its queued hash is then dropped).
    void watchForClose();
    void readBody(int size);
    void dispatch(unsigned char* packet, int size);
    // False (and the connection on its way out) when `bytes` more of the queue's own memory
    // would pass the queue limit.
    bool roomInQueueFor(size_t bytes);
    void scheduleWrite();
    // Writes what the socket takes now, then waits for it to take more.
    void writeNext();
    void waitUntilWritable();
    void finish(const std::string& reason);

    asio::ip::tcp::socket socket_;
    uint64_t id_;
    std::string listenerName_;
    ConnectionLimits limits_;
    ServerLog& log_;
    const ServerClock& clock_;
    std::shared_ptr<WriteBatch> writes_;
    std::unique_ptr<PacketHandler> handler_;
    ClosedCallback onClosed_;
    std::string peerAddress_;
    uint16_t peerPort_ = 0;
    uint8_t localAddress_[4] = {127, 0, 0, 1};
    uint16_t localPort_ = 0;

    unsigned char header_[8] = {};
    std::vector<unsigned char> packet_;
    SendQueue queue_;
    std::function<void()> whenBelow_;
    size_t belowBytes_ = 0;
    bool writeScheduled_ = false;
    bool paused_ = false;
    bool watchingClose_ = false;
    bool established_ = false;
    bool closing_ = false;  // no more reading; close when the queue drains
    bool closed_ = false;
    std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
    std::string closeReason_;
    int64_t openedMs_ = 0;
    int64_t lastReceivedMs_ = 0;
    bool waitingWritable_ = false;  // the socket took no more; a write waits for room
    int64_t writeBlockedMs_ = 0;
    int64_t lastHeartbeatMs_ = 0;
    std::chrono::milliseconds keepAlive_{0};
};

}  // namespace kelp::server
