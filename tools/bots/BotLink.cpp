/*
 * Runs one connection through its life: connect, then a read loop and a write loop that each
 * restart themselves from their own completion handler, until close() or end(). The handlers of
 * connects, reads and writes hold a shared pointer, so the link outlives its owner's pointer while
 * one is pending. Each of them checks ended_ first, because closing the socket still lets
 * cancelled handlers run. A link serves once: nothing resets ended_.
 */
#include "tools/bots/BotLink.h"

#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

namespace kelp::bots {
namespace {

constexpr size_t kReadChunk = 16384;

}  // namespace

std::shared_ptr<BotLink> BotLink::make(asio::io_context& loop, OnPacket onPacket, OnEnd onEnd) {
    return std::shared_ptr<BotLink>(new BotLink(loop, std::move(onPacket), std::move(onEnd)));
}

BotLink::BotLink(asio::io_context& loop, OnPacket onPacket, OnEnd onEnd)
    : socket_(loop), connectTimer_(loop), onPacket_(std::move(onPacket)), onEnd_(std::move(onEnd)) {}

BotLink::~BotLink() {
    std::error_code ignored;
    socket_.close(ignored);
}

void BotLink::connect(const asio::ip::address_v4& source, const asio::ip::tcp::endpoint& target,
                      std::chrono::milliseconds timeout, std::function<void()> onUp) {
    std::error_code ec;
    socket_.open(asio::ip::tcp::v4(), ec);
    // Many bots share few ports: a source address each, any port of it.
    if (!ec) socket_.bind(asio::ip::tcp::endpoint(source, 0), ec);
    if (ec) {
        // Posted rather than called directly, so the end callback never runs inside connect(),
        // before the caller has finished its own setup.
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->end(LinkEnd::Refused); });
        return;
    }
    connectTimer_.expires_after(timeout);
    // The weak pointer keeps the timer from holding the link alive. The test of up_ covers a timer
    // that had already expired when the connection came up: cancel() cannot take back a handler
    // that is already queued.
    connectTimer_.async_wait([weak = weak_from_this()](const std::error_code& error) {
        auto self = weak.lock();
        if (!error && self && !self->up_) self->end(LinkEnd::Refused);
    });
    socket_.async_connect(target, [self = shared_from_this(), onUp = std::move(onUp)](const std::error_code& error) {
        if (self->ended_) return;
        self->connectTimer_.cancel();
        if (error) return self->end(LinkEnd::Refused);
        std::error_code ignored;
        self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        self->up_ = true;
        self->lastHeard_ = Clock::now();
        // The read is only started here; its handler runs later from the loop, so onUp comes
        // before the first packet.
        self->readMore();
        onUp();
    });
}

bool BotLink::send(uint16_t main, uint16_t sub, const void* payload, int size) {
    if (!up_ || size < 0 || size > net::kMaxPayloadSize) return false;
    const size_t at = queued_.size();
    // Packets are built in place at the tail of the queue, and a failed build cuts the tail off
    // again, so earlier packets stay intact.
    queued_.resize(at + static_cast<size_t>(size) + net::kHeaderSize);
    const int built = net::buildPacket(queued_.data() + at, size + net::kHeaderSize, main, sub, payload, size);
    if (built < 0) {
        queued_.resize(at);
        return false;
    }
    // An empty writing_ means no write is in flight. Otherwise the packet waits, and the running
    // write's handler picks it up.
    if (writing_.empty()) writeMore();
    return true;
}

void BotLink::writeMore() {
    if (queued_.empty() || !up_) return;
    // The buffer being written must not move or change until its handler runs, so send() only ever
    // grows the other one. Everything queued meanwhile goes out as one write.
    writing_.swap(queued_);
    queued_.clear();
    asio::async_write(socket_, asio::buffer(writing_), [self = shared_from_this()](const std::error_code& error, size_t) {
        if (self->ended_) return;
        if (error) return self->end(LinkEnd::Closed);
        self->writing_.clear();
        self->writeMore();
    });
}

void BotLink::readMore() {
    if (input_.size() < kReadChunk) input_.resize(kReadChunk);
    socket_.async_read_some(asio::buffer(input_), [self = shared_from_this()](const std::error_code& error, size_t n) {
        if (self->ended_) return;
        if (error) return self->end(LinkEnd::Closed);
        self->lastHeard_ = Clock::now();
        auto result = self->reassembler_.feed(self->input_.data(), static_cast<int>(n), [&](unsigned char* packet, int size) {
            net::decipherPacket(packet, size);
            const uint16_t main = net::readLe16(packet + net::kMainOffset);
            const uint16_t sub = net::readLe16(packet + net::kSubOffset);
            if (main == net::kHeartbeatMain && sub == net::kHeartbeatSub) {
                self->send(main, sub);
            } else {
                self->onPacket_(main, sub, packet + net::kHeaderSize, size - net::kHeaderSize);
            }
            // The packet callback may close the link; returning false then tells the reassembler
            // to stop.
            return !self->ended_;
        });
        if (self->ended_) return;
        if (result == net::PacketReassembler::Result::BadSize) return self->end(LinkEnd::BadFrame);
        self->readMore();
    });
}

void BotLink::close() {
    if (ended_) return;
    ended_ = true;
    up_ = false;
    connectTimer_.cancel();
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

// Closing before the callback sets ended_, so a second failure reported later finds the link ended
// and the owner hears of it only once.
void BotLink::end(LinkEnd why) {
    if (ended_) return;
    close();
    if (onEnd_) onEnd_(why);
}

}  // namespace kelp::bots
