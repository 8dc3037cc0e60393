// What a receive thread forwards: whole chunks in the foreground; in the background heartbeats
// answered, the kept packets forwarded once with their own bytes, the rest dropped; and a stream
// the engine can still frame when the mode changes in the middle of a packet.
#include <gtest/gtest.h>

#include <vector>

#include "net/codec/PacketReassembler.h"
#include "net/codec/ReceiveStreamTracker.h"
#include "net_test_util.h"

using kelp::net::ReceiveStreamTracker;
using nettest::Bytes;

namespace {

struct Recorder : ReceiveStreamTracker::Actions {
    std::vector<Bytes> forwards;
    int heartbeats = 0;
    int dropped = 0;
    void forward(const unsigned char* bytes, int size) override { forwards.emplace_back(bytes, bytes + size); }
    void answerHeartbeat() override { ++heartbeats; }
    void droppedInBackground(int, int) override { ++dropped; }

    Bytes stream() const {
        Bytes all;
        for (const Bytes& f : forwards) all.insert(all.end(), f.begin(), f.end());
        return all;
    }
};

// The (main, sub) of every packet in a forwarded stream, which must frame without a rest.
std::vector<std::pair<int, int>> commands(Bytes stream) {
    std::vector<std::pair<int, int>> out;
    kelp::net::PacketReassembler r;
    auto result = r.feed(stream.data(), static_cast<int>(stream.size()), [&](unsigned char* p, int size) {
        kelp::net::decipherPacket(p, size);
        out.emplace_back(QPCipher::getMainCommand(p, 0), QPCipher::getSubConmmand(p, 0));
        return true;
    });
    EXPECT_EQ(result, kelp::net::PacketReassembler::Result::Complete);
    EXPECT_EQ(r.held(), 0) << "the forwarded stream ends on a packet border";
    return out;
}

using Commands = std::vector<std::pair<int, int>>;

}  // namespace

TEST(ReceiveStreamTracker, ForegroundForwardsEachChunkWholeOnce) {
    ReceiveStreamTracker t;
    Recorder rec;
    const Bytes chunk = nettest::concat({nettest::packet(400, 1), nettest::packet(1, 100, 5)});
    t.process(chunk.data(), 11, false, rec);
    t.process(chunk.data() + 11, static_cast<int>(chunk.size()) - 11, false, rec);
    ASSERT_EQ(rec.forwards.size(), 2u);
    EXPECT_EQ(rec.stream(), chunk);
    EXPECT_EQ(rec.heartbeats, 0);
}

TEST(ReceiveStreamTracker, BackgroundAnswersHeartbeatsAndForwardsKeptPacketsOnce) {
    const Bytes kept1 = nettest::packet(300, 253, 20, 1);
    const Bytes kept2 = nettest::packet(300, 255, 4, 2);
    const Bytes kept3 = nettest::packet(200, 142, 30, 3);
    const Bytes stream = nettest::concat({nettest::packet(400, 1), kept1, nettest::packet(200, 141, 12),
                                          kept2, nettest::packet(400, 1), kept3, nettest::packet(300, 254)});
    for (size_t cut : {size_t{0}, size_t{5}, size_t{30}, size_t{75}}) {
        SCOPED_TRACE(cut);
        ReceiveStreamTracker t;
        Recorder rec;
        t.process(stream.data(), static_cast<int>(cut), true, rec);
        t.process(stream.data() + cut, static_cast<int>(stream.size() - cut), true, rec);
        EXPECT_EQ(rec.heartbeats, 2);
        EXPECT_EQ(rec.dropped, 2);
        // Each kept packet once, as its own enciphered bytes.
        ASSERT_EQ(rec.forwards.size(), 3u);
        EXPECT_EQ(rec.forwards[0], kept1);
        EXPECT_EQ(rec.forwards[1], kept2);
        EXPECT_EQ(rec.forwards[2], kept3);
    }
}

TEST(ReceiveStreamTracker, ModeChangesInsideAPacketKeepTheEngineStreamWhole) {
    const Bytes stream = nettest::concat({nettest::packet(1, 100, 40), nettest::packet(200, 142, 40),
                                          nettest::packet(3, 7, 40), nettest::packet(400, 1)});
    // (bytes, background) pieces: into the background inside packet 1, back inside packet 3.
    struct Piece {
        size_t length;
        bool background;
    };
    const std::vector<std::vector<Piece>> plans = {
        {{20, false}, {80, true}, {200, false}},  // fg→bg inside 1/100, bg→fg inside 3/7
        {{2, false}, {100, true}, {200, false}},  // fg→bg inside the first size field
        {{50, true}, {2, false}, {200, true}},    // bg→fg→bg inside the size field of a kept packet
        {{98, true}, {1, false}, {200, false}},   // bg→fg inside the size field of 3/7
    };
    const std::vector<Commands> expected = {
        {{1, 100}, {200, 142}, {3, 7}, {400, 1}},
        {{1, 100}, {200, 142}, {3, 7}, {400, 1}},
        {{200, 142}},  // 3/7 begins in the background and is dropped
        {{200, 142}, {3, 7}, {400, 1}},
    };
    for (size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(i);
        ReceiveStreamTracker t;
        Recorder rec;
        size_t at = 0;
        for (const Piece& piece : plans[i]) {
            size_t len = std::min(piece.length, stream.size() - at);
            t.process(stream.data() + at, static_cast<int>(len), piece.background, rec);
            at += len;
        }
        EXPECT_EQ(commands(rec.stream()), expected[i]);
    }
}

TEST(ReceiveStreamTracker, ABadSizeInTheBackgroundGoesToTheEngine) {
    ReceiveStreamTracker t;
    Recorder rec;
    const Bytes stream = nettest::concat({nettest::packet(300, 253), nettest::headerWithSize(3), Bytes(10, 9)});
    t.process(stream.data(), static_cast<int>(stream.size()), true, rec);
    EXPECT_TRUE(t.broken());
    // The engine sees the kept packet and then the bad header, and closes the connection on it.
    const Bytes forwarded = rec.stream();
    EXPECT_EQ(forwarded, stream);
}
