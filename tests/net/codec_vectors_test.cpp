// The shared vectors: each plain packet, built and enciphered here, must match the wire bytes made
// independently on the peers' side, and must come back from the wire exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "net/codec/CipherTables.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"
#include "net_test_util.h"

// Takes each vector both ways: the packet built from its plain payload must equal the wire bytes,
// and those wire bytes, once deciphered, must give back the commands, size and payload.
TEST(CodecVectors, BuildsTheWireBytesAndDeciphersThemBack) {
    const auto vectors = nettest::loadCodecVectors();
    ASSERT_EQ(vectors.size(), 6u);
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.name);
        ASSERT_EQ(v.plain.size(), v.wire.size());
        // The payload length below is the size minus the 8-byte header, so a shorter vector would
        // make it negative.
        ASSERT_GE(v.plain.size(), 8u);

        unsigned char out[kelp::net::kMaxPacketSize];
        const int payload = static_cast<int>(v.plain.size()) - kelp::net::kHeaderSize;
        ASSERT_EQ(kelp::net::buildPacket(out, sizeof out, v.main, v.sub, v.plain.data() + 8, payload),
                  static_cast<int>(v.plain.size()));
        EXPECT_EQ(nettest::Bytes(out, out + v.plain.size()), v.wire);

        // Deciphering works in place, so it gets a copy and the vector stays intact.
        nettest::Bytes received = v.wire;
        kelp::net::decipherPacket(received.data(), static_cast<int>(received.size()));
        EXPECT_EQ(received[0], 1) << "the kind byte keeps its cipher bit";
        EXPECT_EQ(QPCipher::getPackSize(received.data(), 0), static_cast<int>(v.plain.size()));
        EXPECT_EQ(QPCipher::getMainCommand(received.data(), 0), v.main);
        EXPECT_EQ(QPCipher::getSubConmmand(received.data(), 0), v.sub);
        // The comparison starts at byte 2 because byte 0 keeps its cipher bit and byte 1 holds the
        // check code.
        EXPECT_TRUE(std::equal(received.begin() + 2, received.end(), v.plain.begin() + 2));
        // The check code makes the plaintext of bytes 4.. sum to zero.
        unsigned sum = received[1];
        for (size_t i = 4; i < received.size(); ++i) sum += received[i];
        EXPECT_EQ(sum % 256, 0u);
        EXPECT_TRUE(kelp::net::checkCodeMatches(received.data(), static_cast<int>(received.size())));
        // Flipping one bit shifts the sum by 16, which can never be 0 modulo 256.
        received.back() ^= 0x10;
        EXPECT_FALSE(kelp::net::checkCodeMatches(received.data(), static_cast<int>(received.size())));
    }
}

TEST(CodecVectors, PlaintextPacketsAndLimits) {
    // A packet without the cipher bit is read as it is.
    nettest::Bytes plain = {0, 0, 8, 0, 0x90, 0x01, 0x01, 0x00};
    kelp::net::decipherPacket(plain.data(), 8);
    EXPECT_EQ(QPCipher::getMainCommand(plain.data(), 0), 400);

    // Bytes 4.. summing to 0 mod 256 give check code 0.
    unsigned char buf[16] = {};
    // 0xFF + 0xFF + 0x02 is 512, twice 256, so nothing is left for the check code to make up.
    const unsigned char payload[4] = {0xFF, 0xFF, 0x02, 0x00};  // with main 0, sub 0
    ASSERT_EQ(kelp::net::buildPacket(buf, sizeof buf, 0, 0, payload, 4), 12);
    EXPECT_EQ(QPCipher::getCipherCode(buf, 0), 0);

    static unsigned char big[kelp::net::kMaxPacketSize + 8];
    static unsigned char data[kelp::net::kMaxPacketSize];
    EXPECT_EQ(kelp::net::buildPacket(big, sizeof big, 1, 1, data, 16376), 16384);
    EXPECT_EQ(QPCipher::getPackSize(big, 0), 16384);
    // One byte more than the limit would still fit in the buffer, so the packet limit itself
    // refuses it.
    EXPECT_EQ(kelp::net::buildPacket(big, sizeof big, 1, 1, data, 16377), -1);
    // 93 + 8 is 101, one byte more than the 100 offered.
    EXPECT_EQ(kelp::net::buildPacket(big, 100, 1, 1, data, 93), -1) << "bounded by the buffer";
}

TEST(CodecVectors, ValidationPacket) {
    unsigned char buf[kelp::net::kValidationPacketSize];
    QPCipher::tcpValidate(buf, 0);
    // The size is read before deciphering, so it must be readable in the enciphered packet.
    EXPECT_EQ(QPCipher::getPackSize(buf, 0), 136);
    kelp::net::decipherPacket(buf, 136);
    EXPECT_EQ(QPCipher::getMainCommand(buf, 0), 0);
    EXPECT_EQ(QPCipher::getSubConmmand(buf, 0), 2);
    const std::string text = kelp::net::kValidationText;
    ASSERT_EQ(text, "0530975D22823D9F55E6A7BE387B2450");
    // Each character takes two bytes, low byte first and a zero high byte, so the 32 characters
    // fill bytes 8 to 71.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(buf[8 + 2 * i], static_cast<unsigned char>(text[static_cast<size_t>(i)]));
        EXPECT_EQ(buf[9 + 2 * i], 0);
    }
}
