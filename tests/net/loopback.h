// The net suite's loopback tests: the shared peer on 127.0.0.1, a recording engine sink, and
// pumping with a deadline. Waits are bounded polls of a condition, never sleeps standing in for
// synchronisation.
#pragma once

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
#include "tests/support/LoopbackPeer.h"

namespace nettest {

using testsupport::LoopbackPeer;
using testsupport::PeerConnection;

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
