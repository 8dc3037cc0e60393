// One connection of the load command to a kelp-server: opened from a chosen loopback address,
// framed and ciphered packets out, packets in handed to a callback (only the header deciphered
// unless the payload is asked for: a crowd of readers spends its time reading, not deciphering);
// heartbeats are answered as the game answers them.
// Every handler of a link runs on its own strand, so links may live on a pool of threads.
#pragma once

#include <asio.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelp::load {

using Bytes = std::vector<unsigned char>;

class Link : public std::enable_shared_from_this<Link> {
public:
    // (main, sub, payload, size): the payload is deciphered only when the link was made so.
    using OnPacket = std::function<void(Link&, uint16_t, uint16_t, const unsigned char*, int)>;
    // Once, when the server closes, the connection fails, or close() is called.
    using OnClosed = std::function<void(Link&)>;

    static std::shared_ptr<Link> make(asio::io_context& io, bool decipherPayload, OnPacket onPacket, OnClosed onClosed);

    // Connects from `source` (a 127.0.0.0/8 address) to the server; `done(false)` and no close
    // callback when it fails.
    void connect(const asio::ip::address_v4& source, const asio::ip::tcp::endpoint& server,
                 std::function<void(bool)> done);
    // Builds, enciphers and queues a packet; safe from any thread.
    void send(uint16_t main, uint16_t sub, Bytes payload = {});
    // Queues bytes as they are (half headers, garbage); safe from any thread.
    void sendRaw(Bytes bytes);
    void close();

    bool isOpen() const { return open_; }
    // Packets received and sent so far.
    uint64_t received() const { return received_; }
    uint64_t sent() const { return sent_; }

private:
    Link(asio::io_context& io, bool decipherPayload, OnPacket onPacket, OnClosed onClosed);
    void readMore();
    void writeNext();
    void finish();

    asio::strand<asio::io_context::executor_type> strand_;
    asio::ip::tcp::socket socket_;
    bool decipherPayload_;
    OnPacket onPacket_;
    OnClosed onClosed_;
    Bytes input_;
    size_t inputUsed_ = 0;
    Bytes outgoing_;
    Bytes writing_;
    bool writing_in_flight_ = false;
    std::atomic<bool> open_{false};
    bool finished_ = false;
    std::atomic<uint64_t> received_{0};
    std::atomic<uint64_t> sent_{0};
};

}  // namespace kelp::load
