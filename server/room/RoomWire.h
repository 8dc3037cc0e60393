// The room server's wire records: the room logon parsed from its exact 150 bytes, and every
// answer built as a byte vector field by field (little-endian, fixed UTF-16LE texts).
#pragma once

#include "server/store/Account.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::server::room {

using Bytes = std::vector<unsigned char>;

inline constexpr uint16_t kNoTable = 0xFFFF;
inline constexpr uint16_t kNoChair = 0xFFFF;

// User status values.
inline constexpr uint8_t kStatusGone = 0;
inline constexpr uint8_t kStatusFree = 1;
inline constexpr uint8_t kStatusSeated = 2;
inline constexpr uint8_t kStatusReady = 3;
inline constexpr uint8_t kStatusPlaying = 5;

// Commands.
inline constexpr uint16_t kMainLogon = 1;
inline constexpr uint16_t kSubLogon = 1;
inline constexpr uint16_t kSubLogonSuccess = 100;
inline constexpr uint16_t kSubLogonFailure = 101;
inline constexpr uint16_t kSubLogonFinish = 102;
inline constexpr uint16_t kSubCannonTable = 103;
inline constexpr uint16_t kMainUser = 3;
inline constexpr uint16_t kSubStandUp = 4;
inline constexpr uint16_t kSubQuickSit = 10;
inline constexpr uint16_t kSubUserEnter = 100;
inline constexpr uint16_t kSubUserScore = 101;
inline constexpr uint16_t kSubUserStatus = 102;
inline constexpr uint16_t kSubRequestFailure = 103;
inline constexpr uint16_t kMainTable = 300;
inline constexpr uint16_t kSubTableRange = 9;
inline constexpr uint16_t kSubTablePlayer = 10;
inline constexpr uint16_t kSubTableFinish = 11;
inline constexpr uint16_t kSubTableLeave = 12;
inline constexpr uint16_t kSubSitDown = 13;
inline constexpr uint16_t kSubTableEnter = 14;
inline constexpr uint16_t kSubTableRequest = 15;
inline constexpr uint16_t kMainFrame = 100;
inline constexpr uint16_t kSubGameOption = 1;
inline constexpr uint16_t kSubUserReady = 2;
inline constexpr uint16_t kSubLookonConfig = 3;
inline constexpr uint16_t kSubGameStatus = 100;
inline constexpr uint16_t kSubGameScene = 101;
inline constexpr uint16_t kSubActionMessage = 201;
inline constexpr uint16_t kMainGame = 200;

// Request sizes.
inline constexpr int kLogonSize = 150;
inline constexpr int kSitDownSize = 4;
inline constexpr int kStandUpSize = 5;
inline constexpr int kGameOptionSize = 9;
inline constexpr int kLookonConfigSize = 5;

struct RoomLogon {
    uint32_t plazaVersion = 0;
    uint32_t frameVersion = 0;
    uint32_t gameVersion = 0;
    uint32_t userId = 0;
    std::string password;
    std::string machineId;
    uint16_t kindId = 0;
};
std::optional<RoomLogon> parseRoomLogon(const unsigned char* data, int size);

struct Seat {
    uint16_t table = kNoTable;
    uint16_t chair = kNoChair;
};
std::optional<Seat> parseSitDown(const unsigned char* data, int size);
struct StandUp {
    Seat seat;
    uint8_t force = 0;
};
std::optional<StandUp> parseStandUp(const unsigned char* data, int size);

// What the room knows of a player beyond the account: the seat and the status.
struct PlayerState {
    Seat seat;
    uint8_t status = kStatusFree;
};

Bytes logonSuccess(uint32_t userRight, uint32_t masterRight);
Bytes failure(int32_t code, const std::string& message);  // 1/101 and 3/103

struct CannonLevel {
    uint32_t multiple = 0;
    uint32_t diamond = 0;
    uint32_t gold = 0;
};
// 64 entries (the unused ones zero) and the count.
Bytes cannonTable(const std::vector<CannonLevel>& levels);
// The levels a new room offers.
std::vector<CannonLevel> defaultCannonLevels();

// One entry of a user's item stock (16 entries in the user record).
struct ItemStock {
    uint32_t itemId = 0;
    int64_t count = 0;
};
inline constexpr size_t kItemStockEntries = 16;

// 3/100: the fixed 310 bytes (the first 16 items of `items` among them), then the nick name as a
// text descriptor and the end mark.
Bytes userEnter(const Account& account, const PlayerState& state, const std::vector<ItemStock>& items = {});
// 3/101: user id and the 52-byte score.
Bytes userScore(const Account& account);
// 3/102.
Bytes userStatus(uint32_t userId, const PlayerState& state, uint32_t sceneId);
// 300/9, 300/12.
Bytes twoWords(uint16_t a, uint16_t b);
// 300/10, 300/14.
Bytes playerSeat(const Account& account, Seat seat);
// 100/100.
Bytes gameStatus(uint8_t status, bool allowLookon);

}  // namespace kelp::server::room
