/*
 * Converts the fish spawn, scene switch, pause and tide warning records between structs and packed
 * wire bytes. The readers take fields in sequence through readChecked, and the writers put them
 * back in the same sequence, so a field moved in one must move in the other. The size in a
 * writer's template argument is the sum of its field widths.
 */
#include "game/protocol/FishRecords.h"

#include "game/protocol/RecordFields.h"

namespace kelp {

using record_fields::Reader;
using record_fields::Writer;
using record_fields::readChecked;

// Twelve fields of 4 bytes make the 48 the rule demands. As a shorter record is refused, the
// struct's defaults, such as group −1 and speed 1, never stand in for missing fields.
bool ReadRecord(const void* data, int size, CMD_S_CREATE_FISH& out) {
    return readChecked(CMD_S_CREATE_FISH::kRule, data, size, [&](Reader& in) {
        out.dwFishID = in.u32();
        out.dwFishKind = in.u32();
        out.nPathIndex = in.i32();
        out.nPathType = in.i32();
        out.fOffsetX = in.f32();
        out.fOffsetY = in.f32();
        out.fDelay = in.f32();
        out.fTravelled = in.f32();
        out.nGroupID = in.i32();
        out.fSpeed = in.f32();
        out.nMultiple = in.i32();
        out.dwRing = in.u32();
    });
}

RecordBytes<48> WriteRecord(const CMD_S_CREATE_FISH& r) {
    Writer<48> w;
    w.u32(r.dwFishID);
    w.u32(r.dwFishKind);
    w.i32(r.nPathIndex);
    w.i32(r.nPathType);
    w.f32(r.fOffsetX);
    w.f32(r.fOffsetY);
    w.f32(r.fDelay);
    w.f32(r.fTravelled);
    w.i32(r.nGroupID);
    w.f32(r.fSpeed);
    w.i32(r.nMultiple);
    w.u32(r.dwRing);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_SWITCH_SCENE& out) {
    return readChecked(CMD_S_SWITCH_SCENE::kRule, data, size, [&](Reader& in) {
        out.nSceneID = in.i32();
        out.cbTide = in.u8();
    });
}

// 4 + 1 gives 5 bytes. Copying the struct whole would also send the padding after cbTide.
RecordBytes<5> WriteRecord(const CMD_S_SWITCH_SCENE& r) {
    Writer<5> w;
    w.i32(r.nSceneID);
    w.u8(r.cbTide);
    return w.done();
}

// The rule sets only an upper limit, so an empty record is accepted and reads as cbPause 0.
bool ReadRecord(const void* data, int size, CMD_S_PAUSE_FISH& out) {
    return readChecked(CMD_S_PAUSE_FISH::kRule, data, size, [&](Reader& in) { out.cbPause = in.u8(); });
}

RecordBytes<1> WriteRecord(const CMD_S_PAUSE_FISH& r) {
    Writer<1> w;
    w.u8(r.cbPause);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_READY_SWITCH_SCENE& out) {
    return readChecked(CMD_S_READY_SWITCH_SCENE::kRule, data, size, [&](Reader& in) { out.fSceneUnit = in.f32(); });
}

RecordBytes<4> WriteRecord(const CMD_S_READY_SWITCH_SCENE& r) {
    Writer<4> w;
    w.f32(r.fSceneUnit);
    return w.done();
}

}  // namespace kelp
