// The records of shots and cannons: the client's shot (501), its multiple and lock requests (502,
// 504, 516); the server's echo of every shot (104), cannon multiple and barrels (108), lock (111),
// cannon type (137), energy cannon start and end (138, 139) and cannon state (155).
#pragma once

#include "game/protocol/ChairRecord.h"
#include "game/protocol/GameCommands.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

// Skill ids a shot may carry; any other value is a plain bullet.
inline constexpr int32_t kSkillLaser = 1002;
inline constexpr int32_t kSkillBombSmall = 1004;
inline constexpr int32_t kSkillBombMedium = 1005;
inline constexpr int32_t kSkillBombLarge = 1006;

struct CMD_C_FIRE {
    static constexpr uint16_t kSub = SUB_C_FIRE;
    static constexpr SizeRule kRule = Exactly(18);

    uint16_t wChairID = 0;
    float fAngle = 0.0f;  // radians, clockwise from up
    uint32_t dwBulletID = 0;
    int32_t nSkillID = 0;
    int32_t nSkillParam = 0;

    bool operator==(const CMD_C_FIRE&) const = default;
};

struct CMD_S_CREATE_BULLET {
    static constexpr uint16_t kSub = SUB_S_CREATE_BULLET;
    static constexpr SizeRule kRule = Exactly(52);

    uint16_t wChairID = 0;
    uint32_t dwBulletID = 0;
    uint16_t wCannonType = 0;       // the client takes the chair's current type instead
    uint8_t cbReserved8[2] = {};    // not read by the client
    int32_t nMultiple = 0;
    float fSpeed = 1.0f;
    uint8_t cbReserved18[8] = {};   // not read by the client
    float fAngle = 0.0f;            // radians
    uint8_t cbReserved30[4] = {};   // not read by the client
    uint8_t cbFly = 1;              // 0: a plain bullet is not started
    int64_t lCoins = 0;             // the shooter's coins after the shot (at byte 35, unaligned)
    uint8_t cbValid = 1;            // 0: the record is ignored
    uint32_t dwSkillID = 0;
    int32_t nSkillParam = 0;

    bool operator==(const CMD_S_CREATE_BULLET&) const = default;
};

struct CMD_C_CHANGE_CANNON {
    static constexpr uint16_t kSub = SUB_C_CHANGE_CANNON;
    static constexpr SizeRule kRule = Exactly(3);

    uint16_t wChairID = 0;
    uint8_t cbUp = 0;  // 1 the next cannon multiple, 0 the previous

    bool operator==(const CMD_C_CHANGE_CANNON&) const = default;
};

struct CMD_C_CANNON_MIN {
    static constexpr uint16_t kSub = SUB_C_CANNON_MIN;
    static constexpr SizeRule kRule = Exactly(3);

    uint16_t wChairID = 0;
    uint8_t cbZero = 0;

    bool operator==(const CMD_C_CANNON_MIN&) const = default;
};

struct CMD_S_CANNON_SET {
    static constexpr uint16_t kSub = SUB_S_CANNON_SET;
    static constexpr SizeRule kRule = Exactly(12);

    uint32_t dwChairID = 0;  // the low 16 bits name the chair
    int32_t nCannonCount = 0;
    int32_t nMultiple = 0;

    bool operator==(const CMD_S_CANNON_SET&) const = default;
};

struct CMD_C_LOCK_FISH {
    static constexpr uint16_t kSub = SUB_C_LOCK_FISH;
    static constexpr SizeRule kRule = Exactly(10);

    uint16_t wChairID = 0;
    uint32_t dwFishID = 0;
    uint16_t wFishKind = 0;  // the kind modulo 42
    uint16_t wZero = 0;

    bool operator==(const CMD_C_LOCK_FISH&) const = default;
};

struct CMD_S_LOCK_FISH {
    static constexpr uint16_t kSub = SUB_S_LOCK_FISH;
    static constexpr SizeRule kRule = Exactly(10);

    uint16_t wChairID = 0;
    uint32_t dwFishID = 0;
    uint8_t cbReserved[4] = {};  // not read by the client

    bool operator==(const CMD_S_LOCK_FISH&) const = default;
};

struct CMD_S_CHANGE_CANNON_TYPE {
    static constexpr uint16_t kSub = SUB_S_CHANGE_CANNON_TYPE;
    static constexpr SizeRule kRule = AtMost(6);

    uint16_t wChairID = 0;
    uint32_t dwCannonType = 0;

    bool operator==(const CMD_S_CHANGE_CANNON_TYPE&) const = default;
};

// The energy cannon: 138 switches the chair's cannon to the energy type, 139 ends it.
using CMD_S_POWER_START = ChairRecord<SUB_S_POWER_START, SizeCheck::AtMost>;
using CMD_S_POWER_END = ChairRecord<SUB_S_POWER_END, SizeCheck::AtMost>;

struct CMD_S_CANNON_STATE {
    static constexpr uint16_t kSub = SUB_S_CANNON_STATE;
    static constexpr SizeRule kRule = AtMost(3);

    uint16_t wChairID = 0;
    uint8_t cbState = 0;  // 0 disabled, 1 enabled

    bool operator==(const CMD_S_CANNON_STATE&) const = default;
};

bool ReadRecord(const void* data, int size, CMD_C_FIRE& out);
bool ReadRecord(const void* data, int size, CMD_S_CREATE_BULLET& out);
bool ReadRecord(const void* data, int size, CMD_C_CHANGE_CANNON& out);
bool ReadRecord(const void* data, int size, CMD_C_CANNON_MIN& out);
bool ReadRecord(const void* data, int size, CMD_S_CANNON_SET& out);
bool ReadRecord(const void* data, int size, CMD_C_LOCK_FISH& out);
bool ReadRecord(const void* data, int size, CMD_S_LOCK_FISH& out);
bool ReadRecord(const void* data, int size, CMD_S_CHANGE_CANNON_TYPE& out);
bool ReadRecord(const void* data, int size, CMD_S_CANNON_STATE& out);

RecordBytes<18> WriteRecord(const CMD_C_FIRE& record);
RecordBytes<52> WriteRecord(const CMD_S_CREATE_BULLET& record);
RecordBytes<3> WriteRecord(const CMD_C_CHANGE_CANNON& record);
RecordBytes<3> WriteRecord(const CMD_C_CANNON_MIN& record);
RecordBytes<12> WriteRecord(const CMD_S_CANNON_SET& record);
RecordBytes<10> WriteRecord(const CMD_C_LOCK_FISH& record);
RecordBytes<10> WriteRecord(const CMD_S_LOCK_FISH& record);
RecordBytes<6> WriteRecord(const CMD_S_CHANGE_CANNON_TYPE& record);
RecordBytes<3> WriteRecord(const CMD_S_CANNON_STATE& record);

}  // namespace kelp
