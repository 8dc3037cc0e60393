/*
 * Translates the configuration and setting records between structs and their byte layout. Readers
 * pass a size rule and a lambda to readChecked; writers fill a fixed-size buffer with the same
 * fields in the same order. Array lengths come from the struct declarations, so resizing an array
 * there also moves every field behind it and changes the record's size.
 */
#include "game/protocol/ConfigRecords.h"

#include "game/protocol/RecordFields.h"

namespace kelp {

using record_fields::Reader;
using record_fields::Writer;
using record_fields::readChecked;

bool ReadRecord(const void* data, int size, CMD_S_GAME_CONFIG& out) {
    return readChecked(CMD_S_GAME_CONFIG::kRule, data, size, [&](Reader& in) {
        // Decodes into a local record and assigns it in one step at the end, so out does not hold
        // a mix of old and new fields on the way.
        CMD_S_GAME_CONFIG r;
        for (auto& v : r.nCannonA) v = in.i32();
        for (auto& v : r.fCannonB) v = in.f32();
        for (auto& v : r.dwReserved60) v = in.u32();
        r.nValue90 = in.i32();
        r.nValue91 = in.i32();
        r.nValue92 = in.i32();
        r.nValue93 = in.i32();
        // Width and height alternate box by box on the wire; they are not two separate arrays.
        for (auto& box : r.fishBoxes) {
            box.nWidth = in.i32();
            box.nHeight = in.i32();
        }
        for (auto& v : r.fFishC) v = in.f32();
        for (auto& v : r.nFishMultiple) v = in.i32();
        for (auto& v : r.nFishD) v = in.i32();
        for (auto& v : r.dwReserved304) v = in.u32();
        // The numbers in these names fit positions in 32-bit words: nine words are left from here,
        // so this one starts at byte 1316 - 36 = 1280, which is 320 * 4.
        r.nValue320 = in.i32();
        r.nTreasureMapOn = in.i32();
        r.nTreasureMapSeconds = in.i32();
        r.nMinFireCoins = in.i32();
        r.nValue324 = in.i32();
        r.nAutoFireInterval = in.i32();
        r.nValue326 = in.i32();
        r.nValue327 = in.i32();
        r.dwReserved328 = in.u32();
        out = r;
    });
}

RecordBytes<1316> WriteRecord(const CMD_S_GAME_CONFIG& r) {
    Writer<1316> w;
    for (auto v : r.nCannonA) w.i32(v);
    for (auto v : r.fCannonB) w.f32(v);
    for (auto v : r.dwReserved60) w.u32(v);
    w.i32(r.nValue90);
    w.i32(r.nValue91);
    w.i32(r.nValue92);
    w.i32(r.nValue93);
    for (const auto& box : r.fishBoxes) {
        w.i32(box.nWidth);
        w.i32(box.nHeight);
    }
    for (auto v : r.fFishC) w.f32(v);
    for (auto v : r.nFishMultiple) w.i32(v);
    for (auto v : r.nFishD) w.i32(v);
    for (auto v : r.dwReserved304) w.u32(v);
    w.i32(r.nValue320);
    w.i32(r.nTreasureMapOn);
    w.i32(r.nTreasureMapSeconds);
    w.i32(r.nMinFireCoins);
    w.i32(r.nValue324);
    w.i32(r.nAutoFireInterval);
    w.i32(r.nValue326);
    w.i32(r.nValue327);
    // Word 328 starts at byte 1312 and completes the 1316; leaving out this unused-looking field
    // would make the record too short.
    w.u32(r.dwReserved328);
    return w.done();
}

// The leading u16 puts the following 4-byte fields at offsets 2, 6, 10, 14 and 18, which a plain
// struct copy would not match because of padding. Together they make 22 bytes.
bool ReadRecord(const void* data, int size, CMD_S_PLAYER_INFO& out) {
    return readChecked(CMD_S_PLAYER_INFO::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.dwReserved = in.u32();
        out.nCannonType = in.i32();
        out.nCannonMultiple = in.i32();
        out.fCannonAngle = in.f32();
        out.nCannonCount = in.i32();
    });
}

RecordBytes<22> WriteRecord(const CMD_S_PLAYER_INFO& r) {
    Writer<22> w;
    w.u16(r.wChairID);
    w.u32(r.dwReserved);
    w.i32(r.nCannonType);
    w.i32(r.nCannonMultiple);
    w.f32(r.fCannonAngle);
    w.i32(r.nCannonCount);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_BOSS_ADD_MUL& out) {
    return readChecked(CMD_S_BOSS_ADD_MUL::kRule, data, size, [&](Reader& in) { out.nBossMultiple = in.i32(); });
}

RecordBytes<4> WriteRecord(const CMD_S_BOSS_ADD_MUL& r) {
    Writer<4> w;
    w.i32(r.nBossMultiple);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_GAME_STORAGE& out) {
    return readChecked(CMD_S_GAME_STORAGE::kRule, data, size, [&](Reader& in) { out.lStorage = in.i64(); });
}

RecordBytes<8> WriteRecord(const CMD_S_GAME_STORAGE& r) {
    Writer<8> w;
    w.i64(r.lStorage);
    return w.done();
}

// The four arrays follow one another whole, each with its own element width: 4, 8, 4 and 1 bytes.
// Swapping two of them would still give 66 bytes, so a size check could not notice it.
bool ReadRecord(const void* data, int size, CMD_S_GAME_SETTING& out) {
    return readChecked(CMD_S_GAME_SETTING::kRule, data, size, [&](Reader& in) {
        out.lStorage = in.i64();
        for (auto& v : out.nSetting) v = in.i32();
        for (auto& v : out.lTableE) v = in.i64();
        for (auto& v : out.nTableF) v = in.i32();
        for (auto& v : out.cbFlags) v = in.u8();
    });
}

RecordBytes<66> WriteRecord(const CMD_S_GAME_SETTING& r) {
    Writer<66> w;
    w.i64(r.lStorage);
    for (auto v : r.nSetting) w.i32(v);
    for (auto v : r.lTableE) w.i64(v);
    for (auto v : r.nTableF) w.i32(v);
    for (auto v : r.cbFlags) w.u8(v);
    return w.done();
}

}  // namespace kelp
