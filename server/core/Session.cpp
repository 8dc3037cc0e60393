/*
 * Runs one connection as a cycle of readHeader(), readBody() and dispatch(), where the handler's
 * verdict decides whether to read on, pause until resume() or close. Sending only fills queue_ and
 * books a place in the write batch; writeNext() later pushes out what the socket takes and waits
 * when it is full. closing_ stops further packets in both directions while queued bytes may still
 * leave, and closed_ is set once, in finish(), where each way of closing ends. Pending reads and
 * waits hold a shared_ptr to the session, so their handlers check closed_ before going on.
 */
#include "server/core/Session.h"

#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/core/WriteBatch.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace kelp::server {
namespace {

// A body buffer above this size is given back after use, so that idle connections stay small.
constexpr size_t kKeptBufferBytes = 512;

}  // namespace

Session::Session(asio::ip::tcp::socket socket, uint64_t id, std::string listenerName,
                 const ConnectionLimits& limits, ServerLog& log, const ServerClock& clock,
                 std::shared_ptr<WriteBatch> writes, std::unique_ptr<PacketHandler> handler, ClosedCallback onClosed)
    : socket_(std::move(socket)),
      id_(id),
      listenerName_(std::move(listenerName)),
      limits_(limits),
      log_(log),
      clock_(clock),
      writes_(std::move(writes)),
      handler_(std::move(handler)),
      onClosed_(std::move(onClosed)) {
    // An endpoint can fail to resolve if the peer has already gone; the fields then keep their
    // initial values.
    asio::error_code ec;
    auto remote = socket_.remote_endpoint(ec);
    if (!ec) {
        peerAddress_ = remote.address().to_string();
        peerPort_ = remote.port();
    }
    auto local = socket_.local_endpoint(ec);
    if (!ec) {
        localPort_ = local.port();
        auto address = local.address();
        // A dual-stack socket reports an IPv4 connection as ::ffff:a.b.c.d; unwrapping it yields
        // the four bytes stored below. A true IPv6 address leaves localAddress_ as it was.
        if (address.is_v6() && address.to_v6().is_v4_mapped())
            address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
        if (address.is_v4()) {
            auto bytes = address.to_v4().to_bytes();
            std::copy(bytes.begin(), bytes.end(), localAddress_);
        }
    }
    openedMs_ = lastReceivedMs_ = lastHeartbeatMs_ = clock_.nowMilliseconds();
}

Session::~Session() = default;

// The session must already be owned by a shared_ptr, because readHeader() calls
// shared_from_this().
void Session::start() {
    log("open from %s:%u", peerAddress_.c_str(), static_cast<unsigned>(peerPort_));
    // Answers are written straight from the loop as far as the socket takes them.
    asio::error_code ignored;
    // writeNext() calls sendmsg without MSG_DONTWAIT, so a blocking socket would stall the whole
    // loop.
    socket_.native_non_blocking(true, ignored);
    handler_->onOpen(*this);
    if (closed_) return;
    readHeader();
}

// Cuts the message at 399 characters; a formatting error gives an empty string, which the callers
// skip.
std::string Session::prefixed(const char* format, va_list args) const {
    char text[400];
    if (std::vsnprintf(text, sizeof text, format, args) < 0) return {};
    char line[512];
    std::snprintf(line, sizeof line, "%s #%llu %s", listenerName_.c_str(), static_cast<unsigned long long>(id_), text);
    return line;
}

void Session::log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = prefixed(format, args);
    va_end(args);
    if (!line.empty()) log_.line(line);
}

void Session::logRepeated(const char* kind, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = prefixed(format, args);
    va_end(args);
    // The kind leaves out the connection number, so the same refusal on many connections falls
    // under one count.
    if (!line.empty()) log_.repeated(listenerName_ + ": " + kind, line);
}

void Session::readHeader() {
    if (closed_ || closing_ || paused_) return;
    asio::async_read(socket_, asio::buffer(header_, sizeof header_),
                     [self = shared_from_this()](const asio::error_code& ec, size_t) {
                         if (self->closed_) return;
                         if (ec) {
                             self->finish(ec == asio::error::eof ? "peer closed" : "read error");
                             return;
                         }
                         // The size is taken from the header before deciphering, and must pass the
                         // check before readBody() sizes its buffer by it.
                         int size = net::readLe16(self->header_ + net::kSizeOffset);
                         if (!net::isValidPacketSize(size)) {
                             self->log("refused: packet size %d", size);
                             self->finish("bad packet size");
                             return;
                         }
                         self->readBody(size);
                     });
}

void Session::readBody(int size) {
    packet_.resize(static_cast<size_t>(size));
    // Deciphering and the check code work on the packet as a whole, so the header goes in front of
    // the body.
    std::copy(header_, header_ + sizeof header_, packet_.begin());
    if (size == net::kHeaderSize) {
        dispatch(packet_.data(), size);
        return;
    }
    asio::async_read(socket_, asio::buffer(packet_.data() + net::kHeaderSize, size - net::kHeaderSize),
                     [self = shared_from_this(), size](const asio::error_code& ec, size_t) {
                         if (self->closed_) return;
                         if (ec) {
                             self->finish(ec == asio::error::eof ? "peer closed" : "read error");
                             return;
                         }
                         self->dispatch(self->packet_.data(), size);
                     });
}

