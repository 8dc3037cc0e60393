// The room's wire records: the user-enter record with its text descriptors, and the readers'
// size rules.
#include "RoomTestSupport.h"

using namespace roomtest;

namespace {

// The tests build wire records by hand, or damage ones made by the writers, and check what the
// readers accept. A text descriptor is a 4-byte header, the body length in bytes and then a type,
// both low byte first, followed by UTF-16 text. descriptor() writes the length it is given without
// comparing it to the body, which lets a test declare 200 bytes over a body of 8. fixedPart()
// supplies the part before the descriptors, so a test can attach a tail of its own.
Bytes descriptor(uint16_t length, uint16_t type, const Bytes& body) {
    Bytes out{static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
              static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The writer's own descriptors are cut off here, leaving the fixed-size start of the record.
Bytes fixedPart(const tagUserInfo& info) {
    Bytes all = room::writeUserEnter(info);
    return Bytes(all.begin(), all.begin() + room::kUserInfoWireSize);
}

// This works for ASCII alone: each character becomes its own byte and a zero high byte, so "abc"
// takes 6 bytes.
Bytes utf16(const std::string& ascii) {
    Bytes out;
    for (char c : ascii) out.insert(out.end(), {static_cast<unsigned char>(c), 0});
    return out;
}

}  // namespace

TEST(RoomRecords, UserEnterCarriesEveryFieldAndTheTexts) {
    tagUserInfo info = user(7, "海星");
    info.wFaceID = 3;
    info.cbMasterOrder = 2;
    info.lDiamond = -5;
    // The value needs more than 16 bits, so a field cut to two bytes would come back as 4. The
    // negative diamond count likewise shows a lost sign.
    info.dwCannonType = 0x10004;
    info.items[15] = {1004, 9, 3};
    info.dwNextGuideId = 12;
    copyBoundedText(info.szUnderWrite, 32, "hello");
    tagUserInfo back;
    Bytes wire = room::writeUserEnter(info);
    ASSERT_TRUE(room::readUserEnter(wire.data(), static_cast<int>(wire.size()), back));
    // The comparison spans the whole structure, so a set field that either side forgets makes it
    // fail.
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
}

TEST(RoomRecords, UserEnterReadsDescriptorsOnlyAsFarAsTheRecordGoes) {
    const tagUserInfo info = user(7, "");
    struct Case {
        const char* what;
        Bytes tail;
        const char* nick;
        const char* underWrite;
    } cases[] = {
        {"no end mark", descriptor(6, 10, utf16("abc")), "abc", ""},
        {"length past the end", descriptor(200, 10, utf16("abcd")), "abcd", ""},
        {"odd byte left over", descriptor(7, 10, Bytes{'x', 0, 'y', 0, 'z', 0, 'q'}), "xyz", ""},
        {"unknown type skipped", descriptor(4, 99, utf16("zz")), "", ""},
        {"end mark stops", [] {
             Bytes b = descriptor(0, 0, {});
             Bytes n = descriptor(4, 12, utf16("no"));
             b.insert(b.end(), n.begin(), n.end());
             return b;
         }(), "", ""},
        {"header cut short", Bytes{6, 0, 10}, "", ""},
        {"long nick bounded", descriptor(80, 10, utf16(std::string(40, 'n'))), "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", ""},
    };
    for (const auto& c : cases) {
        // The fixed part comes from a user without a nickname, so a name found afterwards can have
        // come from the tail alone.
        Bytes wire = fixedPart(info);
        wire.insert(wire.end(), c.tail.begin(), c.tail.end());
        tagUserInfo back;
        ASSERT_TRUE(room::readUserEnter(wire.data(), static_cast<int>(wire.size()), back)) << c.what;
        EXPECT_STREQ(back.szNickName, c.nick) << c.what;
        EXPECT_STREQ(back.szUnderWrite, c.underWrite) << c.what;
        // A damaged tail must not cost the fixed fields, which are read before it.
        EXPECT_EQ(back.dwUserID, 7u) << c.what;
    }
}

TEST(RoomRecords, ReadersRefuseRecordsOfTheWrongSize) {
    tagUserInfo info;
    Bytes enter = fixedPart(user(1, ""));
    EXPECT_FALSE(room::readUserEnter(enter.data(), room::kUserInfoWireSize - 1, info));

    std::vector<room::CannonEntry> cannons;
    Bytes table = room::writeCannonTable({{1, 0, 100}});
    // The cannon table has one valid size, 772 bytes, so one byte less and one byte more are both
    // refused.
    EXPECT_FALSE(room::readCannonTable(table.data(), 771, cannons));
    Bytes longer = table;
    longer.push_back(0);
    EXPECT_FALSE(room::readCannonTable(longer.data(), 773, cannons));

    int32_t code = 0;
    std::string message;
    Bytes failure = room::writeFailure(5, "no");
    // Three bytes cannot hold the 4-byte code that comes before the message.
    EXPECT_FALSE(room::readFailure(failure.data(), 3, code, message));
    ASSERT_TRUE(room::readFailure(failure.data(), static_cast<int>(failure.size()), code, message));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(message, "no");
}

TEST(RoomRecords, CannonCountBeyondTheTableNamesOnlyItsEntries) {
    Bytes table = room::writeCannonTable({{1, 0, 100}, {5, 2, 500}});
    // The count byte follows 64 entries of 12 bytes, 64 * 12 = 768. The reader must stop at 64
    // whatever the count says, or it would run past the record.
    table[768] = 0xFF;  // count 255
    std::vector<room::CannonEntry> cannons;
    ASSERT_TRUE(room::readCannonTable(table.data(), static_cast<int>(table.size()), cannons));
    EXPECT_EQ(cannons.size(), 64u);
    EXPECT_EQ(cannons[1].lv, 5u);
}

TEST(RoomRecords, BoundedTextNeverEndsInsideACharacter) {
    char field[8];
    copyBoundedText(field, sizeof field, "ab海星鱼");  // 2 + 3 + 3 + 3 bytes
    // "ab海" takes 5 bytes. The next character would bring it to 8 and leave no room for the
    // terminator, so it is dropped whole.
    EXPECT_STREQ(field, "ab海");
}
