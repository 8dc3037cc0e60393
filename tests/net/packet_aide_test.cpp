// PacketAide: little-endian fields, fixed UTF-16LE text fields, and the bounded mode that refuses
// a short record instead of reading past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/codec/PacketAide.h"
#include "net_test_util.h"


TEST(PacketAide, BuildsTheRoomLogonRecordOfTheSharedVectors) {
    // Plaza, frame and game versions, the user id, the password text as string[33], the machine id
    // as string[33] and the game kind: the payload of the independently made room logon vector.
    nettest::Bytes expected;
    // The plain bytes begin with the 8-byte packet header, which is cut off to leave the payload.
    // If no vector has this name, expected stays empty and the size assertion below ends the test
    // before anything is compared.
    for (const auto& v : nettest::loadCodecVectors())
        if (v.name.rfind("room logon", 0) == 0) expected.assign(v.plain.begin() + 8, v.plain.end());
    // Three versions and the user id take 16 bytes, each 33-unit text field takes 66 and the kind
    // takes 2: 16 + 66 + 66 + 2 = 150.
    ASSERT_EQ(expected.size(), 150u);
    unsigned char buffer[16376] = {};
    PacketAide out(buffer, 0);
    out.write4Byte(0x06060003);
    out.write4Byte(0x06060003);
    out.write4Byte(0x06060003);
    out.write4Byte(1001);
    out.writeString("a1b2c3", 33);
    out.writeString("0123456789abcdef0123456789abcdef", 33);
    out.write2Byte(890);
    ASSERT_EQ(out.getPosition(), static_cast<int>(expected.size()));
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + expected.size()), expected);

    PacketAide in = PacketAide::reader(expected.data(), static_cast<int>(expected.size()));
    // Skips the three 4-byte versions, so the next read is the user id.
    in.skip(12);
    EXPECT_EQ(in.read4Byte(), 1001u);
    EXPECT_EQ(in.readString(33), "a1b2c3");
    EXPECT_EQ(in.readString(33), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(in.read2Byte(), 890u);
    EXPECT_TRUE(in.ok());
    // Zero bytes left means the field widths add up to exactly the whole record.
    EXPECT_EQ(in.remaining(), 0);
}

TEST(PacketAide, RoundTripsEveryWidthLittleEndian) {
    unsigned char buffer[64] = {};
    PacketAide out(buffer, 0, sizeof buffer);
    const unsigned words[3] = {1, 0x80000000u, 0xFFFFFFFFu};
    out.writeByte(0x1FF);  // only the low byte
    out.write2Byte(0xABCD);
    out.write4Byte(0x01020304);
    out.write8Byte(-2);
    out.writeFloat(0.5f);
    out.write4Bytes(words, 3);
    // The fields are packed without padding: the byte sits at 0, the 2-byte value at 1 and the
    // 4-byte value at 3. Low byte first puts 0xCD at 1 and 0x04 at 3.
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0xCD);
    EXPECT_EQ(buffer[3], 0x04);
    EXPECT_TRUE(out.ok());

    // The reader is limited to the 1 + 2 + 4 + 8 + 4 + 12 = 31 bytes written, so ok() at the end
    // also shows that no read took more than its matching write.
    PacketAide in = PacketAide::reader(buffer, out.getPosition());
    EXPECT_EQ(in.readByte(), 0xFFu);
    EXPECT_EQ(in.read2Byte(), 0xABCDu);
    EXPECT_EQ(in.read4Byte(), 0x01020304u);
    EXPECT_EQ(in.read8Byte(), -2);
    EXPECT_EQ(in.readFloat(), 0.5f);
    unsigned back[3] = {};
    in.read4Bytes(back, 3);
    EXPECT_EQ(std::memcmp(back, words, sizeof words), 0);
    EXPECT_TRUE(in.ok());
}

