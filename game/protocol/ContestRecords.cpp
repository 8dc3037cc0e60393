/*
 * Converts the fixed-type match and PK contest records to and from their wire bytes; the templated
 * begin and answer records do this in the header. Each reader passes its size rule and a lambda to
 * readChecked, and the order of calls inside the lambda is the wire layout. The matching writer
 * must put the same fields in the same order and widths, or the two directions stop agreeing.
 */
#include "game/protocol/ContestRecords.h"

#include "game/protocol/RecordFields.h"

namespace kelp {

using record_fields::Reader;
using record_fields::Writer;
using record_fields::readChecked;

bool ReadRecord(const void* data, int size, CMD_S_MATCH_END& out) {
    return readChecked(CMD_S_MATCH_END::kRule, data, size, [&](Reader& in) {
        out.nFinalScore = in.i32();
        out.nValue2 = in.i32();
        out.nValue3 = in.i32();
        out.nValue4 = in.i32();
        out.nValue5 = in.i32();
        // This is the last field, at offset 20, so a 20-byte record still passes the rule and
        // gives 0 here, which selects the retry layout.
        out.nLayout = in.i32();
    });
}

RecordBytes<24> WriteRecord(const CMD_S_MATCH_END& r) {
    Writer<24> w;
    w.i32(r.nFinalScore);
    w.i32(r.nValue2);
    w.i32(r.nValue3);
    w.i32(r.nValue4);
    w.i32(r.nValue5);
    w.i32(r.nLayout);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_PK_END& out) {
    return readChecked(CMD_S_PK_END::kRule, data, size, [&](Reader& in) {
        out.wFirstChair = in.u16();
        out.wSecondChair = in.u16();
        out.nFirstScore = in.i32();
        out.nSecondScore = in.i32();
        out.wRematchState = in.u16();
    });
}

// The widths 2 + 2 + 4 + 4 + 2 fill the 14 bytes exactly.
RecordBytes<14> WriteRecord(const CMD_S_PK_END& r) {
    Writer<14> w;
    w.u16(r.wFirstChair);
    w.u16(r.wSecondChair);
    w.i32(r.nFirstScore);
    w.i32(r.nSecondScore);
    w.u16(r.wRematchState);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_PK_REQ_RESULT& out) {
    return readChecked(CMD_S_PK_REQ_RESULT::kRule, data, size, [&](Reader& in) { out.wResult = in.u16(); });
}

RecordBytes<2> WriteRecord(const CMD_S_PK_REQ_RESULT& r) {
    Writer<2> w;
    w.u16(r.wResult);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_PK_REQ& out) {
    return readChecked(CMD_S_PK_REQ::kRule, data, size, [&](Reader& in) { out.wSeconds = in.u16(); });
}

RecordBytes<2> WriteRecord(const CMD_S_PK_REQ& r) {
    Writer<2> w;
    w.u16(r.wSeconds);
    return w.done();
}

// The rule here is exact, unlike the server records above, so a missing answer is refused instead
// of being read as 0.
bool ReadRecord(const void* data, int size, CMD_C_PK_REQ_RESP& out) {
    return readChecked(CMD_C_PK_REQ_RESP::kRule, data, size, [&](Reader& in) { out.wAnswer = in.u16(); });
}

RecordBytes<2> WriteRecord(const CMD_C_PK_REQ_RESP& r) {
    Writer<2> w;
    w.u16(r.wAnswer);
    return w.done();
}

}  // namespace kelp
