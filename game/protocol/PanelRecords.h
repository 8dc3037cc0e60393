// The records of the table's side panels: the daily task (212, 213; claim 608), the relief fund
// (201, 202; claim 602), the treasure-map hunt (200), the cannon unlock (204; request 603) and the
// weapon shop (215, 216; requests 610, 611).
#pragma once

#include "game/protocol/ChairRecord.h"
#include "game/protocol/GameCommands.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

inline constexpr int kDailyTaskTargets = 3;

struct tagDailyTaskTarget {
    int32_t nFishKind = 0;
    int32_t nCaught = 0;
    int32_t nRequired = 0;
    bool operator==(const tagDailyTaskTarget&) const = default;
};

struct CMD_S_DAILY_TASK_INFO {
    static constexpr uint16_t kSub = SUB_S_DAILY_TASK_INFO;
    static constexpr SizeRule kRule = Exactly(56);

    int32_t nTaskID = 0;
    int32_t nRewardType = 0;  // 1 phone bill, 2 coins, 3 treasure map
    int32_t nRewardAmount = 0;
    int32_t nTargetCount = 0;  // 0 … 3
    tagDailyTaskTarget targets[kDailyTaskTargets] = {};
    int32_t nFastCompletePrice = 0;  // diamonds

    bool operator==(const CMD_S_DAILY_TASK_INFO&) const = default;
};

struct CMD_S_DAILY_TASK_GAIN {
    static constexpr uint16_t kSub = SUB_S_DAILY_TASK_GAIN;
    static constexpr SizeRule kRule = Exactly(12);

    int32_t nResult = 0;  // 0 granted; −1, −2, −3 refused
    uint8_t cbReserved[8] = {};  // not read by the client

    bool operator==(const CMD_S_DAILY_TASK_GAIN&) const = default;
};

struct CMD_C_DAILY_TASK_GAIN {
    static constexpr uint16_t kSub = SUB_C_DAILY_TASK_GAIN;
    static constexpr SizeRule kRule = Exactly(6);

    uint16_t wChairID = 0;
    uint32_t dwKind = 0;  // 1 targets reached, 2 finished with diamonds

    bool operator==(const CMD_C_DAILY_TASK_GAIN&) const = default;
};

struct CMD_S_RELIEF_FUND {
    static constexpr uint16_t kSub = SUB_S_RELIEF_FUND;
    static constexpr SizeRule kRule = AtMost(16);

    int32_t nResult = 0;  // 0 offer; −1, −2 refusals
    int32_t nReserved = 0;  // not read by the client
    int32_t nAmount = 0;    // coins offered
    int32_t nSeconds = 0;   // waiting time before the claim

    bool operator==(const CMD_S_RELIEF_FUND&) const = default;
};

struct CMD_S_RELIEF_FUND_RET {
    static constexpr uint16_t kSub = SUB_S_RELIEF_FUND_RET;
    static constexpr SizeRule kRule = AtMost(4);

    int32_t nResult = 0;  // 0 paid; −1, −2 refusals

    bool operator==(const CMD_S_RELIEF_FUND_RET&) const = default;
};

using CMD_C_RELIEF_FUND = ChairRecord<SUB_C_RELIEF_FUND, SizeCheck::Exact>;

struct CMD_S_TREASURE_MAP_COMPLETE {
    static constexpr uint16_t kSub = SUB_S_TREASURE_MAP_COMPLETE;
    static constexpr SizeRule kRule = AtMost(10);

    uint16_t wReserved = 0;  // not read by the client
    int32_t nFirst = 0;      // both values fill the result text
    int32_t nSecond = 0;

    bool operator==(const CMD_S_TREASURE_MAP_COMPLETE&) const = default;
};

// The answer to an unlock request: result 0 unlocked (the new highest multiple, the gold paid for
// it and the player's diamonds after it), 1 too few diamonds, 2 nothing left to unlock (the
// upgrade panel opens to show the table).
inline constexpr int32_t kUnlockDone = 0;
inline constexpr int32_t kUnlockTooFewDiamonds = 1;
inline constexpr int32_t kUnlockNothingLeft = 2;

struct CMD_S_CANNON_UNLOCK {
    static constexpr uint16_t kSub = SUB_S_CANNON_UNLOCK;
    static constexpr SizeRule kRule = AtMost(16);

    int32_t nResult = 0;
    int32_t nMultiple = 0;
    int32_t nGold = 0;
    int32_t nDiamond = 0;

