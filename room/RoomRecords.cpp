/*
 * Converts the room's wire records to and from structs. Each reader wraps the bytes in a
 * PacketAide and takes the fields in wire order, and its writer puts them back in the same order,
 * so the two must be changed together. Most records have a fixed size that the reader checks
 * exactly; the user record, the logon answer, the game status and the messages may be longer. Some
 * readers fill their output before the final ok() check, so callers should use it only after true.
 * Texts are UTF-16 on the wire and UTF-8 in the structs.
 */
#include "room/RoomRecords.h"

#include "net/codec/PacketAide.h"
#include "net/codec/TextField.h"
#include "plaza/PlazaRecords.h"

#include <algorithm>
#include <cstring>

// Zeroes the whole struct, then marks the seat as invalid, because a zeroed record would name
// table 0 and chair 0.
tagUserInfo emptyUserInfo() {
    tagUserInfo info;
    std::memset(&info, 0, sizeof info);
    info.wTableID = INVALID_TABLE;
    info.wChairID = INVALID_CHAIR;
    return info;
}

// Copies the score fields out by value, so the result stays as it was when the user record changes
// later.
tagUserScore scoreOf(const tagUserInfo& info) {
    tagUserScore score;
    score.lScore = info.lScore;
    score.lGrade = info.lGrade;
    score.lInsure = info.lInsure;
    score.dwWinCount = info.dwWinCount;
    score.dwLostCount = info.dwLostCount;
    score.dwDrawCount = info.dwDrawCount;
    score.dwFleeCount = info.dwFleeCount;
    score.dwUserMedal = info.dwUserMedal;
    score.dwExperience = info.dwExperience;
    score.lLoveLiness = info.lLoveLiness;
    return score;
}

// Fills the whole field and always terminates it, cutting the text at a character boundary. Eleven
// three-byte characters (33 bytes) in a field of 32: the length starts at 31, byte 31 is a
// continuation byte, byte 30 starts a character, so 30 bytes or ten characters are kept.
void copyBoundedText(char* field, int fieldSize, const std::string& text) {
    if (fieldSize <= 0) return;
    size_t length = std::min(text.size(), static_cast<size_t>(fieldSize - 1));
    // Never end inside a UTF-8 sequence: back up over continuation bytes.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(field, text.data(), length);
    // Zeroing the rest supplies the terminator and removes whatever a longer earlier text left
    // behind.
    std::memset(field + length, 0, static_cast<size_t>(fieldSize) - length);
}

