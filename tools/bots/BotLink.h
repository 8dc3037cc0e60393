// One TCP connection of a bot on the crowd's event loop: opened from a loopback source address,
// packets framed and enciphered by the shared codec (one write in flight, the rest queued),
// received bytes reassembled and deciphered into whole packets, heartbeats answered as the game
// answers them. Everything runs on the loop's one thread.
#pragma once

#include "net/codec/PacketReassembler.h"

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kelp::bots {

using Clock = std::chrono::steady_clock;

// How a link ended when the bot did not end it itself.
enum class LinkEnd {
    Refused,   // the connection could not be made (refused, unreachable, timed out)
    Closed,    // the peer closed or reset a connection that was up
    BadFrame,  // the peer sent a size outside 8 … 16 384: the stream cannot be read further
};

class BotLink : public std::enable_shared_from_this<BotLink> {
public:
    // Each packet, deciphered: main, sub, payload. Called on the loop; it may close the link.
    using OnPacket = std::function<void(uint16_t main, uint16_t sub, const unsigned char* payload, int size)>;
    // Once, when the link ends without close() (never after close()).
    using OnEnd = std::function<void(LinkEnd)>;

    static std::shared_ptr<BotLink> make(asio::io_context& loop, OnPacket onPacket, OnEnd onEnd);
    ~BotLink();

    // Connects from `source` to `target`; `onUp` once the connection stands, or the end
    // callback with Refused when it cannot be made within `timeout`.
    void connect(const asio::ip::address_v4& source, const asio::ip::tcp::endpoint& target,
                 std::chrono::milliseconds timeout, std::function<void()> onUp);
    // Queues one packet. False when the link is not up or the payload does not fit a packet.
    bool send(uint16_t main, uint16_t sub, const void* payload = nullptr, int size = 0);
    // Ends the link from this side; no callback follows.
    void close();

    bool up() const { return up_; }
    // When the last packet came (or the link came up).
    Clock::time_point lastHeard() const { return lastHeard_; }

private:
    BotLink(asio::io_context& loop, OnPacket onPacket, OnEnd onEnd);
    void readMore();
    void writeMore();
    void end(LinkEnd why);

    asio::ip::tcp::socket socket_;
    asio::steady_timer connectTimer_;
    OnPacket onPacket_;
    OnEnd onEnd_;
    bool up_ = false;
    bool ended_ = false;
    Clock::time_point lastHeard_{};
    std::vector<unsigned char> input_;
    net::PacketReassembler reassembler_;
    std::vector<unsigned char> queued_;   // packets waiting for the write in flight
    std::vector<unsigned char> writing_;  // the write in flight
};

}  // namespace kelp::bots