    bool operator==(const CMD_S_CANNON_UNLOCK&) const = default;
};

using CMD_C_UNLOCK_CANNON = ChairRecord<SUB_C_UNLOCK_CANNON, SizeCheck::Exact>;

// The weapon shop: the cannons a player may buy with diamonds and use (a weapon id is a cannon
// type), whether he owns each, and the one his cannon shows.
inline constexpr int kWeaponOffers = 21;

struct tagWeaponOffer {
    uint32_t dwWeaponID = 0;
    uint32_t dwPrice = 0;  // diamonds
    uint32_t dwOwned = 0;  // 1 owned
    bool operator==(const tagWeaponOffer&) const = default;
};

struct CMD_S_USER_WEAPON_INFO {
    static constexpr uint16_t kSub = SUB_S_USER_WEAPON_INFO;
    static constexpr SizeRule kRule = Exactly(260);

    uint32_t dwCount = 0;          // offers listed, at most kWeaponOffers
    uint32_t dwCurrentWeapon = 0;  // the cannon type in use
    tagWeaponOffer weapons[kWeaponOffers] = {};

    bool operator==(const CMD_S_USER_WEAPON_INFO&) const = default;
};

// The answer to a weapon purchase: what became of it and the weapon it names.
inline constexpr int32_t kWeaponBought = 0;
inline constexpr int32_t kWeaponTooFewDiamonds = 1;
inline constexpr int32_t kWeaponPutInUse = 2;  // owned already: now the cannon shows it
inline constexpr int32_t kWeaponRefused = 3;   // not on sale, or no game at the table

struct CMD_S_BUY_WEAPON_RESULT {
    static constexpr uint16_t kSub = SUB_S_BUY_WEAPON_RESULT;
    static constexpr SizeRule kRule = Exactly(8);

    int32_t nResult = 0;
    int32_t nWeaponID = 0;

    bool operator==(const CMD_S_BUY_WEAPON_RESULT&) const = default;
};

// The cannon's weapon button asks for the shop's list.
using CMD_C_WEAPON_INFO = ChairRecord<SUB_C_WEAPON_INFO, SizeCheck::Exact>;

struct CMD_C_BUY_WEAPON {
    static constexpr uint16_t kSub = SUB_C_BUY_WEAPON;
    static constexpr SizeRule kRule = Exactly(6);

    uint16_t wChairID = 0;
    uint32_t dwWeaponID = 0;

    bool operator==(const CMD_C_BUY_WEAPON&) const = default;
};

bool ReadRecord(const void* data, int size, CMD_S_DAILY_TASK_INFO& out);
bool ReadRecord(const void* data, int size, CMD_S_DAILY_TASK_GAIN& out);
bool ReadRecord(const void* data, int size, CMD_C_DAILY_TASK_GAIN& out);
bool ReadRecord(const void* data, int size, CMD_S_RELIEF_FUND& out);
bool ReadRecord(const void* data, int size, CMD_S_RELIEF_FUND_RET& out);
bool ReadRecord(const void* data, int size, CMD_S_TREASURE_MAP_COMPLETE& out);
bool ReadRecord(const void* data, int size, CMD_S_CANNON_UNLOCK& out);
bool ReadRecord(const void* data, int size, CMD_S_USER_WEAPON_INFO& out);
bool ReadRecord(const void* data, int size, CMD_S_BUY_WEAPON_RESULT& out);
bool ReadRecord(const void* data, int size, CMD_C_BUY_WEAPON& out);

RecordBytes<56> WriteRecord(const CMD_S_DAILY_TASK_INFO& record);
RecordBytes<12> WriteRecord(const CMD_S_DAILY_TASK_GAIN& record);
RecordBytes<6> WriteRecord(const CMD_C_DAILY_TASK_GAIN& record);
RecordBytes<16> WriteRecord(const CMD_S_RELIEF_FUND& record);
RecordBytes<4> WriteRecord(const CMD_S_RELIEF_FUND_RET& record);
RecordBytes<10> WriteRecord(const CMD_S_TREASURE_MAP_COMPLETE& record);
RecordBytes<16> WriteRecord(const CMD_S_CANNON_UNLOCK& record);
RecordBytes<260> WriteRecord(const CMD_S_USER_WEAPON_INFO& record);
RecordBytes<8> WriteRecord(const CMD_S_BUY_WEAPON_RESULT& record);
RecordBytes<6> WriteRecord(const CMD_C_BUY_WEAPON& record);

}  // namespace kelp
