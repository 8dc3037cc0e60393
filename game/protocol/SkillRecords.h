// The records of skills: the client's use (604) and purchase (607) of a skill; the server's
// failure code (206), start on a chair (207), end (208), the count after a purchase (211) and the
// next step of the beginner guide (214).
#pragma once

#include "game/protocol/ChairRecord.h"
#include "game/protocol/GameCommands.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

// Skill and item ids.
inline constexpr int32_t kSkillLock = 1000;
inline constexpr int32_t kSkillFreeze = 1001;
inline constexpr int32_t kSkillLamp = 1003;
inline constexpr int32_t kSkillFrenzy = 1013;
// kSkillLaser and the bombs kSkillBombSmall … kSkillBombLarge are with the shot records.

struct CMD_C_USE_SKILL {
    static constexpr uint16_t kSub = SUB_C_USE_SKILL;
    static constexpr SizeRule kRule = Exactly(12);

    uint16_t wChairID = 0;
    uint16_t wZero = 0;
    int32_t nSkillID = 0;
    int32_t nTargetFishID = 0;  // 0 when none

    bool operator==(const CMD_C_USE_SKILL&) const = default;
};

struct CMD_C_BUY_SKILL {
    static constexpr uint16_t kSub = SUB_C_BUY_SKILL;
    static constexpr SizeRule kRule = Exactly(6);

    uint16_t wChairID = 0;
    int32_t nSkillID = 0;

    bool operator==(const CMD_C_BUY_SKILL&) const = default;
};

struct CMD_S_SKILL_FAIL {
    static constexpr uint16_t kSub = SUB_S_SKILL_FAIL;
    static constexpr SizeRule kRule = Exactly(4);

    int32_t nCode = 0;

    bool operator==(const CMD_S_SKILL_FAIL&) const = default;
};

struct CMD_S_SKILL_START {
    static constexpr uint16_t kSub = SUB_S_SKILL_START;
    static constexpr SizeRule kRule = Exactly(12);

    uint16_t wChairID = 0;
    uint16_t wPadding = 0;  // the chair is padded to 4 bytes
    int32_t nSkillID = 0;
    int32_t nTarget = 0;

    bool operator==(const CMD_S_SKILL_START&) const = default;
};

using CMD_S_SKILL_END = EmptyRecord<SUB_S_SKILL_END, SizeCheck::Any>;

struct CMD_S_SKILL_NUM {
    static constexpr uint16_t kSub = SUB_S_SKILL_NUM;
    static constexpr SizeRule kRule = Exactly(12);

    int32_t nResult = 0;  // 0 bought; 1, 2, 3 refusals
    int32_t nItemID = 0;
    int32_t nCount = 0;

    bool operator==(const CMD_S_SKILL_NUM&) const = default;
};

struct CMD_S_NEXT_GUIDE_ID {
    static constexpr uint16_t kSub = SUB_S_NEXT_GUIDE_ID;
    static constexpr SizeRule kRule = Exactly(4);

    int32_t nGuideID = 0;

    bool operator==(const CMD_S_NEXT_GUIDE_ID&) const = default;
};

bool ReadRecord(const void* data, int size, CMD_C_USE_SKILL& out);
bool ReadRecord(const void* data, int size, CMD_C_BUY_SKILL& out);
bool ReadRecord(const void* data, int size, CMD_S_SKILL_FAIL& out);
bool ReadRecord(const void* data, int size, CMD_S_SKILL_START& out);
bool ReadRecord(const void* data, int size, CMD_S_SKILL_NUM& out);
bool ReadRecord(const void* data, int size, CMD_S_NEXT_GUIDE_ID& out);

RecordBytes<12> WriteRecord(const CMD_C_USE_SKILL& record);
RecordBytes<6> WriteRecord(const CMD_C_BUY_SKILL& record);
RecordBytes<4> WriteRecord(const CMD_S_SKILL_FAIL& record);
RecordBytes<12> WriteRecord(const CMD_S_SKILL_START& record);
RecordBytes<12> WriteRecord(const CMD_S_SKILL_NUM& record);
RecordBytes<4> WriteRecord(const CMD_S_NEXT_GUIDE_ID& record);

}  // namespace kelp
