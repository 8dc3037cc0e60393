/*
 * Parses three room requests and builds the room's answers as plain byte vectors, keeping no state
 * between calls. A parser first compares the size with the request's exact length and gives
 * nullopt on a mismatch, so its reads stay inside the data. A builder sizes a zeroed buffer for
 * the whole record and writes the fields in wire order, so fields it leaves out go out as zero.
 * Records ending in text grow past that fixed part with the units from utf16Units.
 */
#include "server/room/RoomWire.h"

#include "net/codec/PacketAide.h"
#include "net/codec/TextField.h"

#include <algorithm>
#include <climits>

namespace kelp::server::room {
namespace {

// A zero-filled buffer with a cursor over it. `bytes` must stay declared before `out`, because
// members are built in that order and `out` takes its data pointer. A copied Writer would still
// write into the first one's buffer.
struct Writer {
    explicit Writer(int size) : bytes(static_cast<size_t>(size)), out(bytes.data(), 0, size) {}
    Bytes bytes;
    PacketAide out;
};

// UTF-16 units of `text` up to its end or `maxUnits`, as raw bytes.
Bytes utf16Units(const std::string& text, int maxUnits) {
    Bytes field(static_cast<size_t>(maxUnits) * 2);
    net::encodeTextField(text, field.data(), maxUnits);
    // The text ends at the first unit whose two bytes are both zero, or at maxUnits. The result
    // carries no terminator, so callers add what their record needs.
    size_t units = 0;
    while (units < static_cast<size_t>(maxUnits) && (field[units * 2] | field[units * 2 + 1]) != 0) ++units;
    field.resize(units * 2);
    return field;
}

}  // namespace

// The size adds up as 16 bytes for four numbers, 66 for each text of 33 UTF-16 units and 2 for the
// kind: 150.
std::optional<RoomLogon> parseRoomLogon(const unsigned char* data, int size) {
    if (size != kLogonSize) return std::nullopt;
    PacketAide in = PacketAide::reader(data, size);
    RoomLogon r;
    r.plazaVersion = in.read4Byte();
    r.frameVersion = in.read4Byte();
    r.gameVersion = in.read4Byte();
    r.userId = in.read4Byte();
    r.password = in.readString(33);
    r.machineId = in.readString(33);
    r.kindId = static_cast<uint16_t>(in.read2Byte());
    if (!in.ok()) return std::nullopt;
    return r;
}

// Only the size is checked. The numbers are not compared with the room's tables, so 0xFFFF comes
// through as kNoTable or kNoChair and the caller has to handle it.
std::optional<Seat> parseSitDown(const unsigned char* data, int size) {
    if (size != kSitDownSize) return std::nullopt;
    PacketAide in = PacketAide::reader(data, size);
    Seat seat;
    seat.table = static_cast<uint16_t>(in.read2Byte());
    seat.chair = static_cast<uint16_t>(in.read2Byte());
    return seat;
}

std::optional<StandUp> parseStandUp(const unsigned char* data, int size) {
    if (size != kStandUpSize) return std::nullopt;
    PacketAide in = PacketAide::reader(data, size);
    StandUp s;
    s.seat.table = static_cast<uint16_t>(in.read2Byte());
    s.seat.chair = static_cast<uint16_t>(in.read2Byte());
    s.force = static_cast<uint8_t>(in.readByte());
    return s;
}

Bytes logonSuccess(uint32_t userRight, uint32_t masterRight) {
    Writer w(8);
    w.out.write4Byte(userRight);
    w.out.write4Byte(masterRight);
    return w.bytes;
}

Bytes failure(int32_t code, const std::string& message) {
    // At most 127 units, which with the terminator below makes 128. The record is only as long as
    // its text: a four-letter message gives 4 + 8 + 2 = 14 bytes.
    Bytes text = utf16Units(message, 127);
    Bytes out(4);
    PacketAide(out.data(), 0, 4).write4Byte(static_cast<uint32_t>(code));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), {0, 0});
    return out;
}

Bytes cannonTable(const std::vector<CannonLevel>& levels) {
    constexpr int kEntries = 64;
    Writer w(kEntries * 12 + 4);
    // Levels past the 64th are dropped, and the count written at the end is capped with them.
    const size_t count = std::min<size_t>(levels.size(), kEntries);
    for (size_t i = 0; i < kEntries; ++i) {
        CannonLevel level = i < count ? levels[i] : CannonLevel{};
        w.out.write4Byte(level.multiple);
        w.out.write4Byte(level.diamond);
        w.out.write4Byte(level.gold);
    }
    w.out.write4Byte(static_cast<uint32_t>(count));
    return w.bytes;
}

