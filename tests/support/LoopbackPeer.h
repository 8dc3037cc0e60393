// A peer for client tests on 127.0.0.1: a listener on an ephemeral port and its accepted
// connections, which read what the client sends (raw bytes or deciphered packets) and send bytes
// or packets built on the shared codec. Every wait has a deadline; nothing sleeps.
#pragma once

#include <cstddef>
#include <vector>

namespace testsupport {

using Bytes = std::vector<unsigned char>;
inline constexpr int kPeerDeadlineMs = 5000;

struct PeerPacket {
    int main = -1;  // -1: nothing (whole) arrived
    int sub = -1;
    Bytes payload;
};

// One accepted connection.
class PeerConnection {
public:
    explicit PeerConnection(int fd = -1) : fd_(fd) {}
    PeerConnection(PeerConnection&& other) noexcept;
    PeerConnection& operator=(PeerConnection&& other) noexcept;
    ~PeerConnection() { close(); }

    bool valid() const { return fd_ >= 0; }
    void close();
    // Closes with a reset instead of an orderly end of stream.
    void reset();

    // The bytes as they are, all of them or false.
    bool sendBytes(const Bytes& bytes) const;
    // One enciphered packet.
    bool send(int main, int sub, const Bytes& payload = {}) const;
    // Exactly n bytes, or fewer when the deadline passes or the stream ends.
    Bytes read(std::size_t n, int deadlineMs = kPeerDeadlineMs) const;
    // The next whole packet, deciphered.
    PeerPacket receive(int deadlineMs = kPeerDeadlineMs) const;
    // Whether something from the client is waiting to be read now.
    bool hasPending() const;
    // True when the client closes its end before the deadline (what it sent before is skipped).
    bool closedByClient(int deadlineMs = kPeerDeadlineMs) const;

private:
    int fd_;
};

class LoopbackPeer {
public:
    // A backlog of 0 with one connection waiting leaves later handshakes unanswered.
    explicit LoopbackPeer(int backlog = 8);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return port_; }
    // The next client connection (the client's connect is synchronous, so it is usually queued).
    PeerConnection accept(int deadlineMs = kPeerDeadlineMs) const;
    bool hasPendingConnection(int waitMs = 0) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that nobody listens on.
int closedLoopbackPort();

}  // namespace testsupport
