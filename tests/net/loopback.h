// A small in-test peer on 127.0.0.1 (a listener on an ephemeral port and its accepted
// connections), a recording engine sink, and pumping with a deadline. Waits are bounded polls of a
// condition, never sleeps standing in for synchronisation.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "net/CSocket.h"
#include "net/ISocketEngine.h"
#include "net/MTSocketQueue.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/PacketReassembler.h"
#include "net_test_util.h"

namespace nettest {

inline constexpr int kDeadlineMs = 5000;

// Runs the main-thread pump until `done` holds or the deadline passes; returns `done()`.
inline bool pumpUntil(const std::function<bool()>& done, int deadlineMs = kDeadlineMs,
                      const std::function<void()>& pump = [] { CSocket::post(); }) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (true) {
        pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
}

// One accepted connection of the peer.
class PeerConnection {
public:
    explicit PeerConnection(int fd = -1) : fd_(fd) {}
    PeerConnection(PeerConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    PeerConnection& operator=(PeerConnection&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~PeerConnection() { close(); }

    bool valid() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Closes with a reset instead of an orderly end of stream.
    void reset() {
        linger abort{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close();
    }
    void send(const Bytes& bytes) const {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Reads exactly n bytes, or fewer if the deadline passes or the stream ends.
    Bytes read(size_t n, int deadlineMs = kDeadlineMs) const {
        Bytes out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (out.size() < n) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            unsigned char buf[16384];
            ssize_t r = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0) break;
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }
    // Reads one packet and deciphers it; main is -1 when none came.
    struct Packet {
        int main = -1;
        int sub = -1;
        Bytes payload;
    };
    Packet readPacket(int deadlineMs = kDeadlineMs) const {
        Packet p;
        Bytes header = read(4, deadlineMs);
        if (header.size() < 4) return p;
        const int size = header[2] | (header[3] << 8);
        Bytes rest = read(static_cast<size_t>(size - 4), deadlineMs);
        header.insert(header.end(), rest.begin(), rest.end());
        if (static_cast<int>(header.size()) != size) return p;
        kelp::net::decipherPacket(header.data(), size);
        p.main = QPCipher::getMainCommand(header.data(), 0);
        p.sub = QPCipher::getSubConmmand(header.data(), 0);
        p.payload.assign(header.begin() + 8, header.end());
        return p;
    }
    // Whether nothing is waiting to be read right now.
    bool nothingPending() const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }
    // Whether the client closed its end (end of stream within the deadline).
    bool closedByClient(int deadlineMs = kDeadlineMs) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, deadlineMs) <= 0) return false;
        unsigned char b;
        return ::recv(fd_, &b, 1, MSG_PEEK) == 0;
    }

private:
    int fd_;
};

class Peer {
public:
    Peer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Peer() { ::close(fd_); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int port() const { return port_; }
    PeerConnection accept(int deadlineMs = kDeadlineMs) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, deadlineMs) <= 0) return PeerConnection();
        return PeerConnection(::accept(fd_, nullptr, nullptr));
    }
    bool hasPendingConnection() const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Records what an engine tells its owner, in order.
struct RecordingSink : ISocketEngineSink {
    struct Packet {
        int main;
        int sub;
        Bytes payload;
    };
    std::vector<std::string> events;  // "link", "shut", "error 1025", "read 1/2"
    std::vector<Packet> packets;
    std::vector<int> errors;
    std::set<std::pair<int, int>> refuse;  // packets answered with false
    std::function<void(int, int)> onRead;  // extra work inside the read call

    void onEventTCPSocketLink() override { events.push_back("link"); }
    void onEventTCPSocketShut() override { events.push_back("shut"); }
    void onEventTCPSocketError(int code) override {
        errors.push_back(code);
        events.push_back("error " + std::to_string(code));
    }
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override {
        auto* bytes = static_cast<unsigned char*>(data);
        packets.push_back({main, sub, Bytes(bytes, bytes + size)});
        events.push_back("read " + std::to_string(main) + "/" + std::to_string(sub));
        if (onRead) onRead(main, sub);
        return refuse.count({main, sub}) == 0;
    }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
};

// Every socket test ends with its receive threads gone and nothing left in the queue.
class LoopbackTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(CSocket::waitForReceiveThreads(kDeadlineMs)) << "a receive thread outlived its socket";
        CSocket::purge();
    }
};

}  // namespace nettest