std::vector<CannonLevel> defaultCannonLevels() {
    const uint32_t multiples[] = {1, 2, 3, 4, 5, 10, 20, 30, 40, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    std::vector<CannonLevel> levels;
    // The first multiple is free of diamonds; the others cost half of themselves plus one, in
    // whole numbers. Multiple 5 gives 3 diamonds and 500 gold, 1000 gives 501 and 100000.
    for (uint32_t m : multiples) levels.push_back({m, m <= 1 ? 0 : m / 2 + 1, m * 100});
    return levels;
}

Bytes userEnter(const Account& a, const PlayerState& state, const std::vector<ItemStock>& items) {
    Writer w(310);
    PacketAide& o = w.out;
    o.write4Byte(a.gameId);
    o.write4Byte(a.userId);
    o.write4Byte(0);  // group
    o.write2Byte(a.faceId);
    o.write4Byte(0);  // custom face
    o.writeByte(a.gender);
    o.writeByte(0);  // member order
    o.writeByte(0);  // master order: nobody administers the development rooms
    o.write2Byte(state.seat.table);
    o.write2Byte(state.seat.chair);
    o.writeByte(state.status);
    o.write8Byte(a.gold);
    o.write8Byte(0);  // grade
    o.write8Byte(a.bank);
    o.write8Byte(a.diamond);
    o.write4Byte(0);
    o.write4Byte(a.level);
    o.write8Byte(a.experience);
    for (int i = 0; i < 7; ++i) o.write4Byte(0);  // win, lost, draw, flee, medal, experience, loveliness
    o.write4Byte(a.vipLevel);
    o.write4Byte(a.cannonType);
    for (size_t i = 0; i < kItemStockEntries; ++i) {
        if (i >= items.size()) {
            // A missing item still takes its 12 bytes, which keeps the guide stage at the end of
            // the 310.
            o.skip(12);
            continue;
        }
        o.write4Byte(items[i].itemId);
        o.write4Byte(0);  // seconds: not used by these items
        // The wire has 32 bits for a 64-bit count: 3000000000 goes out as 2147483647, a negative
        // count as 0.
        o.write4Byte(static_cast<uint32_t>(std::clamp<int64_t>(items[i].count, 0, INT32_MAX)));
    }
    o.write4Byte(0);
    o.write4Byte(a.guideStage);
    // From here the vector grows and may move its memory, so nothing more may be written through
    // `o`.
    Bytes out = std::move(w.bytes);
    Bytes nick = utf16Units(a.nickName, 32);
    if (!nick.empty()) {
        // The descriptor is the text's length in bytes, low byte first, then its type. A
        // four-letter name gives 8, 0, 10, 0 and 8 bytes of text; an empty name gets no
        // descriptor.
        out.push_back(static_cast<unsigned char>(nick.size()));
        out.push_back(static_cast<unsigned char>(nick.size() >> 8));
        out.push_back(10);  // nick name
        out.push_back(0);
        out.insert(out.end(), nick.begin(), nick.end());
    }
    out.insert(out.end(), {0, 0, 0, 0});
    return out;
}

Bytes userScore(const Account& a) {
    // The writes fill 28 of the 56 bytes; the other 28 are the seven 4-byte counters.
    Writer w(4 + 52);
    w.out.write4Byte(a.userId);
    w.out.write8Byte(a.gold);
    w.out.write8Byte(0);
    w.out.write8Byte(a.bank);
    return w.bytes;  // the seven counters stay zero
}

Bytes userStatus(uint32_t userId, const PlayerState& state, uint32_t sceneId) {
    Writer w(13);
    w.out.write4Byte(userId);
    w.out.write2Byte(state.seat.table);
    w.out.write2Byte(state.seat.chair);
    w.out.writeByte(state.status);
    w.out.write4Byte(sceneId);
    return w.bytes;
}

Bytes twoWords(uint16_t a, uint16_t b) {
    Writer w(4);
    w.out.write2Byte(a);
    w.out.write2Byte(b);
    return w.bytes;
}

Bytes playerSeat(const Account& a, Seat seat) {
    // 9 bytes of numbers and 16 UTF-16 units of name make 41. The face id has one byte here,
    // against two in userEnter.
    Writer w(41);
    w.out.write2Byte(seat.table);
    w.out.write2Byte(seat.chair);
    w.out.write4Byte(a.gameId);
    w.out.writeByte(static_cast<uint8_t>(a.faceId));
    w.out.writeString(a.nickName, 16);
    return w.bytes;
}

Bytes gameStatus(uint8_t status, bool allowLookon) {
    Writer w(2);
    w.out.writeByte(status);
    w.out.writeByte(allowLookon ? 1 : 0);
    return w.bytes;
}

}  // namespace kelp::server::room