void Session::dispatch(unsigned char* packet, int size) {
    // A read already under way when closing_ was set can still complete; its packet is dropped.
    if (closing_) return;
    lastReceivedMs_ = clock_.nowMilliseconds();
    net::decipherPacket(packet, size);
    // Our client always sets the check code: a wrong one is a forged or broken stream.
    if (!net::checkCodeMatches(packet, size)) {
        log("refused: wrong check code on %d bytes", size);
        finish("wrong check code");
        return;
    }
    auto main = static_cast<uint16_t>(QPCipher::getMainCommand(packet, 0));
    auto sub = static_cast<uint16_t>(QPCipher::getSubConmmand(packet, 0));
    PacketHandler::Verdict verdict = PacketHandler::Verdict::Accept;
    // A heartbeat is only a sign of life; answering it would make two engines ping-pong.
    if (main != net::kHeartbeatMain || sub != net::kHeartbeatSub)
        verdict = handler_->onPacket(*this, main, sub, packet + net::kHeaderSize, size - net::kHeaderSize);
    // Only now, as the handler's payload pointed into packet_. A handler that answers later must
    // have copied what it needs.
    if (packet_.capacity() > kKeptBufferBytes) std::vector<unsigned char>().swap(packet_);
    if (closed_) return;
    switch (verdict) {
        case PacketHandler::Verdict::Accept:
            readHeader();
            break;
        case PacketHandler::Verdict::Pending:
            // Set only after onPacket() has returned, so a resume() called from inside it finds
            // nothing paused and has no effect.
            paused_ = true;
            watchForClose();
            break;
        case PacketHandler::Verdict::Refuse:
            log("refused: record %u/%u of %d bytes", static_cast<unsigned>(main),
                static_cast<unsigned>(sub), size - net::kHeaderSize);
            finish("refused record");
            break;
    }
}

// While reading is paused no read is pending that would notice the peer leaving, so this waits for
// the socket to become readable and peeks.
void Session::watchForClose() {
    // A wait from an earlier pause may still be outstanding; it serves this pause too.
    if (watchingClose_ || closed_) return;
    watchingClose_ = true;
    socket_.async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](const asio::error_code& ec) {
        self->watchingClose_ = false;
        if (ec || self->closed_ || !self->paused_) return;
        unsigned char next = 0;
        // Peeking leaves the byte for the next readHeader(); a result of 0 means the peer has
        // closed its side.
        const ssize_t n = ::recv(self->socket_.native_handle(), &next, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0) {
            self->finish("peer closed");
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            self->finish("read error");
        } else if (n < 0) {
            // Nothing was there after all, so wait again. With a byte waiting the watch ends
            // instead, since the socket would stay readable and each new wait would return at
            // once.
            self->watchForClose();
        }
        // A pipelined request waits; the close behind it is seen once reading resumes.
    });
}

void Session::resume() {
    if (closed_ || !paused_) return;
    paused_ = false;
    // The pause must not count as silence, or a slow answer would be followed by an idle time-out
    // at the next tick.
    lastReceivedMs_ = clock_.nowMilliseconds();
    readHeader();
}

// More than a question: when the limit is passed it starts the close, and the caller must drop its
// packet.
bool Session::roomInQueueFor(size_t bytes) {
    if (queue_.heldBytes() + bytes <= limits_.maxQueuedBytes) return true;
    // Closed from the loop, not from here: the caller may be walking a list that holds this
    // session (a room's users), which the close would change under it. Until then nothing more
    // is sent or read.
    closing_ = true;
    closeReason_ = "peer does not read";
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->finish("peer does not read"); });
    return false;
}

void Session::send(uint16_t main, uint16_t sub, const void* payload, int size) {
    if (closed_ || closing_) return;
    const size_t packetSize = static_cast<size_t>(size < 0 ? 0 : size) + net::kHeaderSize;
    if (!roomInQueueFor(packetSize)) return;
    unsigned char* at = queue_.appendOwned(packetSize);
    if (net::buildPacket(at, static_cast<int>(packetSize), main, sub, payload, size) < 0) {
        queue_.dropOwned(packetSize);
        log("dropped oversized answer %u/%u", static_cast<unsigned>(main), static_cast<unsigned>(sub));
        return;
    }
    scheduleWrite();
}

// Needs no session, so one result can go to many through sendShared(), which ignores the null
// returned on failure.
SharedPacket Session::buildPacket(uint16_t main, uint16_t sub, const void* payload, int size) {
    auto packet = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(size < 0 ? 0 : size) + net::kHeaderSize);
    if (net::buildPacket(packet->data(), static_cast<int>(packet->size()), main, sub, payload, size) < 0) return nullptr;
    return packet;
}

void Session::sendShared(const SharedPacket& packet) {
    if (closed_ || closing_ || !packet || !roomInQueueFor(SendQueue::kSharedSlotBytes)) return;
    queue_.appendShared(packet);
    scheduleWrite();
}

