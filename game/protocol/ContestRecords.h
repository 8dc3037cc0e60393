// The records of match and PK contests at the table: begin (149, 150), the notices that carry
// nothing (144, 145, 151), end (146, 152), the answers to a retry or a new match (147, 148), the
// rematch result and offer (153, 154); and the client's requests 512–515.
#pragma once

#include "game/protocol/ChairRecord.h"
#include "game/protocol/GameCommands.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

// Match begin (149) and PK begin (150) share one layout.
template <uint16_t Sub>
struct ContestBeginRecord {
    static constexpr uint16_t kSub = Sub;
    static constexpr SizeRule kRule = AtMost(20);

    int32_t nHours = 0;
    int32_t nMinutes = 0;
    int32_t nSeconds = 0;
    int32_t nBulletScore = 0;
    int32_t nContestScore = 0;

    bool operator==(const ContestBeginRecord&) const = default;
};
using CMD_S_MATCH_BEGIN = ContestBeginRecord<SUB_S_MATCH_BEGIN>;
using CMD_S_PK_BEGIN = ContestBeginRecord<SUB_S_PK_BEGIN>;

struct CMD_S_MATCH_END {
    static constexpr uint16_t kSub = SUB_S_MATCH_END;
    static constexpr SizeRule kRule = AtMost(24);

    int32_t nFinalScore = 0;
    int32_t nValue2 = 0;
    int32_t nValue3 = 0;
    int32_t nValue4 = 0;  // shown in the retry layout only
    int32_t nValue5 = 0;
    int32_t nLayout = 0;  // 1 the new-match layout, anything else the retry layout

    bool operator==(const CMD_S_MATCH_END&) const = default;
};

// The answers to a retry (147) and to a new match (148).
template <uint16_t Sub>
struct MatchAnswerRecord {
    static constexpr uint16_t kSub = Sub;
    static constexpr SizeRule kRule = AtMost(14);

    uint16_t wChairID = 0;
    int64_t lScore = 0;
    int32_t nResult = 0;  // 0 accepted

    bool operator==(const MatchAnswerRecord&) const = default;
};
using CMD_S_RETRY_MATCH = MatchAnswerRecord<SUB_S_RETRY_MATCH>;
using CMD_S_START_NEW_MATCH = MatchAnswerRecord<SUB_S_START_NEW_MATCH>;

struct CMD_S_PK_END {
    static constexpr uint16_t kSub = SUB_S_PK_END;
    static constexpr SizeRule kRule = AtMost(14);

    uint16_t wFirstChair = 0;   // offered Continue
    uint16_t wSecondChair = 0;  // offered Revenge
    int32_t nFirstScore = 0;
    int32_t nSecondScore = 0;
    uint16_t wRematchState = 0;  // 2: no rematch possible

    bool operator==(const CMD_S_PK_END&) const = default;
};

struct CMD_S_PK_REQ_RESULT {
    static constexpr uint16_t kSub = SUB_S_PK_REQ_RESULT;
    static constexpr SizeRule kRule = AtMost(2);

    uint16_t wResult = 0;  // 3 accepted

    bool operator==(const CMD_S_PK_REQ_RESULT&) const = default;
};

struct CMD_S_PK_REQ {
    static constexpr uint16_t kSub = SUB_S_PK_REQ;
    static constexpr SizeRule kRule = AtMost(2);

    uint16_t wSeconds = 0;  // how long the rematch offer stays open

    bool operator==(const CMD_S_PK_REQ&) const = default;
};

using CMD_S_MATCH_ENDING = EmptyRecord<SUB_S_MATCH_ENDING, SizeCheck::Any>;
using CMD_S_MATCH_COUNTING = EmptyRecord<SUB_S_MATCH_COUNTING, SizeCheck::Any>;
using CMD_S_PK_BEGIN_COUNTING = EmptyRecord<SUB_S_PK_BEGIN_COUNTING, SizeCheck::Any>;

using CMD_C_START_NEW_MATCH = EmptyRecord<SUB_C_START_NEW_MATCH, SizeCheck::Exact>;
using CMD_C_RETRY_MATCH = EmptyRecord<SUB_C_RETRY_MATCH, SizeCheck::Exact>;
using CMD_C_PK_REQ = EmptyRecord<SUB_C_PK_REQ, SizeCheck::Exact>;

// The invited player's answer to a rematch offer: 2 refused, 3 accepted. Nothing sends it yet.
struct CMD_C_PK_REQ_RESP {
    static constexpr uint16_t kSub = SUB_C_PK_REQ_RESP;
    static constexpr SizeRule kRule = Exactly(2);

    uint16_t wAnswer = 0;

    bool operator==(const CMD_C_PK_REQ_RESP&) const = default;
};

template <uint16_t Sub>
bool ReadRecord(const void* data, int size, ContestBeginRecord<Sub>& out) {
    return record_fields::readChecked(out.kRule, data, size, [&](record_fields::Reader& in) {
        out.nHours = in.i32();
        out.nMinutes = in.i32();
        out.nSeconds = in.i32();
        out.nBulletScore = in.i32();
        out.nContestScore = in.i32();
    });
}

template <uint16_t Sub>
RecordBytes<20> WriteRecord(const ContestBeginRecord<Sub>& r) {
    record_fields::Writer<20> w;
    w.i32(r.nHours);
    w.i32(r.nMinutes);
    w.i32(r.nSeconds);
    w.i32(r.nBulletScore);
    w.i32(r.nContestScore);
    return w.done();
}

template <uint16_t Sub>
bool ReadRecord(const void* data, int size, MatchAnswerRecord<Sub>& out) {
    return record_fields::readChecked(out.kRule, data, size, [&](record_fields::Reader& in) {
        out.wChairID = in.u16();
        out.lScore = in.i64();
        out.nResult = in.i32();
    });
}

template <uint16_t Sub>
RecordBytes<14> WriteRecord(const MatchAnswerRecord<Sub>& r) {
    record_fields::Writer<14> w;
    w.u16(r.wChairID);
    w.i64(r.lScore);
    w.i32(r.nResult);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_MATCH_END& out);
bool ReadRecord(const void* data, int size, CMD_S_PK_END& out);
bool ReadRecord(const void* data, int size, CMD_S_PK_REQ_RESULT& out);
bool ReadRecord(const void* data, int size, CMD_S_PK_REQ& out);
bool ReadRecord(const void* data, int size, CMD_C_PK_REQ_RESP& out);

RecordBytes<24> WriteRecord(const CMD_S_MATCH_END& record);
RecordBytes<14> WriteRecord(const CMD_S_PK_END& record);
RecordBytes<2> WriteRecord(const CMD_S_PK_REQ_RESULT& record);
RecordBytes<2> WriteRecord(const CMD_S_PK_REQ& record);
RecordBytes<2> WriteRecord(const CMD_C_PK_REQ_RESP& record);

}  // namespace kelp
