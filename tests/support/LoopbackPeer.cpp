/*
 * Gives client tests the other end of a real TCP connection over blocking sockets. LoopbackPeer
 * listens and hands out PeerConnections, each owning its descriptor. Reading waits in poll()
 * against a fixed end time, so the parts of one packet share a single deadline. Failures come back
 * as false, short data, an invalid connection or an empty packet, which the calling test has to
 * check.
 */
#include "tests/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so 0.3 ms left still waits 1 ms instead of ending early; a time already past gives 0.
int millisecondsLeft(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// An end of stream or a socket error counts as readable too; the recv() that follows tells them
// apart from data.
bool readable(int fd, int waitMs) {
    pollfd waiter{fd, POLLIN, 0};
    return ::poll(&waiter, 1, waitMs) > 0;
}

}  // namespace

PeerConnection::PeerConnection(PeerConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// Swapping hands the old descriptor to the other object, whose destructor closes it.
PeerConnection& PeerConnection::operator=(PeerConnection&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
}

void PeerConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void PeerConnection::reset() {
    if (fd_ < 0) return;
    // Lingering switched on with a time of 0 makes close() drop unsent data and send a reset.
    linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close();
}

bool PeerConnection::sendBytes(const Bytes& bytes) const {
    // MSG_NOSIGNAL turns writing to a closed connection into an error; without it SIGPIPE would
    // end the test program.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool PeerConnection::send(int main, int sub, const Bytes& payload) const {
    Bytes packet(payload.size() + kelp::net::kHeaderSize);
    const int size = kelp::net::buildPacket(packet.data(), static_cast<int>(packet.size()), main, sub, payload.data(),
                                            static_cast<int>(payload.size()));
    return size > 0 && sendBytes(packet);
}

Bytes PeerConnection::read(std::size_t n, int deadlineMs) const {
    Bytes out;
    const auto until = Clock::now() + std::chrono::milliseconds(deadlineMs);
    while (out.size() < n) {
        const int left = millisecondsLeft(until);
        if (left <= 0 || !readable(fd_, left)) break;
        unsigned char buffer[16384];
        // Asks for no more than is still missing, so bytes of the next packet stay in the socket
        // for the next read.
        const ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, n - out.size()), 0);
        if (got <= 0) break;
        out.insert(out.end(), buffer, buffer + got);
    }
    return out;
}

PeerPacket PeerConnection::receive(int deadlineMs) const {
    PeerPacket p;
    const auto until = Clock::now() + std::chrono::milliseconds(deadlineMs);
    Bytes packet = read(4, deadlineMs);
    if (packet.size() < 4) return p;
    // The size is little-endian, counts the header and is read before deciphering: bytes 0x2C 0x01
    // give 44 + 256 = 300, so 296 more are read.
    const int size = packet[2] | (packet[3] << 8);
    if (size < kelp::net::kHeaderSize) return p;
    const Bytes rest = read(static_cast<std::size_t>(size) - 4, millisecondsLeft(until));
    packet.insert(packet.end(), rest.begin(), rest.end());
    if (static_cast<int>(packet.size()) != size) return p;
    kelp::net::decipherPacket(packet.data(), size);
    p.main = QPCipher::getMainCommand(packet.data(), 0);
    p.sub = QPCipher::getSubConmmand(packet.data(), 0);
    p.payload.assign(packet.begin() + kelp::net::kHeaderSize, packet.end());
    return p;
}

bool PeerConnection::hasPending() const { return readable(fd_, 0); }

bool PeerConnection::closedByClient(int deadlineMs) const {
    const auto until = Clock::now() + std::chrono::milliseconds(deadlineMs);
    while (true) {
        const int left = millisecondsLeft(until);
        if (left <= 0 || !readable(fd_, left)) return false;
        unsigned char buffer[512];
        // Data is thrown away; 0 is an orderly end and a negative result, such as after a reset,
        // counts as closed too.
        if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
}

LoopbackPeer::LoopbackPeer(int backlog) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left 0, so the system picks a free one, which getsockname() then reports. If
    // binding or listening fails, port() stays 0.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, backlog) != 0) return;
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer() { ::close(fd_); }

PeerConnection LoopbackPeer::accept(int deadlineMs) const {
    if (!readable(fd_, deadlineMs)) return PeerConnection();
    return PeerConnection(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
}

bool LoopbackPeer::hasPendingConnection(int waitMs) const { return readable(fd_, waitMs); }

// The port number is copied out before the listener's destructor closes the socket.
int closedLoopbackPort() {
    LoopbackPeer gone;
    return gone.port();
}

}  // namespace testsupport
