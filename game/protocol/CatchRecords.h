// The records of catching: the client's report of the fish under a net, a laser ray or a bomb
// blast (503); the server's verdict for the whole table (106), an item dropped by a caught fish
// (143) and a new level with its awards (205).
#pragma once

#include "game/protocol/GameCommands.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

inline constexpr int kCatchRequestFish = 10;  // fish ids in one catch request
inline constexpr int kCatchRecordFish = 50;   // further fish ids in one catch record

struct CMD_C_CATCH_FISH {
    static constexpr uint16_t kSub = SUB_C_CATCH_FISH;
    static constexpr SizeRule kRule = Exactly(44);

    uint32_t dwBulletID = 0;
    uint32_t dwFishIDs[kCatchRequestFish] = {};  // in the order found; 0 in empty slots

    bool operator==(const CMD_C_CATCH_FISH&) const = default;
};

struct CMD_S_CATCH_FISH {
    static constexpr uint16_t kSub = SUB_S_CATCH_FISH;
    static constexpr SizeRule kRule = Exactly(272);

    uint32_t dwChairID = 0;      // the catching chair (low 16 bits)
    int64_t lCoinsWon = 0;       // paid for this catch
    uint32_t dwFishID = 0;       // the caught fish or the leader of a caught group; 0: only the list counts
    uint8_t cbReserved16[8] = {};  // not read by the client
    float fRewardFactor = 0.0f;  // handed to the reward display of some kinds
    int64_t lCoins = 0;          // the catcher's coins after the catch
    float fPkProgress = 0.0f;    // PK rooms only
    uint32_t dwCaughtIDs[kCatchRecordFish] = {};  // further fish killed by this catch
    int32_t nCaughtCount = 0;    // valid entries of dwCaughtIDs
    int64_t lDiamondsWon = 0;
    int64_t lDiamonds = 0;       // the catcher's diamonds after the catch
    uint16_t wSecondChair = 0;   // a second player paid by this catch
    uint8_t cbReserved262[2] = {};
    int64_t lSecondCoins = 0;    // paid to the second chair; 0 for none

    bool operator==(const CMD_S_CATCH_FISH&) const = default;
};

struct CMD_S_DROP_ITEM {
    static constexpr uint16_t kSub = SUB_S_DROP_ITEM;
    static constexpr SizeRule kRule = Exactly(20);

    uint32_t dwChairID = 0;
    int32_t nItemID = 0;
    int32_t nCount = 0;
    uint8_t cbReserved[4] = {};  // not read by the client
    uint32_t dwFishID = 0;       // the fish that dropped it

    bool operator==(const CMD_S_DROP_ITEM&) const = default;
};

struct CMD_S_USER_LEVEL_UP {
    static constexpr uint16_t kSub = SUB_S_USER_LEVEL_UP;
    static constexpr SizeRule kRule = Exactly(12);

    int32_t nLevel = 0;
    int32_t nCoins = 0;     // awarded
    int32_t nDiamonds = 0;  // awarded

    bool operator==(const CMD_S_USER_LEVEL_UP&) const = default;
};

bool ReadRecord(const void* data, int size, CMD_C_CATCH_FISH& out);
bool ReadRecord(const void* data, int size, CMD_S_CATCH_FISH& out);
bool ReadRecord(const void* data, int size, CMD_S_DROP_ITEM& out);
bool ReadRecord(const void* data, int size, CMD_S_USER_LEVEL_UP& out);

RecordBytes<44> WriteRecord(const CMD_C_CATCH_FISH& record);
RecordBytes<272> WriteRecord(const CMD_S_CATCH_FISH& record);
RecordBytes<20> WriteRecord(const CMD_S_DROP_ITEM& record);
RecordBytes<12> WriteRecord(const CMD_S_USER_LEVEL_UP& record);

}  // namespace kelp
