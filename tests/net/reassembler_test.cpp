// Stream reassembly: packets across chunk borders, many in one chunk, the largest packet, and
// size fields that cannot be framed.
#include <gtest/gtest.h>

#include <vector>

#include "net/codec/PacketReassembler.h"
#include "net_test_util.h"

using kelp::net::PacketReassembler;
using nettest::Bytes;

namespace {

// The payload is a copy of the bytes after the 8-byte header, so it stays valid once the handler
// has returned.
struct Seen {
    int main;
    int sub;
    Bytes payload;
};

// Feeds the stream cut at the given lengths and records the deciphered packets.
PacketReassembler::Result feedInChunks(PacketReassembler& r, const Bytes& stream, const std::vector<size_t>& cuts,
                                       std::vector<Seen>& seen, int stopAfter = -1) {
    size_t at = 0;
    PacketReassembler::Result result = PacketReassembler::Result::Complete;
    // The loop makes one pass more than there are cuts, and that pass feeds whatever is left. Cuts
    // of 3, 10 and 7 give chunks of 3, 10, 7 and the rest. A cut is not clamped, so together they
    // must not exceed the stream.
    for (size_t i = 0; i <= cuts.size() && at < stream.size(); ++i) {
        size_t len = i < cuts.size() ? cuts[i] : stream.size() - at;
        Bytes chunk(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + len));
        at += len;
        // The packet is deciphered in place before its commands are read. It is recorded before
        // the stop test, so with stopAfter 2 the second packet is still seen and is the one
        // refused.
        result = r.feed(chunk.data(), static_cast<int>(chunk.size()), [&](unsigned char* p, int size) {
            kelp::net::decipherPacket(p, size);
            seen.push_back({QPCipher::getMainCommand(p, 0), QPCipher::getSubConmmand(p, 0), Bytes(p + 8, p + size)});
            return stopAfter < 0 || static_cast<int>(seen.size()) < stopAfter;
        });
        if (result != PacketReassembler::Result::Complete) break;
    }
    return result;
}

}  // namespace

TEST(PacketReassembler, DeliversWholePacketsWhateverTheChunkBorders) {
    const Bytes stream = nettest::concat({nettest::packet(3, 104, 8, 10), nettest::packet(400, 1),
                                          nettest::packet(1, 100, 300, 7)});
    // The packets are 16, 8 and 308 bytes long. The cuts 3, 10, 7 therefore end at offsets 3, 13
    // and 20: in the first header, in the first payload and in the second header.
    const std::vector<std::vector<size_t>> splits = {
        {},                 // all in one chunk
        {1, 1, 1, 1},       // the first size field byte by byte
        {3, 10, 7},         // borders inside headers and payloads
        {16, 8},            // exactly on packet borders
    };
    for (const auto& cuts : splits) {
        PacketReassembler r;
        std::vector<Seen> seen;
        EXPECT_EQ(feedInChunks(r, stream, cuts, seen), PacketReassembler::Result::Complete);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].main, 3);
        EXPECT_EQ(seen[0].payload, (Bytes{10, 11, 12, 13, 14, 15, 16, 17}));
        EXPECT_EQ(seen[1].main, 400);
        EXPECT_TRUE(seen[1].payload.empty());
        EXPECT_EQ(seen[2].payload.size(), 300u);
        // The payload bytes wrap at 256: 7 + 299 = 306 is stored as 50.
        EXPECT_EQ(seen[2].payload[299], static_cast<unsigned char>(7 + 299));
        EXPECT_EQ(r.held(), 0);
    }
}

TEST(PacketReassembler, LargestPacketsBehindALeftoverNeverOverflow) {
    // A full 16 KiB chunk arriving while 16 383 bytes of the previous packet are held.
    const Bytes big1 = nettest::packet(200, 1, kelp::net::kMaxPayloadSize, 1);
    const Bytes big2 = nettest::packet(200, 2, kelp::net::kMaxPayloadSize, 2);
    const Bytes stream = nettest::concat({big1, big2});
    PacketReassembler r;
    std::vector<Seen> seen;
    // Each packet is 16376 + 8 = 16384 bytes. The first chunk stops one byte short, the second
    // brings that byte plus 16383 of the next packet, and a final chunk of one byte completes it.
    EXPECT_EQ(feedInChunks(r, stream, {16383, 16384}, seen), PacketReassembler::Result::Complete);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].payload.size(), 16376u);
    EXPECT_EQ(seen[1].sub, 2);
    EXPECT_EQ(seen[1].payload[16375], static_cast<unsigned char>(2 + 16375));
}

TEST(PacketReassembler, RefusesSizesOutsideTheLimits) {
    // The size counts the header, so 8 is the smallest that can be framed and 16384 the largest; 7
    // and 16385 are their nearest neighbours outside.
    for (unsigned bad : {0u, 4u, 7u, 16385u, 65535u}) {
        SCOPED_TRACE(bad);
        for (size_t firstCut : {size_t{0}, size_t{2}}) {  // size field whole, or split over chunks
            PacketReassembler r;
            std::vector<Seen> seen;
            Bytes stream = nettest::concat({nettest::packet(1, 1), nettest::headerWithSize(bad), Bytes(40, 0)});
            // A cut at 8 + 2 = 10 ends the first chunk after the good packet and two bytes of the
            // bad header, so its size bytes come with the second chunk.
            std::vector<size_t> cuts = firstCut ? std::vector<size_t>{8 + firstCut} : std::vector<size_t>{};
            EXPECT_EQ(feedInChunks(r, stream, cuts, seen), PacketReassembler::Result::BadSize);
            EXPECT_EQ(seen.size(), 1u) << "the packet before the bad one still arrives";
        }
    }
}

TEST(PacketReassembler, StopsWhenTheHandlerRefuses) {
    const Bytes stream = nettest::concat({nettest::packet(1, 1), nettest::packet(1, 2), nettest::packet(1, 3)});
    PacketReassembler r;
    std::vector<Seen> seen;
    // The handler refuses 1/2, and 1/3 is not handed over although it is in the same chunk.
    EXPECT_EQ(feedInChunks(r, stream, {}, seen, 2), PacketReassembler::Result::Stopped);
    EXPECT_EQ(seen.size(), 2u);
}