namespace room {
namespace {

using Bytes = std::vector<unsigned char>;

// A writer over a zeroed buffer of exactly `size` bytes.
struct Writer {
    explicit Writer(int size) : bytes(static_cast<size_t>(size)), aide(bytes.data(), 0, size) {}
    // Moves the buffer out, so the writer must not be used afterwards.
    Bytes done() { return std::move(bytes); }
    // Must stay declared before aide: members are initialised in declaration order, and aide takes
    // its pointer from this buffer.
    Bytes bytes;
    PacketAide aide;
};

}  // namespace

// Four u32 values, two texts of 33 units and a u16 take 16 + 132 + 2 = 150 bytes.
Bytes writeLogon(const LogonRecord& r) {
    Writer w(kLogonRecordSize);
    w.aide.write4Byte(r.plazaVersion);
    w.aide.write4Byte(r.frameVersion);
    w.aide.write4Byte(r.gameVersion);
    w.aide.write4Byte(r.userId);
    w.aide.writeString(r.password, 33);
    w.aide.writeString(r.machineId, 33);
    w.aide.write2Byte(r.kindId);
    return w.done();
}

bool readLogon(const void* data, int size, LogonRecord& out) {
    if (size != kLogonRecordSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.plazaVersion = in.read4Byte();
    out.frameVersion = in.read4Byte();
    out.gameVersion = in.read4Byte();
    out.userId = in.read4Byte();
    out.password = in.readString(33);
    out.machineId = in.readString(33);
    out.kindId = static_cast<uint16_t>(in.read2Byte());
    return in.ok();
}

bool readUserEnter(const void* data, int size, tagUserInfo& out) {
    // Only a lower bound, because a variable list of texts may follow the fixed part.
    if (size < kUserInfoWireSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    // Everything is read into a local copy, so a record that is refused leaves the caller's struct
    // untouched.
    tagUserInfo info = emptyUserInfo();
    info.dwGameID = in.read4Byte();
    info.dwUserID = in.read4Byte();
    info.dwGroupID = in.read4Byte();
    info.wFaceID = static_cast<uint16_t>(in.read2Byte());
    info.dwCustomID = in.read4Byte();
    info.cbGender = static_cast<uint8_t>(in.readByte());
    info.cbMemberOrder = static_cast<uint8_t>(in.readByte());
    info.cbMasterOrder = static_cast<uint8_t>(in.readByte());
    info.wTableID = static_cast<uint16_t>(in.read2Byte());
    info.wChairID = static_cast<uint16_t>(in.read2Byte());
    info.cbUserStatus = static_cast<uint8_t>(in.readByte());
    info.lScore = in.read8Byte();
    info.lGrade = in.read8Byte();
    info.lInsure = in.read8Byte();
    info.lDiamond = in.read8Byte();
    info.dwUnnamed = in.read4Byte();
    info.dwLevel = in.read4Byte();
    info.lLevelExp = in.read8Byte();
    info.dwWinCount = in.read4Byte();
    info.dwLostCount = in.read4Byte();
    info.dwDrawCount = in.read4Byte();
    info.dwFleeCount = in.read4Byte();
    info.dwUserMedal = in.read4Byte();
    info.dwExperience = in.read4Byte();
    info.lLoveLiness = in.read4Byte();
    info.dwVipState = in.read4Byte();
    info.dwCannonType = in.read4Byte();
    for (auto& item : info.items) {
        item.dwItemID = in.read4Byte();
        item.dwSecond = in.read4Byte();
        item.lCount = static_cast<int32_t>(in.read4Byte());
    }
    info.dwItemCount = in.read4Byte();
    info.dwNextGuideId = in.read4Byte();
    // Covers the fixed part only; the text list below does its own bounds checks.
    if (!in.ok()) return false;

    const auto* bytes = static_cast<const unsigned char*>(data);
    // The texts start where the fixed part ended.
    int position = in.getPosition();
    // Each entry is a u16 length in bytes, a u16 type and the text, low bytes first. A name of
    // three Latin letters has length 6 and moves the position on by 4 + 6 = 10. Fewer than four
    // bytes at the end cannot hold a header and are ignored.
    while (size - position >= 4) {
        int length = bytes[position] | (bytes[position + 1] << 8);
        int type = bytes[position + 2] | (bytes[position + 3] << 8);
        position += 4;
        if (type == DTP_NULL) break;
        // A length running past the record is cut at its end.
        int available = std::min(length, size - position);
        // The decoder counts in units of two bytes, so the last byte of an odd length is not
        // decoded.
        std::string text = kelp::net::decodeTextField(bytes + position, available / 2);
        switch (type) {
            case DTP_NICK_NAME: copyBoundedText(info.szNickName, 32, text); break;
            case DTP_GROUP_NAME: copyBoundedText(info.szGroupName, 32, text); break;
            case DTP_UNDER_WRITE: copyBoundedText(info.szUnderWrite, 32, text); break;
            // Unknown types are skipped by their length, so new ones do not disturb the texts
            // after them.
            default: break;
        }
        // Advancing by the cut length keeps the position from passing the end of the record.
        position += available;
    }
    out = info;
    return true;
}

// Mirror of readUserEnter: the fixed part in the same field order, then the non-empty texts and a
// closing header.
Bytes writeUserEnter(const tagUserInfo& info) {
    // The length is bounded by the field, so a name that fills all 32 bytes without a terminator
    // is not read past its end.
    auto text = [](const char* field) { return std::string(field, strnlen(field, 32)); };
    const std::string texts[3] = {text(info.szNickName), text(info.szGroupName), text(info.szUnderWrite)};
    const uint16_t types[3] = {DTP_NICK_NAME, DTP_GROUP_NAME, DTP_UNDER_WRITE};
    Bytes out(kUserInfoWireSize);
    PacketAide w(out.data(), 0, kUserInfoWireSize);
    w.write4Byte(info.dwGameID);
    w.write4Byte(info.dwUserID);
    w.write4Byte(info.dwGroupID);
    w.write2Byte(info.wFaceID);
    w.write4Byte(info.dwCustomID);
    w.writeByte(info.cbGender);
    w.writeByte(info.cbMemberOrder);
    w.writeByte(info.cbMasterOrder);
    w.write2Byte(info.wTableID);
    w.write2Byte(info.wChairID);
    w.writeByte(info.cbUserStatus);
    w.write8Byte(info.lScore);
    w.write8Byte(info.lGrade);
    w.write8Byte(info.lInsure);
    w.write8Byte(info.lDiamond);
    w.write4Byte(info.dwUnnamed);
    w.write4Byte(info.dwLevel);
    w.write8Byte(info.lLevelExp);
    w.write4Byte(info.dwWinCount);
    w.write4Byte(info.dwLostCount);
    w.write4Byte(info.dwDrawCount);
    w.write4Byte(info.dwFleeCount);
    w.write4Byte(info.dwUserMedal);
    w.write4Byte(info.dwExperience);
    w.write4Byte(info.lLoveLiness);
    w.write4Byte(info.dwVipState);
    w.write4Byte(info.dwCannonType);
    for (const auto& item : info.items) {
        w.write4Byte(item.dwItemID);
        w.write4Byte(item.dwSecond);
        w.write4Byte(static_cast<uint32_t>(item.lCount));
    }
    w.write4Byte(info.dwItemCount);
    w.write4Byte(info.dwNextGuideId);
    // The fixed part has to be complete by now, because appending may move the buffer that w
    // points into.
    for (int i = 0; i < 3; ++i) {
        // An omitted text comes back as an empty field, since the reader starts from a zeroed
        // record.
        if (texts[i].empty()) continue;
        // UTF-16 units of the text: encode into a generous field, then keep the used units.
        std::vector<unsigned char> field(texts[i].size() * 2 + 2);
        // A UTF-8 text never needs more UTF-16 units than it has bytes, so one unit per byte plus
        // a terminator is enough. One three-byte character gets an 8-byte field and uses 2 bytes
        // of it.
        kelp::net::encodeTextField(texts[i], field.data(), static_cast<int>(texts[i].size()) + 1);
        // Counts the units before the first zero unit; the terminator itself is not sent.
        size_t units = 0;
        while (units * 2 + 1 < field.size() && (field[units * 2] | field[units * 2 + 1]) != 0) ++units;
        size_t bytes = units * 2;
        out.push_back(static_cast<unsigned char>(bytes));
        out.push_back(static_cast<unsigned char>(bytes >> 8));
        out.push_back(static_cast<unsigned char>(types[i]));
        out.push_back(static_cast<unsigned char>(types[i] >> 8));
        out.insert(out.end(), field.begin(), field.begin() + static_cast<long>(bytes));
    }
    // A header with length 0 and type 0 closes the list. Nothing follows it, so the reader's loop
    // ends here.
    out.insert(out.end(), {0, 0, 0, 0});
    return out;
}

// The user id, three 8-byte amounts and seven u32 values take 4 + 24 + 28 = 56 bytes.
bool readUserScore(const void* data, int size, uint32_t& userId, tagUserScore& score) {
    if (size != kUserScoreRecordSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    userId = in.read4Byte();
    score.lScore = in.read8Byte();
    score.lGrade = in.read8Byte();
    score.lInsure = in.read8Byte();
    score.dwWinCount = in.read4Byte();
    score.dwLostCount = in.read4Byte();
    score.dwDrawCount = in.read4Byte();
    score.dwFleeCount = in.read4Byte();
    score.dwUserMedal = in.read4Byte();
    score.dwExperience = in.read4Byte();
    score.lLoveLiness = in.read4Byte();
    return in.ok();
}

// Must keep the field order of readUserScore, as the record carries no tags to tell its fields
// apart.
Bytes writeUserScore(uint32_t userId, const tagUserScore& s) {
    Writer w(kUserScoreRecordSize);
    w.aide.write4Byte(userId);
    w.aide.write8Byte(s.lScore);
    w.aide.write8Byte(s.lGrade);
    w.aide.write8Byte(s.lInsure);
    w.aide.write4Byte(s.dwWinCount);
    w.aide.write4Byte(s.dwLostCount);
    w.aide.write4Byte(s.dwDrawCount);
    w.aide.write4Byte(s.dwFleeCount);
    w.aide.write4Byte(s.dwUserMedal);
    w.aide.write4Byte(s.dwExperience);
    w.aide.write4Byte(s.lLoveLiness);
    return w.done();
}

// The fields take 4 + 2 + 2 + 1 + 4 = 13 bytes. The single status byte puts the scene id at an odd
// offset, so the fields are read one by one.
bool readUserStatus(const void* data, int size, UserStatusRecord& out) {
    if (size != kUserStatusRecordSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.userId = in.read4Byte();
    out.status.wTableID = static_cast<uint16_t>(in.read2Byte());
    out.status.wChairID = static_cast<uint16_t>(in.read2Byte());
    out.status.cbUserStatus = static_cast<uint8_t>(in.readByte());
    out.sceneId = in.read4Byte();
    return in.ok();
}

Bytes writeUserStatus(const UserStatusRecord& r) {
    Writer w(kUserStatusRecordSize);
    w.aide.write4Byte(r.userId);
    w.aide.write2Byte(r.status.wTableID);
    w.aide.write2Byte(r.status.wChairID);
    w.aide.writeByte(r.status.cbUserStatus);
    w.aide.write4Byte(r.sceneId);
    return w.done();
}

// Needs the first eight bytes and accepts a longer record. Both outputs are written only after
// both values were read.
bool readLogonSuccess(const void* data, int size, uint32_t& userRight, uint32_t& masterRight) {
    PacketAide in = PacketAide::reader(data, size);
    const uint32_t first = in.read4Byte();
    const uint32_t second = in.read4Byte();
    if (!in.ok()) return false;
    userRight = first;
    masterRight = second;
    return true;
}

// The plaza's refusal record has the same layout.
bool readFailure(const void* data, int size, int32_t& code, std::string& text) {
    return kelp::plaza::readFailureRecord(data, size, code, text);
}

Bytes writeFailure(int32_t code, const std::string& text) {
    // Enough units for any UTF-8 text of this length, then cut to the used ones.
    int units = static_cast<int>(text.size()) + 1;
    // Four bytes for the code, then two for each unit.
    Bytes out(static_cast<size_t>(4 + units * 2));
    PacketAide w(out.data(), 0, static_cast<int>(out.size()));
    w.write4Byte(static_cast<uint32_t>(code));
    w.writeString(text, units);
    // Walks back over zero units to the end of the text; the bound of 6 keeps it out of the code's
    // four bytes. For one three-byte character the buffer has 12 bytes, end stops at 6 and the
    // record becomes 8 bytes long. An empty text stops at 4 and gives 6 bytes.
    size_t end = out.size();
    while (end >= 6 && out[end - 1] == 0 && out[end - 2] == 0) end -= 2;
    out.resize(end + 2);  // one terminating unit
    return out;
}

// The fields take 2 + 2 + 4 + 1 bytes, and the 16-unit name adds 32, which makes 41.
bool readPlayerSeat(const void* data, int size, PlayerSeatRecord& out) {
    if (size != kPlayerSeatRecordSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.tableId = static_cast<uint16_t>(in.read2Byte());
    out.chairId = static_cast<uint16_t>(in.read2Byte());
    out.gameId = in.read4Byte();
    out.faceId = static_cast<uint8_t>(in.readByte());
    out.nickName = in.readString(16);
    return in.ok();
}

Bytes writePlayerSeat(const PlayerSeatRecord& r) {
    Writer w(kPlayerSeatRecordSize);
    w.aide.write2Byte(r.tableId);
    w.aide.write2Byte(r.chairId);
    w.aide.write4Byte(r.gameId);
    w.aide.writeByte(r.faceId);
    w.aide.writeString(r.nickName, 16);
    return w.done();
}

playerInfo_t toPlayerInfo(const PlayerSeatRecord& r) {
    // Value-initialised, so fields that the seat record does not carry are zero.
    playerInfo_t info{};
    info.wChairID = r.chairId;
    info.wTableID = r.tableId;
    info.wFaceID = r.faceId;
    // A name can be longer in UTF-8 than on the wire: fifteen three-byte characters are 45 bytes,
    // of which the field keeps the first ten characters.
    copyBoundedText(info.szNickName, 32, r.nickName);
    info.dwGameID = r.gameId;
    return info;
}

bool readTwoWords(const void* data, int size, uint16_t& a, uint16_t& b) {
    // Exactly two u16 values; a longer record is refused as well.
    if (size != 4) return false;
    PacketAide in = PacketAide::reader(data, size);
    a = static_cast<uint16_t>(in.read2Byte());
    b = static_cast<uint16_t>(in.read2Byte());
    return in.ok();
}

Bytes writeTwoWords(uint16_t a, uint16_t b) {
    Writer w(4);
    w.aide.write2Byte(a);
    w.aide.write2Byte(b);
    return w.done();
}

// Table, chair and the force byte make five bytes.
bool readStandUp(const void* data, int size, uint16_t& table, uint16_t& chair, uint8_t& force) {
    if (size != kStandUpRecordSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    table = static_cast<uint16_t>(in.read2Byte());
    chair = static_cast<uint16_t>(in.read2Byte());
    force = static_cast<uint8_t>(in.readByte());
    return in.ok();
}

Bytes writeStandUp(uint16_t table, uint16_t chair, uint8_t force) {
    Writer w(kStandUpRecordSize);
    w.aide.write2Byte(table);
    w.aide.write2Byte(chair);
    w.aide.writeByte(force);
    return w.done();
}

// The record has a fixed size whatever the count is: 64 entries of 12 bytes and the u32 count, 772
// bytes in all.
bool readCannonTable(const void* data, int size, std::vector<CannonEntry>& out) {
    if (size != kCannonTableSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    CannonEntry entries[kCannonTableEntries];
    for (auto& e : entries) {
        e.lv = in.read4Byte();
        e.diamond = in.read4Byte();
        e.gold = in.read4Byte();
    }
    // The count comes after the entries, so all of them are read before it is known how many are
    // in use.
    uint32_t count = in.read4Byte();
    if (!in.ok()) return false;
    // The table holds 64 entries; a larger count cannot name more.
    count = std::min<uint32_t>(count, kCannonTableEntries);
    // Replaces the old content only after a full read; a count of 0 leaves the list empty.
    out.assign(entries, entries + count);
    return true;
}

Bytes writeCannonTable(const std::vector<CannonEntry>& entries) {
    Writer w(kCannonTableSize);
    // Entries beyond the 64th are dropped, and the count written at the end is the reduced one.
    size_t count = std::min<size_t>(entries.size(), kCannonTableEntries);
    for (size_t i = 0; i < kCannonTableEntries; ++i) {
        // Unused places are filled with blank entries, which keeps the count at its fixed offset.
        CannonEntry e = i < count ? entries[i] : CannonEntry{};
        w.aide.write4Byte(e.lv);
        w.aide.write4Byte(e.diamond);
        w.aide.write4Byte(e.gold);
    }
    w.aide.write4Byte(static_cast<uint32_t>(count));
    return w.done();
}

// One byte and two u32 values, nine bytes in the order readGameOption expects.
Bytes writeGameOption(const GameOptionRecord& r) {
    Writer w(kGameOptionRecordSize);
    w.aide.writeByte(r.allowLookon);
    w.aide.write4Byte(r.frameVersion);
    w.aide.write4Byte(r.gameVersion);
    return w.done();
}

bool readGameOption(const void* data, int size, GameOptionRecord& out) {
    if (size != kGameOptionRecordSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.allowLookon = static_cast<uint8_t>(in.readByte());
    out.frameVersion = in.read4Byte();
    out.gameVersion = in.read4Byte();
    return in.ok();
}

Bytes writeLookonConfig(const LookonConfigRecord& r) {
    Writer w(kLookonConfigRecordSize);
    w.aide.write4Byte(r.userId);
    w.aide.writeByte(r.allow);
    return w.done();
}

// Accepts exactly five bytes, the u32 user id and the allow byte.
bool readLookonConfig(const void* data, int size, LookonConfigRecord& out) {
    if (size != kLookonConfigRecordSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    out.userId = in.read4Byte();
    out.allow = static_cast<uint8_t>(in.readByte());
    return in.ok();
}

// Takes the first two bytes and ignores anything after them. With fewer than two the output keeps
// its old values.
bool readGameStatus(const void* data, int size, GameStatusRecord& out) {
    PacketAide in = PacketAide::reader(data, size);
    const uint8_t status = static_cast<uint8_t>(in.readByte());
    const uint8_t lookon = static_cast<uint8_t>(in.readByte());
    if (!in.ok()) return false;
    out.gameStatus = status;
    out.allowLookon = lookon;
    return true;
}

// Three u16 values form a six-byte header, and the text takes up what follows.
bool readActionMessage(const void* data, int size, ActionMessageRecord& out) {
    PacketAide in = PacketAide::reader(data, size);
    ActionMessageRecord record;
    record.flags = static_cast<uint16_t>(in.read2Byte());
    record.length = static_cast<uint16_t>(in.read2Byte());
    record.unused = static_cast<uint16_t>(in.read2Byte());
    if (!in.ok()) return false;
    // The stated length is trusted only as far as bytes remain: a length of 10 with 12 bytes left
    // reads 6 units. An odd last byte is dropped by the division.
    const int units = std::min(in.remaining() / 2, static_cast<int>(record.length));
    record.text = in.readString(units);
    // The output changes only here, so a record with a short header leaves it as it was.
    out = std::move(record);
    return true;
}

}  // namespace room
