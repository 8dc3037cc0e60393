// Records that carry nothing but a chair (u16): the power start and end of a cannon (138, 139) and
// the client's requests that name only its own chair (601, 602, 603, 610); and records without a
// payload (the contest requests 512–514 and the server's bare notices).
#pragma once

#include "game/protocol/RecordFields.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

template <uint16_t Sub, SizeCheck Check>
struct ChairRecord {
    static constexpr uint16_t kSub = Sub;
    static constexpr SizeRule kRule{Check, 2};

    uint16_t wChairID = 0;

    bool operator==(const ChairRecord&) const = default;
};

template <uint16_t Sub, SizeCheck Check>
bool ReadRecord(const void* data, int size, ChairRecord<Sub, Check>& out) {
    return record_fields::readChecked(ChairRecord<Sub, Check>::kRule, data, size,
                                      [&](record_fields::Reader& in) { out.wChairID = in.u16(); });
}

template <uint16_t Sub, SizeCheck Check>
RecordBytes<2> WriteRecord(const ChairRecord<Sub, Check>& record) {
    record_fields::Writer<2> w;
    w.u16(record.wChairID);
    return w.done();
}

template <uint16_t Sub, SizeCheck Check>
struct EmptyRecord {
    static constexpr uint16_t kSub = Sub;
    static constexpr SizeRule kRule{Check, 0};

    bool operator==(const EmptyRecord&) const = default;
};

template <uint16_t Sub, SizeCheck Check>
bool ReadRecord(const void* /*data*/, int size, EmptyRecord<Sub, Check>& /*out*/) {
    return EmptyRecord<Sub, Check>::kRule.Accepts(size);
}

template <uint16_t Sub, SizeCheck Check>
RecordBytes<0> WriteRecord(const EmptyRecord<Sub, Check>& /*record*/) {
    return {};
}

}  // namespace kelp
