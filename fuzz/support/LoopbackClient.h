// A client connection of the server fuzzers to an in-process kelp-server on 127.0.0.1: it sends
// packets built on the shared codec, reads the server's packets (whole and deciphered) with a
// deadline, and finishes by waiting, within a deadline, for the server to close. A fuzzer fails
// the run through `fail` when the server hangs.
#pragma once

#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace fuzzsupport {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Far above what any answer takes with the cheapest hash; reaching it means the server hangs.
inline constexpr auto kServerDeadline = 5s;

[[noreturn]] inline void fail(const char* fuzzer, const char* what) {
    std::fprintf(stderr, "%s: %s\n", fuzzer, what);
    std::abort();
}

struct ServerPacket {
    uint16_t main = 0;
    uint16_t sub = 0;
    std::vector<unsigned char> payload;
    int size() const { return static_cast<int>(payload.size()); }
};

class LoopbackClient {
public:
    LoopbackClient() = default;
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;
    ~LoopbackClient() { drop(); }

    bool open() const { return fd_ >= 0; }

    bool connect(uint16_t port) {
        drop();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            drop();
            return false;
        }
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }

    // Reads whatever has arrived without waiting (handing whole packets to `heard` when given);
    // false once the server has closed.
    bool stillOpen(const std::function<void(const ServerPacket&)>& heard = {}) {
        if (fd_ < 0) return false;
        unsigned char scratch[4096];
        for (;;) {
            ssize_t n = ::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT);
            if (n > 0) {
                take(scratch, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                handOut(heard);
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            handOut(heard);
            return false;
        }
    }

    // False when the server has closed the connection meanwhile.
    bool send(uint16_t main, uint16_t sub, const unsigned char* payload, int size, bool wrongCheckCode = false,
              const std::function<void(const ServerPacket&)>& heard = {}) {
        std::vector<unsigned char> packet(static_cast<size_t>(size) + kelp::net::kHeaderSize);
        int built = kelp::net::buildPacket(packet.data(), static_cast<int>(packet.size()), main, sub, payload, size);
        if (built < 0) return false;
        if (wrongCheckCode) ++packet[1];
        size_t sent = 0;
        while (sent < packet.size()) {
            ssize_t n = ::send(fd_, packet.data() + sent, packet.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The server reads again once its answers are out of the way: take them.
                if (!stillOpen(heard)) return false;
                pollfd waiter{fd_, POLLOUT, 0};
                if (::poll(&waiter, 1, 100) < 0) return false;
                continue;
            }
            return false;
        }
        return true;
    }

    // Reads packets until `done` takes one, the deadline passes or the server closes; true when
    // `done` took one (the packets after it stay for the next read).
    bool readUntil(const std::function<bool(const ServerPacket&)>& done, std::chrono::milliseconds deadline) {
        const auto until = Clock::now() + deadline;
        unsigned char scratch[4096];
        for (;;) {
            while (!queue_.empty()) {
                ServerPacket packet = std::move(queue_.front());
                queue_.pop_front();
                if (done(packet)) return true;
            }
            if (fd_ < 0) return false;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd waiter{fd_, POLLIN, 0};
            int ready = ::poll(&waiter, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) continue;
            ssize_t n = ::recv(fd_, scratch, sizeof scratch, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                closeSocket();
                continue;  // what came before the close is still read
            }
            take(scratch, static_cast<size_t>(n));
        }
    }

    // Stops sending and reads (to `heard`) until the server closes; fails the run when it does
    // not in time. With `halfClose` false the server must close without being told we are done.
    void finish(const char* fuzzer, bool halfClose = true, const std::function<void(const ServerPacket&)>& heard = {}) {
        if (fd_ < 0) return;
        if (halfClose) ::shutdown(fd_, SHUT_WR);
        auto until = Clock::now() + kServerDeadline;
        unsigned char scratch[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                fail(fuzzer, halfClose ? "the server kept a connection open after its peer stopped sending"
                                       : "a wrong check code did not close the connection");
            pollfd waiter{fd_, POLLIN, 0};
            int ready = ::poll(&waiter, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) continue;
            ssize_t n = ::recv(fd_, scratch, sizeof scratch, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                take(scratch, static_cast<size_t>(n));
                continue;
            }
            break;  // end of stream or reset
        }
        handOut(heard);
        drop();
    }

    // The next whole packet's (main, sub); false on a deadline or a close.
    bool receive(uint16_t* main, uint16_t* sub) {
        return readUntil(
            [&](const ServerPacket& p) {
                *main = p.main;
                *sub = p.sub;
                return true;
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(kServerDeadline));
    }

    void drop() {
        closeSocket();
        queue_.clear();
    }

private:
    void closeSocket() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        pending_.clear();
    }

    // Frames what arrived into the queue; a size no packet has ends the framing (the rest of the
    // stream is not looked at).
    void take(const unsigned char* bytes, size_t n) {
        pending_.insert(pending_.end(), bytes, bytes + n);
        size_t at = 0;
        while (pending_.size() - at >= static_cast<size_t>(kelp::net::kHeaderSize)) {
            const int size = QPCipher::getPackSize(pending_.data() + at, 0);
            if (!kelp::net::isValidPacketSize(size)) {
                pending_.clear();
                return;
            }
            if (pending_.size() - at < static_cast<size_t>(size)) break;
            unsigned char* packet = pending_.data() + at;
            kelp::net::decipherPacket(packet, size);
            queue_.push_back({static_cast<uint16_t>(QPCipher::getMainCommand(packet, 0)),
                              static_cast<uint16_t>(QPCipher::getSubConmmand(packet, 0)),
                              std::vector<unsigned char>(packet + kelp::net::kHeaderSize, packet + size)});
            at += static_cast<size_t>(size);
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // Everything queued to `heard` (or dropped without one).
    void handOut(const std::function<void(const ServerPacket&)>& heard) {
        while (!queue_.empty()) {
            if (heard) heard(queue_.front());
            queue_.pop_front();
        }
    }

    int fd_ = -1;
    std::vector<unsigned char> pending_;
    std::deque<ServerPacket> queue_;
};

}  // namespace fuzzsupport
