/*
 * Converts the shot, cannon and fish-lock records between structs and packed bytes. Readers run
 * their field list only after readChecked accepts the size, and writers emit the same list into a
 * buffer of the record's full size. Nothing in the bytes names a field, so the order and width of
 * the calls are the format itself, and each reader must mirror its writer. Values are carried as
 * they come; ranges and meanings are left to the callers.
 */
#include "game/protocol/ShotRecords.h"

#include "game/protocol/RecordFields.h"

namespace kelp {

using record_fields::Reader;
using record_fields::Writer;
using record_fields::readChecked;

// The angle sits at byte 2, before the bullet id at byte 6; the server's echo puts the bullet id
// first, so the two field lists can't be shared.
bool ReadRecord(const void* data, int size, CMD_C_FIRE& out) {
    return readChecked(CMD_C_FIRE::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.fAngle = in.f32();
        out.dwBulletID = in.u32();
        out.nSkillID = in.i32();
        out.nSkillParam = in.i32();
    });
}

RecordBytes<18> WriteRecord(const CMD_C_FIRE& r) {
    Writer<18> w;
    w.u16(r.wChairID);
    w.f32(r.fAngle);
    w.u32(r.dwBulletID);
    w.i32(r.nSkillID);
    w.i32(r.nSkillParam);
    return w.done();
}

// The reserved runs are named after their byte offsets, which helps check the order: 2 + 4 + 2
// puts the first at 8, the multiple and speed bring the second to 18, and the angle at 26 brings
// the third to 30.
bool ReadRecord(const void* data, int size, CMD_S_CREATE_BULLET& out) {
    return readChecked(CMD_S_CREATE_BULLET::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.dwBulletID = in.u32();
        out.wCannonType = in.u16();
        in.bytes(out.cbReserved8, sizeof out.cbReserved8);
        out.nMultiple = in.i32();
        out.fSpeed = in.f32();
        in.bytes(out.cbReserved18, sizeof out.cbReserved18);
        out.fAngle = in.f32();
        in.bytes(out.cbReserved30, sizeof out.cbReserved30);
        out.cbFly = in.u8();
        // Two single bytes surround the coins, leaving them at byte 35 and the skill id at 44;
        // reading field by field avoids any need for alignment.
        out.lCoins = in.i64();
        out.cbValid = in.u8();
        out.dwSkillID = in.u32();
        out.nSkillParam = in.i32();
    });
}

// The reserved bytes are written from the record, not skipped, so a record that was read and
// written again keeps them unchanged.
RecordBytes<52> WriteRecord(const CMD_S_CREATE_BULLET& r) {
    Writer<52> w;
    w.u16(r.wChairID);
    w.u32(r.dwBulletID);
    w.u16(r.wCannonType);
    w.bytes(r.cbReserved8, sizeof r.cbReserved8);
    w.i32(r.nMultiple);
    w.f32(r.fSpeed);
    w.bytes(r.cbReserved18, sizeof r.cbReserved18);
    w.f32(r.fAngle);
    w.bytes(r.cbReserved30, sizeof r.cbReserved30);
    w.u8(r.cbFly);
    w.i64(r.lCoins);
    w.u8(r.cbValid);
    w.u32(r.dwSkillID);
    w.i32(r.nSkillParam);
    return w.done();
}

// Three bytes on the wire, while the struct is padded to an even size, so copying the struct whole
// would give the wrong length.
bool ReadRecord(const void* data, int size, CMD_C_CHANGE_CANNON& out) {
    return readChecked(CMD_C_CHANGE_CANNON::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.cbUp = in.u8();
    });
}

RecordBytes<3> WriteRecord(const CMD_C_CHANGE_CANNON& r) {
    Writer<3> w;
    w.u16(r.wChairID);
    w.u8(r.cbUp);
    return w.done();
}

// The bytes are laid out as in the cannon change request, so only the sub-command tells the two
// apart.
bool ReadRecord(const void* data, int size, CMD_C_CANNON_MIN& out) {
    return readChecked(CMD_C_CANNON_MIN::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.cbZero = in.u8();
    });
}

RecordBytes<3> WriteRecord(const CMD_C_CANNON_MIN& r) {
    Writer<3> w;
    w.u16(r.wChairID);
    w.u8(r.cbZero);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_CANNON_SET& out) {
    return readChecked(CMD_S_CANNON_SET::kRule, data, size, [&](Reader& in) {
        // The chair takes four bytes here, not two; a 16-bit read would shift the barrel count and
        // the multiple by two bytes.
        out.dwChairID = in.u32();
        out.nCannonCount = in.i32();
        out.nMultiple = in.i32();
    });
}

RecordBytes<12> WriteRecord(const CMD_S_CANNON_SET& r) {
    Writer<12> w;
    w.u32(r.dwChairID);
    w.i32(r.nCannonCount);
    w.i32(r.nMultiple);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_C_LOCK_FISH& out) {
    return readChecked(CMD_C_LOCK_FISH::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.dwFishID = in.u32();
        out.wFishKind = in.u16();
        out.wZero = in.u16();
    });
}

RecordBytes<10> WriteRecord(const CMD_C_LOCK_FISH& r) {
    Writer<10> w;
    w.u16(r.wChairID);
    w.u32(r.dwFishID);
    w.u16(r.wFishKind);
    w.u16(r.wZero);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_LOCK_FISH& out) {
    return readChecked(CMD_S_LOCK_FISH::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.dwFishID = in.u32();
        // These four bytes lie where the client's lock request has the fish kind and its zero
        // word; here they are kept raw.
        in.bytes(out.cbReserved, sizeof out.cbReserved);
    });
}

RecordBytes<10> WriteRecord(const CMD_S_LOCK_FISH& r) {
    Writer<10> w;
    w.u16(r.wChairID);
    w.u32(r.dwFishID);
    w.bytes(r.cbReserved, sizeof r.cbReserved);
    return w.done();
}

// Shorter records are accepted: with fewer than six bytes the type does not fit and reads as 0,
// just like a type 0 that was sent.
bool ReadRecord(const void* data, int size, CMD_S_CHANGE_CANNON_TYPE& out) {
    return readChecked(CMD_S_CHANGE_CANNON_TYPE::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.dwCannonType = in.u32();
    });
}

RecordBytes<6> WriteRecord(const CMD_S_CHANGE_CANNON_TYPE& r) {
    Writer<6> w;
    w.u16(r.wChairID);
    w.u32(r.dwCannonType);
    return w.done();
}

// A record of only the chair's two bytes is accepted and gives state 0, which means disabled.
bool ReadRecord(const void* data, int size, CMD_S_CANNON_STATE& out) {
    return readChecked(CMD_S_CANNON_STATE::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.cbState = in.u8();
    });
}

RecordBytes<3> WriteRecord(const CMD_S_CANNON_STATE& r) {
    Writer<3> w;
    w.u16(r.wChairID);
    w.u8(r.cbState);
    return w.done();
}

}  // namespace kelp
