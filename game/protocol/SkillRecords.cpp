/*
 * Converts the skill, item count and guide records between structs and packed bytes. Readers leave
 * the size decision to each record's rule through readChecked and fill the struct only once it
 * passes; writers produce the full size in the same field order. Result codes and ids pass through
 * unchecked, so true from a reader means only that the size was accepted.
 */
#include "game/protocol/SkillRecords.h"

#include "game/protocol/RecordFields.h"

namespace kelp {

using record_fields::Reader;
using record_fields::Writer;
using record_fields::readChecked;

bool ReadRecord(const void* data, int size, CMD_C_USE_SKILL& out) {
    return readChecked(CMD_C_USE_SKILL::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        // This word fills bytes 2 and 3, so the skill id starts at byte 4; dropping it would shift
        // both later fields.
        out.wZero = in.u16();
        out.nSkillID = in.i32();
        out.nTargetFishID = in.i32();
    });
}

RecordBytes<12> WriteRecord(const CMD_C_USE_SKILL& r) {
    Writer<12> w;
    w.u16(r.wChairID);
    w.u16(r.wZero);
    w.i32(r.nSkillID);
    w.i32(r.nTargetFishID);
    return w.done();
}

// No filler word follows the chair here: the skill id starts at byte 2 and the record ends at 6,
// unlike the use request.
bool ReadRecord(const void* data, int size, CMD_C_BUY_SKILL& out) {
    return readChecked(CMD_C_BUY_SKILL::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.nSkillID = in.i32();
    });
}

RecordBytes<6> WriteRecord(const CMD_C_BUY_SKILL& r) {
    Writer<6> w;
    w.u16(r.wChairID);
    w.i32(r.nSkillID);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_SKILL_FAIL& out) {
    return readChecked(CMD_S_SKILL_FAIL::kRule, data, size, [&](Reader& in) { out.nCode = in.i32(); });
}

RecordBytes<4> WriteRecord(const CMD_S_SKILL_FAIL& r) {
    Writer<4> w;
    w.i32(r.nCode);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_SKILL_START& out) {
    return readChecked(CMD_S_SKILL_START::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        // The padding is read into the record and written back, so it survives a round trip and
        // counts when the bytes are compared.
        out.wPadding = in.u16();
        out.nSkillID = in.i32();
        out.nTarget = in.i32();
    });
}

RecordBytes<12> WriteRecord(const CMD_S_SKILL_START& r) {
    Writer<12> w;
    w.u16(r.wChairID);
    w.u16(r.wPadding);
    w.i32(r.nSkillID);
    w.i32(r.nTarget);
    return w.done();
}

// There is no chair in this record; the result comes first, so a caller can test it before using
// the item and its count.
bool ReadRecord(const void* data, int size, CMD_S_SKILL_NUM& out) {
    return readChecked(CMD_S_SKILL_NUM::kRule, data, size, [&](Reader& in) {
        out.nResult = in.i32();
        out.nItemID = in.i32();
        out.nCount = in.i32();
    });
}

RecordBytes<12> WriteRecord(const CMD_S_SKILL_NUM& r) {
    Writer<12> w;
    w.i32(r.nResult);
    w.i32(r.nItemID);
    w.i32(r.nCount);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_NEXT_GUIDE_ID& out) {
    return readChecked(CMD_S_NEXT_GUIDE_ID::kRule, data, size, [&](Reader& in) { out.nGuideID = in.i32(); });
}

// The buffer size must equal the sum of the field widths, here a single 4-byte id.
RecordBytes<4> WriteRecord(const CMD_S_NEXT_GUIDE_ID& r) {
    Writer<4> w;
    w.i32(r.nGuideID);
    return w.done();
}

}  // namespace kelp
