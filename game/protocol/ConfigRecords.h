// The table's rules as the room server sends them when a game starts: the configuration (100),
// the player info per seated player (105), the boss multiple (109), the storage (112) and the
// setting (120).
#pragma once

#include "game/protocol/GameCommands.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

inline constexpr int kFishKinds = 42;  // fish kinds 0 … 41; per-kind tables have this many entries
inline constexpr int kCannonTableEntries = 30;

struct tagFishBox {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    bool operator==(const tagFishBox&) const = default;
};

// 329 words of 4 bytes.
struct CMD_S_GAME_CONFIG {
    static constexpr uint16_t kSub = SUB_S_GAME_CONFIG;
    static constexpr SizeRule kRule = Exactly(1316);

    int32_t nCannonA[kCannonTableEntries] = {};   // words 0–29
    float fCannonB[kCannonTableEntries] = {};     // words 30–59
    uint32_t dwReserved60[30] = {};               // words 60–89, not read by the client
    int32_t nValue90 = 0;
    int32_t nValue91 = 0;
    int32_t nValue92 = 0;
    int32_t nValue93 = 0;                         // the client keeps the low 16 bits
    tagFishBox fishBoxes[kFishKinds] = {};        // words 94–177, width then height per kind
    float fFishC[kFishKinds] = {};                // words 178–219
    int32_t nFishMultiple[kFishKinds] = {};       // words 220–261
    int32_t nFishD[kFishKinds] = {};              // words 262–303
    uint32_t dwReserved304[16] = {};              // words 304–319
    int32_t nValue320 = 0;
    int32_t nTreasureMapOn = 0;
    int32_t nTreasureMapSeconds = 0;
    int32_t nMinFireCoins = 0;
    int32_t nValue324 = 0;
    int32_t nAutoFireInterval = 0;                // milliseconds
    int32_t nValue326 = 0;
    int32_t nValue327 = 0;
    uint32_t dwReserved328 = 0;                   // word 328

    bool operator==(const CMD_S_GAME_CONFIG&) const = default;
};

struct CMD_S_PLAYER_INFO {
    static constexpr uint16_t kSub = SUB_S_PLAYER_INFO;
    static constexpr SizeRule kRule = Exactly(22);

    uint16_t wChairID = 0;
    uint32_t dwReserved = 0;  // not read by the client
    int32_t nCannonType = 0;  // CANNON_TYPE_EX
    int32_t nCannonMultiple = 0;
    float fCannonAngle = 0.0f;  // radians
    int32_t nCannonCount = 0;   // barrels

    bool operator==(const CMD_S_PLAYER_INFO&) const = default;
};

struct CMD_S_BOSS_ADD_MUL {
    static constexpr uint16_t kSub = SUB_S_BOSS_ADD_MUL;
    static constexpr SizeRule kRule = Exactly(4);

    int32_t nBossMultiple = 0;

    bool operator==(const CMD_S_BOSS_ADD_MUL&) const = default;
};

struct CMD_S_GAME_STORAGE {
    static constexpr uint16_t kSub = SUB_S_GAME_STORAGE;
    static constexpr SizeRule kRule = Exactly(8);

    int64_t lStorage = 0;

    bool operator==(const CMD_S_GAME_STORAGE&) const = default;
};

struct CMD_S_GAME_SETTING {
    static constexpr uint16_t kSub = SUB_S_GAME_SETTING;
    static constexpr SizeRule kRule = Exactly(66);

    int64_t lStorage = 0;
    int32_t nSetting[2] = {};
    int64_t lTableE[4] = {};
    int32_t nTableF[4] = {};
    uint8_t cbFlags[2] = {};

    bool operator==(const CMD_S_GAME_SETTING&) const = default;
};

bool ReadRecord(const void* data, int size, CMD_S_GAME_CONFIG& out);
bool ReadRecord(const void* data, int size, CMD_S_PLAYER_INFO& out);
bool ReadRecord(const void* data, int size, CMD_S_BOSS_ADD_MUL& out);
bool ReadRecord(const void* data, int size, CMD_S_GAME_STORAGE& out);
bool ReadRecord(const void* data, int size, CMD_S_GAME_SETTING& out);

RecordBytes<1316> WriteRecord(const CMD_S_GAME_CONFIG& record);
RecordBytes<22> WriteRecord(const CMD_S_PLAYER_INFO& record);
RecordBytes<4> WriteRecord(const CMD_S_BOSS_ADD_MUL& record);
RecordBytes<8> WriteRecord(const CMD_S_GAME_STORAGE& record);
RecordBytes<66> WriteRecord(const CMD_S_GAME_SETTING& record);

}  // namespace kelp
