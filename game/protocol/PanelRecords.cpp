/*
 * Converts the records for daily tasks, relief fund, treasure map, cannon unlock and weapon
 * purchase between structs and packed wire bytes. Readers hand readChecked a size rule and a
 * lambda that consumes the fields in wire order; writers emit the same order into a buffer whose
 * size is the sum of the field widths. Reserved fields are carried along as well, because skipping
 * one would shift the fields after it. The two records with lists always transfer the whole array,
 * whatever their count field says.
 */
#include "game/protocol/PanelRecords.h"

#include "game/protocol/RecordFields.h"

namespace kelp {

using record_fields::Reader;
using record_fields::Writer;
using record_fields::readChecked;

bool ReadRecord(const void* data, int size, CMD_S_DAILY_TASK_INFO& out) {
    return readChecked(CMD_S_DAILY_TASK_INFO::kRule, data, size, [&](Reader& in) {
        out.nTaskID = in.i32();
        out.nRewardType = in.i32();
        out.nRewardAmount = in.i32();
        out.nTargetCount = in.i32();
        // Runs over the whole array and not up to nTargetCount, because unused slots still take up
        // space on the wire. Stopping early would read nFastCompletePrice out of a target slot.
        for (auto& t : out.targets) {
            t.nFishKind = in.i32();
            t.nCaught = in.i32();
            t.nRequired = in.i32();
        }
        out.nFastCompletePrice = in.i32();
    });
}

// Four leading fields take 16 bytes and the price 4, which leaves 36 of the 56 for targets: three
// of 12 bytes each.
RecordBytes<56> WriteRecord(const CMD_S_DAILY_TASK_INFO& r) {
    Writer<56> w;
    w.i32(r.nTaskID);
    w.i32(r.nRewardType);
    w.i32(r.nRewardAmount);
    w.i32(r.nTargetCount);
    for (const auto& t : r.targets) {
        w.i32(t.nFishKind);
        w.i32(t.nCaught);
        w.i32(t.nRequired);
    }
    w.i32(r.nFastCompletePrice);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_DAILY_TASK_GAIN& out) {
    return readChecked(CMD_S_DAILY_TASK_GAIN::kRule, data, size, [&](Reader& in) {
        out.nResult = in.i32();
        // Kept as raw bytes, so a record that is read and written again comes out with the same
        // reserved content.
        in.bytes(out.cbReserved, sizeof out.cbReserved);
    });
}

// The result takes 4 of the 12 bytes and the reserved block the other 8.
RecordBytes<12> WriteRecord(const CMD_S_DAILY_TASK_GAIN& r) {
    Writer<12> w;
    w.i32(r.nResult);
    w.bytes(r.cbReserved, sizeof r.cbReserved);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_C_DAILY_TASK_GAIN& out) {
    return readChecked(CMD_C_DAILY_TASK_GAIN::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.dwKind = in.u32();
    });
}

// The chair is 2 bytes wide, so dwKind starts at offset 2 on the wire, without the alignment gap
// it has in memory.
RecordBytes<6> WriteRecord(const CMD_C_DAILY_TASK_GAIN& r) {
    Writer<6> w;
    w.u16(r.wChairID);
    w.u32(r.dwKind);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_RELIEF_FUND& out) {
    return readChecked(CMD_S_RELIEF_FUND::kRule, data, size, [&](Reader& in) {
        out.nResult = in.i32();
        // Read to move past offset 4; without it nAmount would receive these bytes.
        out.nReserved = in.i32();
        out.nAmount = in.i32();
        out.nSeconds = in.i32();
    });
}

RecordBytes<16> WriteRecord(const CMD_S_RELIEF_FUND& r) {
    Writer<16> w;
    w.i32(r.nResult);
    w.i32(r.nReserved);
    w.i32(r.nAmount);
    w.i32(r.nSeconds);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_RELIEF_FUND_RET& out) {
    return readChecked(CMD_S_RELIEF_FUND_RET::kRule, data, size, [&](Reader& in) { out.nResult = in.i32(); });
}

RecordBytes<4> WriteRecord(const CMD_S_RELIEF_FUND_RET& r) {
    Writer<4> w;
    w.i32(r.nResult);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_TREASURE_MAP_COMPLETE& out) {
    return readChecked(CMD_S_TREASURE_MAP_COMPLETE::kRule, data, size, [&](Reader& in) {
        out.wReserved = in.u16();
        out.nFirst = in.i32();
        out.nSecond = in.i32();
    });
}

// 2 + 4 + 4 gives 10 bytes, so both values sit at offsets that are not multiples of 4 (2 and 6).
RecordBytes<10> WriteRecord(const CMD_S_TREASURE_MAP_COMPLETE& r) {
    Writer<10> w;
    w.u16(r.wReserved);
    w.i32(r.nFirst);
    w.i32(r.nSecond);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_CANNON_UNLOCK& out) {
    return readChecked(CMD_S_CANNON_UNLOCK::kRule, data, size, [&](Reader& in) {
        out.nResult = in.i32();
        out.nMultiple = in.i32();
        out.nGold = in.i32();
        out.nDiamond = in.i32();
    });
}

RecordBytes<16> WriteRecord(const CMD_S_CANNON_UNLOCK& r) {
    Writer<16> w;
    w.i32(r.nResult);
    w.i32(r.nMultiple);
    w.i32(r.nGold);
    w.i32(r.nDiamond);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_USER_WEAPON_INFO& out) {
    return readChecked(CMD_S_USER_WEAPON_INFO::kRule, data, size, [&](Reader& in) {
        out.dwCount = in.u32();
        out.dwCurrentWeapon = in.u32();
        // As with the task targets, the array's length sets the number of reads. dwCount comes
        // from the wire and is only stored, so a large value cannot drive this loop past the
        // array; code that uses it as an index limit has to bound it itself.
        for (auto& w : out.weapons) {
            w.dwWeaponID = in.u32();
            w.dwPrice = in.u32();
            w.dwOwned = in.u32();
        }
    });
}

// The two leading fields take 8 bytes, and the remaining 252 hold 21 weapons of 12 bytes each.
RecordBytes<260> WriteRecord(const CMD_S_USER_WEAPON_INFO& r) {
    Writer<260> w;
    w.u32(r.dwCount);
    w.u32(r.dwCurrentWeapon);
    // Slots beyond dwCount are written too, which keeps the record at its full 260 bytes.
    for (const auto& offer : r.weapons) {
        w.u32(offer.dwWeaponID);
        w.u32(offer.dwPrice);
        w.u32(offer.dwOwned);
    }
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_BUY_WEAPON_RESULT& out) {
    return readChecked(CMD_S_BUY_WEAPON_RESULT::kRule, data, size, [&](Reader& in) {
        out.nResult = in.i32();
        out.nWeaponID = in.i32();
    });
}

RecordBytes<8> WriteRecord(const CMD_S_BUY_WEAPON_RESULT& r) {
    Writer<8> w;
    w.i32(r.nResult);
    w.i32(r.nWeaponID);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_C_BUY_WEAPON& out) {
    return readChecked(CMD_C_BUY_WEAPON::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.dwWeaponID = in.u32();
    });
}

// The same 2 + 4 layout as the daily task request, with the weapon ID at offset 2.
RecordBytes<6> WriteRecord(const CMD_C_BUY_WEAPON& r) {
    Writer<6> w;
    w.u16(r.wChairID);
    w.u32(r.dwWeaponID);
    return w.done();
}

}  // namespace kelp