// Holds one callback: a later call replaces an earlier one, and closing drops it uncalled. It runs
// from writeNext(), not from here. When the queue is still above the mark, the write already due
// will check it.
void Session::whenQueueBelow(size_t bytes, std::function<void()> next) {
    if (closed_) return;
    whenBelow_ = std::move(next);
    belowBytes_ = bytes;
    if (queue_.heldBytes() <= bytes) scheduleWrite();
}

// The write starts with the listener's next write batch, so that everything queued until then
// goes out in one write.
void Session::scheduleWrite() {
    // A pending wait for writability carries on with the queue by itself, so booking a batch as
    // well would be redundant.
    if (waitingWritable_ || writeScheduled_) return;
    writeScheduled_ = true;
    writes_->add(weak_from_this());
}

void Session::writeQueued() {
    writeScheduled_ = false;
    writeNext();
}

void Session::writeNext() {
    constexpr size_t kPiecesPerWrite = 512;
    iovec pieces[kPiecesPerWrite];
    while (!closed_ && !waitingWritable_) {
        if (whenBelow_ && queue_.heldBytes() <= belowBytes_) {
            // Moved out before the call, so that `next` can register a follow-up through
            // whenQueueBelow().
            auto next = std::move(whenBelow_);
            whenBelow_ = nullptr;
            // What `next` queues goes out in this write, not a batch later: a long answer paced
            // by the peer's reading waits for the peer, not for everything else on the loop.
            const bool wasScheduled = writeScheduled_;
            writeScheduled_ = true;
            next();
            writeScheduled_ = wasScheduled;
            // `next` may have closed the session, refilled the queue or registered again, so all
            // conditions are tested afresh.
            continue;
        }
        if (queue_.empty()) {
            // closeAfterSend() takes effect here, once the last queued byte has been handed to the
            // socket.
            if (closing_) finish(closeReason_);
            return;
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = queue_.gather(pieces, kPiecesPerWrite);
        // MSG_NOSIGNAL turns a write to a vanished peer into an error; otherwise SIGPIPE could end
        // the process.
        const ssize_t sent = ::sendmsg(socket_.native_handle(), &message, MSG_NOSIGNAL);
        if (sent > 0) {
            queue_.consume(static_cast<size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitUntilWritable();
        } else {
            finish("write error");
        }
    }
}

void Session::waitUntilWritable() {
    waitingWritable_ = true;
    // Restarts with each new wait, so a slow peer that keeps reading is not cut off; tick()
    // measures one unbroken wait.
    writeBlockedMs_ = clock_.nowMilliseconds();
    socket_.async_wait(asio::ip::tcp::socket::wait_write, [self = shared_from_this()](const asio::error_code& ec) {
        self->waitingWritable_ = false;
        if (self->closed_) return;
        if (ec) {
            self->finish("write error");
            return;
        }
        self->writeNext();
    });
}

void Session::closeAfterSend(std::string reason) {
    if (closed_ || closing_) return;
    closing_ = true;
    closeReason_ = std::move(reason);
    // Needed even with an empty queue, because writeNext() is what carries out the close.
    scheduleWrite();
}

// Unlike closeAfterSend(), discards whatever is still queued.
void Session::close(const std::string& reason) {
    if (!closed_) finish(reason);
}

// An interval of zero or less turns heartbeats off.
void Session::setKeepAlive(std::chrono::milliseconds interval) {
    keepAlive_ = interval;
    lastHeartbeatMs_ = clock_.nowMilliseconds();
}

void Session::tick(int64_t nowMs) {
    if (closed_) return;
    // A request being answered (reading paused) is not silence.
    if (!paused_ && nowMs - lastReceivedMs_ >= limits_.idleTimeout.count()) {
        finish("idle time-out");
        return;
    }
    if (!established_ && nowMs - openedMs_ >= limits_.logonDeadline.count()) {
        finish("no logon in time");
        return;
    }
    // A peer that reads nothing never lets a write finish, however little is queued.
    if (waitingWritable_ && nowMs - writeBlockedMs_ >= limits_.idleTimeout.count()) {
        finish("peer does not read");
        return;
    }
    if (keepAlive_.count() > 0 && nowMs - lastHeartbeatMs_ >= keepAlive_.count()) {
        // Counted from this tick rather than from the due time, so a late tick sends one heartbeat
        // and no burst to catch up.
        lastHeartbeatMs_ = nowMs;
        send(net::kHeartbeatMain, net::kHeartbeatSub);
    }
}

void Session::finish(const std::string& reason) {
    if (closed_) return;
    // Set before anything else, so that a send() or close() made from the callbacks below does
    // nothing.
    closed_ = true;
    open_->store(false);
    log("closed (%s)", reason.c_str());
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    // Closing cancels the pending reads and waits; their handlers still run, see closed_ and
    // return.
    socket_.close(ignored);
    queue_.clear();
    whenBelow_ = nullptr;
    handler_->onClose(*this);
    // Comes last, when the socket, the queue and the handler are done with, as the owner may let
    // go of the session here.
    if (onClosed_) onClosed_(*this);
}

}  // namespace kelp::server
