// A scripted plaza for the answers kelp-server never gives (other addresses, short or odd-sized
// records): a listener on an ephemeral 127.0.0.1 port whose accepted connection reads the
// client's packets and sends hand-made ones, on the shared codec. Every wait has a deadline.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/codec/PacketAide.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

namespace e2e {

using Bytes = std::vector<unsigned char>;
inline constexpr int kPeerDeadlineMs = 5000;

struct PeerPacket {
    int main = -1;  // -1: nothing arrived
    int sub = -1;
    Bytes payload;
};

// Little-endian record building for the scripted answers.
class RecordBuilder {
public:
    RecordBuilder& byte(unsigned v) { return raw({static_cast<unsigned char>(v)}); }
    RecordBuilder& u16(unsigned v) { return raw({static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}); }
    RecordBuilder& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    RecordBuilder& i64(int64_t v) {
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<unsigned char>(static_cast<uint64_t>(v) >> (8 * i)));
        return *this;
    }
    RecordBuilder& text(const std::string& utf8, int units) {
        Bytes field(static_cast<size_t>(2 * units));
        PacketAide out(field.data(), 0, static_cast<int>(field.size()));
        out.writeString(utf8, units);
        return raw(field);
    }
    RecordBuilder& zeros(size_t n) { return raw(Bytes(n, 0)); }
    RecordBuilder& raw(const Bytes& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    Bytes bytes_;
};

class PeerConnection {
public:
    explicit PeerConnection(int fd = -1) : fd_(fd) {}
    PeerConnection(PeerConnection&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    PeerConnection& operator=(PeerConnection&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~PeerConnection() { close(); }

    bool valid() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    bool send(int main, int sub, const Bytes& payload = {}) const {
        Bytes packet(payload.size() + kelp::net::kHeaderSize);
        const int size = kelp::net::buildPacket(packet.data(), static_cast<int>(packet.size()), main, sub,
                                                payload.data(), static_cast<int>(payload.size()));
        return size > 0 && ::send(fd_, packet.data(), packet.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size());
    }

    // The next whole packet, deciphered.
    PeerPacket receive(int deadlineMs = kPeerDeadlineMs) const {
        PeerPacket p;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        Bytes packet(4);
        if (!readExactly(packet.data(), 4, until)) return p;
        const int size = packet[2] | (packet[3] << 8);
        if (size < kelp::net::kHeaderSize) return p;
        packet.resize(static_cast<size_t>(size));
        if (!readExactly(packet.data() + 4, packet.size() - 4, until)) return p;
        kelp::net::decipherPacket(packet.data(), size);
        p.main = QPCipher::getMainCommand(packet.data(), 0);
        p.sub = QPCipher::getSubConmmand(packet.data(), 0);
        p.payload.assign(packet.begin() + kelp::net::kHeaderSize, packet.end());
        return p;
    }

    // Whether something from the client is waiting to be read now.
    bool hasPacket() const {
        pollfd waiter{fd_, POLLIN, 0};
        return ::poll(&waiter, 1, 0) > 0;
    }

    // True when the client closes its end before the deadline (packets before that are skipped).
    bool closedByClient(int deadlineMs = kPeerDeadlineMs) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd waiter{fd_, POLLIN, 0};
            if (::poll(&waiter, 1, static_cast<int>(left.count())) <= 0) return false;
            unsigned char buffer[512];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
        }
    }

private:
    bool readExactly(unsigned char* out, size_t size, std::chrono::steady_clock::time_point until) const {
        size_t got = 0;
        while (got < size) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd waiter{fd_, POLLIN, 0};
            if (::poll(&waiter, 1, static_cast<int>(left.count())) <= 0) return false;
            const ssize_t n = ::recv(fd_, out + got, size - got, 0);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

    int fd_;
};

class ScriptedPeer {
public:
    ScriptedPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ScriptedPeer() { ::close(fd_); }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int port() const { return port_; }
    // The client's connection (the missions connect synchronously, so it is already queued).
    PeerConnection accept(int deadlineMs = kPeerDeadlineMs) const {
        pollfd waiter{fd_, POLLIN, 0};
        if (::poll(&waiter, 1, deadlineMs) <= 0) return PeerConnection();
        return PeerConnection(::accept(fd_, nullptr, nullptr));
    }
    bool hasPendingConnection(int waitMs = 0) const {
        pollfd waiter{fd_, POLLIN, 0};
        return ::poll(&waiter, 1, waitMs) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that nobody listens on.
inline int closedPort() {
    ScriptedPeer gone;
    return gone.port();
}

}  // namespace e2e
