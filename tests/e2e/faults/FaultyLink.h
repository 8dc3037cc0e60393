// A hostile stretch of network between the client's room session and a real room server, on
// 127.0.0.1: a relay thread passes the client's bytes through as they come and does to the
// server's stream what the test asks, at packet boundaries it finds from the size fields: split
// it into small pieces and merge packets into one write, hold it back for a while, put packets of
// its own (a flood, a bad header) between two of the server's, or cut a packet in the middle and
// reset the connection. It counts the packets on both ways, so that a test can see every
// heartbeat answered. Every wait is bounded; the relay ends with the object.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

class FaultyLink {
public:
    using Bytes = std::vector<unsigned char>;

    explicit FaultyLink(uint16_t targetPort);
    ~FaultyLink();
    FaultyLink(const FaultyLink&) = delete;
    FaultyLink& operator=(const FaultyLink&) = delete;

    // Where the client connects (127.0.0.1).
    uint16_t port() const { return port_; }

    // The server's stream from now on: as it comes, or in pieces of 1 … largestPiece bytes
    // (one write each, a moment apart; a piece may end one packet and begin the next).
    void passThrough();
    void splitAndMerge(uint32_t seed, int largestPiece);
    // Nothing reaches the client for this long; what the server sends meanwhile follows after.
    void stall(std::chrono::milliseconds length);
    // These bytes reach the client between two of the server's packets.
    void inject(Bytes bytes);
    // The server's next packet longer than `bytes` is cut after that many; then the client's
    // connection is reset (or, with `reset` false, closed in order) and the server's closed.
    void cutNextPacket(int bytes, bool reset);

    // Packets (main, sub) that reached the client and came from it, over every connection so
    // far; a stream broken on purpose is counted up to the break.
    int toClient(int main, int sub) const;
    int fromClient(int main, int sub) const;
    // Connections the client has opened through the link, and whether the last one is closed.
    int connections() const;
    bool lastClosed() const;

    // Every packet from now on, deciphered, in the order it passed (for seeds made from a session).
    struct Passed {
        bool toClient = false;
        std::chrono::milliseconds at{0};  // since recording began
        int main = 0;
        int sub = 0;
        Bytes payload;
    };
    void startRecording();
    std::vector<Passed> recorded() const;

    // One enciphered packet, and the header of one whose size field says `size`.
    static Bytes packet(int main, int sub, const Bytes& payload = {});
    static Bytes headerWithSize(int size, int main = 200, int sub = 101);

private:
    struct Framer {
        Bytes bytes;
        bool lost = false;  // a size no packet has: the rest is not counted
    };
    struct Link;
    void run();
    void acceptClient();
    void relay(Link& link);
    void drainToClient(Link& link);
    void countPackets(Framer& framer, const unsigned char* bytes, size_t n, bool toClient);

    uint16_t targetPort_;
    uint16_t port_ = 0;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Link>> links_;
    // The plan, read by the relay under the mutex.
    int largestPiece_ = 0;  // 0: as it comes
    uint32_t random_ = 1;
    std::chrono::steady_clock::time_point stallUntil_{};
    Bytes injected_;
    int cutAfter_ = -1;  // -1: no cut planned
    bool cutWithReset_ = true;
    std::map<std::pair<int, int>, int> toClient_;
    std::map<std::pair<int, int>, int> fromClient_;
    int connections_ = 0;
    bool recording_ = false;
    std::chrono::steady_clock::time_point recordingSince_{};
    std::vector<Passed> recorded_;
};

}  // namespace e2e
