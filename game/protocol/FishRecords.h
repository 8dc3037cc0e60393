// The records of the sea: a fish spawn or group announcement (101), the scene switch (110), the
// pause of every fish (140), the tide warning (141), and the client's request for the whole table
// again after a return from the background (601).
#pragma once

#include "game/protocol/ChairRecord.h"
#include "game/protocol/GameCommands.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

// Fish kinds that announce a group instead of swimming.
inline constexpr uint32_t kGroupKindTriple = 27;    // three members, special 3
inline constexpr uint32_t kGroupKindQuad = 28;      // four members, special 4
inline constexpr uint32_t kGroupKindElectric = 36;  // one member, special 5

struct CMD_S_CREATE_FISH {
    static constexpr uint16_t kSub = SUB_S_CREATE_FISH;
    static constexpr SizeRule kRule = Exactly(48);

    uint32_t dwFishID = 0;
    uint32_t dwFishKind = 0;
    int32_t nPathIndex = 0;
    int32_t nPathType = 0;  // FISH_PATH_TYPE
    float fOffsetX = 0.0f;
    float fOffsetY = 0.0f;
    float fDelay = 0.0f;      // in units of 120 travel units
    float fTravelled = 0.0f;  // distance already swum
    int32_t nGroupID = -1;    // −1 outside any group
    float fSpeed = 1.0f;
    int32_t nMultiple = 0;
    uint32_t dwRing = 0;  // 1: the catch also kills the fish the catch record lists

    bool operator==(const CMD_S_CREATE_FISH&) const = default;
};

struct CMD_S_SWITCH_SCENE {
    static constexpr uint16_t kSub = SUB_S_SWITCH_SCENE;
    static constexpr SizeRule kRule = Exactly(5);

    int32_t nSceneID = 0;
    uint8_t cbTide = 0;  // 1: the tide sweeps the old scene away

    bool operator==(const CMD_S_SWITCH_SCENE&) const = default;
};

struct CMD_S_PAUSE_FISH {
    static constexpr uint16_t kSub = SUB_S_PAUSE_FISH;
    static constexpr SizeRule kRule = AtMost(1);

    uint8_t cbPause = 0;

    bool operator==(const CMD_S_PAUSE_FISH&) const = default;
};

struct CMD_S_READY_SWITCH_SCENE {
    static constexpr uint16_t kSub = SUB_S_READY_SWITCH_SCENE;
    static constexpr SizeRule kRule = AtMost(4);

    float fSceneUnit = 0.0f;  // the tide's duration in seconds

    bool operator==(const CMD_S_READY_SWITCH_SCENE&) const = default;
};

using CMD_C_RENEW_SCENE = ChairRecord<SUB_C_RENEW_SCENE, SizeCheck::Exact>;

bool ReadRecord(const void* data, int size, CMD_S_CREATE_FISH& out);
bool ReadRecord(const void* data, int size, CMD_S_SWITCH_SCENE& out);
bool ReadRecord(const void* data, int size, CMD_S_PAUSE_FISH& out);
bool ReadRecord(const void* data, int size, CMD_S_READY_SWITCH_SCENE& out);

RecordBytes<48> WriteRecord(const CMD_S_CREATE_FISH& record);
RecordBytes<5> WriteRecord(const CMD_S_SWITCH_SCENE& record);
RecordBytes<1> WriteRecord(const CMD_S_PAUSE_FISH& record);
RecordBytes<4> WriteRecord(const CMD_S_READY_SWITCH_SCENE& record);

}  // namespace kelp