TEST(PacketAide, TextFieldsAreCutPaddedAndConvertedFromUtf8) {
    unsigned char field[80];
    std::memset(field, 0xAA, sizeof field);
    PacketAide(field, 0).writeString("", 33);
    // The count is in 16-bit units, so 33 covers bytes 0 to 65. The 0xAA fill tells zeros that
    // were written from bytes left alone.
    EXPECT_TRUE(std::all_of(field, field + 66, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(field[66], 0xAA) << "nothing past the field";

    // 40 characters into 32 units: the first 32, no terminator.
    const std::string forty = "0123456789012345678901234567890123456789";
    std::memset(field, 0xAA, sizeof field);
    PacketAide(field, 0).writeString(forty, 32);
    // Unit 31 starts at byte 62 and holds character 31 of the text, '1'. Byte 64 is the first one
    // after the field and must keep its fill.
    EXPECT_EQ(field[62], '1');
    EXPECT_EQ(field[64], 0xAA);
    // A field without a zero unit still reads as its full n characters.
    EXPECT_EQ(PacketAide::reader(field, 64).readString(32), forty.substr(0, 32));

    // Chinese text, as UTF-16LE units.
    PacketAide(field, 0).writeString("\xE4\xB8\xAD\xE6\x96\x87", 4);  // 中文
    // The two characters are U+4E2D and U+6587, stored low byte first as 2D 4E and 87 65. Six
    // UTF-8 bytes become two units, and the third unit is zero padding.
    EXPECT_EQ(field[0], 0x2D);
    EXPECT_EQ(field[1], 0x4E);
    EXPECT_EQ(field[2], 0x87);
    EXPECT_EQ(field[3], 0x65);
    EXPECT_EQ(field[4] | field[5], 0);
    EXPECT_EQ(PacketAide::reader(field, 8).readString(4), "\xE4\xB8\xAD\xE6\x96\x87");
}

TEST(PacketAide, BadTextBecomesReplacementCharacters) {
    // A lone surrogate from the peer and bytes that are not UTF-8 from the caller.
    const unsigned char lone[6] = {0x00, 0xD8, 'A', 0, 0, 0};
    // The bytes 00 D8 form the unit 0xD800, a high surrogate with no low one after it. It turns
    // into U+FFFD, EF BF BD in UTF-8, and the 'A' behind it survives.
    EXPECT_EQ(PacketAide::reader(lone, 6).readString(3), "\xEF\xBF\xBD" "A");
    unsigned char field[8] = {};
    // The literal is split because B is a hex digit and would otherwise become part of the \xFF
    // escape.
    PacketAide(field, 0).writeString("\xFF" "B", 4);
    EXPECT_EQ(field[0], 0xFD);
    EXPECT_EQ(field[1], 0xFF);
    EXPECT_EQ(field[2], 'B');
}

TEST(PacketAide, BoundedReaderRefusesAShortRecord) {
    const unsigned char record[6] = {1, 0, 0, 0, 2, 0};
    PacketAide in = PacketAide::reader(record, 6);
    EXPECT_EQ(in.read4Byte(), 1u);
    EXPECT_EQ(in.read4Byte(), 0u) << "two bytes left: nothing is read";
    EXPECT_FALSE(in.ok());
    // The refused read leaves the position at 4, so the two remaining bytes are not consumed.
    EXPECT_EQ(in.getPosition(), 4);

    struct Case {
        const char* what;
        int size;
        void (*read)(PacketAide&);
    };
    // Each read asks for more than the stated size or for a negative amount. Six units need 12
    // bytes of 10, and 1 << 30 words are 2^32 bytes, a product that wraps to 0 in 32-bit
    // arithmetic and would then seem to fit.
    const Case cases[] = {
        {"string past the end", 10, [](PacketAide& p) { p.readString(6); }},
        {"negative string count", 10, [](PacketAide& p) { p.readString(-1); }},
        {"huge word count", 10, [](PacketAide& p) { unsigned w; p.read4Bytes(&w, 1 << 30); }},
        {"eight bytes of seven", 7, [](PacketAide& p) { p.read8Byte(); }},
        {"negative skip", 7, [](PacketAide& p) { p.skip(-3); }},
        {"empty payload", 0, [](PacketAide& p) { p.readByte(); }},
    };
    unsigned char guard[16] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacketAide p = PacketAide::reader(guard, c.size);
        c.read(p);
        EXPECT_FALSE(p.ok());
    }
    // A null buffer has no readable bytes, whatever size is passed with it.
    EXPECT_FALSE(PacketAide::reader(nullptr, 8).require(1));

    unsigned char small[4] = {};
    PacketAide out(small, 0, 4);
    // The value -1 is all 0xFF bytes, so even a partial write would show in small[0].
    out.write8Byte(-1);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(small[0], 0) << "a write that does not fit writes nothing";
}
