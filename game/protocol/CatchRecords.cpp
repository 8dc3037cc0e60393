/*
 * Translates the catching records between structs and their byte layout. Each reader hands its
 * size rule and a field-by-field lambda to readChecked, and the matching writer puts the same
 * fields in the same order into a buffer of fixed size. That order is the wire format, so a
 * changed field has to change in the reader, the writer and the declared sizes together.
 */
#include "game/protocol/CatchRecords.h"

#include "game/protocol/RecordFields.h"

namespace kelp {

using record_fields::Reader;
using record_fields::Writer;
using record_fields::readChecked;

bool ReadRecord(const void* data, int size, CMD_C_CATCH_FISH& out) {
    return readChecked(CMD_C_CATCH_FISH::kRule, data, size, [&](Reader& in) {
        out.dwBulletID = in.u32();
        for (auto& id : out.dwFishIDs) id = in.u32();
    });
}

// One bullet id and ten fish ids of 4 bytes each make the 44; empty slots are written too.
RecordBytes<44> WriteRecord(const CMD_C_CATCH_FISH& r) {
    Writer<44> w;
    w.u32(r.dwBulletID);
    for (auto id : r.dwFishIDs) w.u32(id);
    return w.done();
}

// Fields are read one by one because lCoinsWon starts at byte 4, where a compiler may pad the
// struct in memory.
bool ReadRecord(const void* data, int size, CMD_S_CATCH_FISH& out) {
    return readChecked(CMD_S_CATCH_FISH::kRule, data, size, [&](Reader& in) {
        out.dwChairID = in.u32();
        out.lCoinsWon = in.i64();
        out.dwFishID = in.u32();
        in.bytes(out.cbReserved16, sizeof out.cbReserved16);
        out.fRewardFactor = in.f32();
        out.lCoins = in.i64();
        out.fPkProgress = in.f32();
        // All fifty slots are on the wire whatever nCaughtCount says, which puts the count at byte
        // 240 every time.
        for (auto& id : out.dwCaughtIDs) id = in.u32();
        out.nCaughtCount = in.i32();
        out.lDiamondsWon = in.i64();
        out.lDiamonds = in.i64();
        out.wSecondChair = in.u16();
        in.bytes(out.cbReserved262, sizeof out.cbReserved262);
        out.lSecondCoins = in.i64();
    });
}

RecordBytes<272> WriteRecord(const CMD_S_CATCH_FISH& r) {
    Writer<272> w;
    w.u32(r.dwChairID);
    w.i64(r.lCoinsWon);
    w.u32(r.dwFishID);
    w.bytes(r.cbReserved16, sizeof r.cbReserved16);
    w.f32(r.fRewardFactor);
    w.i64(r.lCoins);
    w.f32(r.fPkProgress);
    for (auto id : r.dwCaughtIDs) w.u32(id);
    w.i32(r.nCaughtCount);
    w.i64(r.lDiamondsWon);
    w.i64(r.lDiamonds);
    w.u16(r.wSecondChair);
    // These two bytes fill 262 and 263, so lSecondCoins starts at 264 and ends the record at 272.
    w.bytes(r.cbReserved262, sizeof r.cbReserved262);
    w.i64(r.lSecondCoins);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_DROP_ITEM& out) {
    return readChecked(CMD_S_DROP_ITEM::kRule, data, size, [&](Reader& in) {
        out.dwChairID = in.u32();
        out.nItemID = in.i32();
        out.nCount = in.i32();
        in.bytes(out.cbReserved, sizeof out.cbReserved);
        out.dwFishID = in.u32();
    });
}

// Reserved bytes are copied as well, so a record that is read and written again keeps them.
RecordBytes<20> WriteRecord(const CMD_S_DROP_ITEM& r) {
    Writer<20> w;
    w.u32(r.dwChairID);
    w.i32(r.nItemID);
    w.i32(r.nCount);
    w.bytes(r.cbReserved, sizeof r.cbReserved);
    w.u32(r.dwFishID);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_USER_LEVEL_UP& out) {
    return readChecked(CMD_S_USER_LEVEL_UP::kRule, data, size, [&](Reader& in) {
        out.nLevel = in.i32();
        out.nCoins = in.i32();
        out.nDiamonds = in.i32();
    });
}

RecordBytes<12> WriteRecord(const CMD_S_USER_LEVEL_UP& r) {
    Writer<12> w;
    w.i32(r.nLevel);
    w.i32(r.nCoins);
    w.i32(r.nDiamonds);
    return w.done();
}

}  // namespace kelp
