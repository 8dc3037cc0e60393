// The rules a fishing table sends when a player's game starts: the configuration (each fish
// kind's hit box and multiple from the fish kinds table, the minimum coins of a shot, the
// auto-fire pace), the setting, the storage and the boss multiple; each seated player's cannon
// as the player-info record carries it; and the multiples a player's cannon may take.
#pragma once

#include "game/protocol/ConfigRecords.h"
#include "server/game/FishCatalog.h"
#include "server/game/TableSettings.h"
#include "server/plaza/PlazaSettings.h"
#include "server/room/RoomWire.h"
#include "server/store/Account.h"

#include <vector>

namespace kelp::server::game {

CMD_S_GAME_CONFIG gameConfig(const FishCatalog& kinds, const plaza::RoomListing& room, const TableSettings& settings);
CMD_S_GAME_SETTING gameSetting();

// A cannon at a table: the player's cannon type, the room's smallest multiple, pointing straight
// up, the barrels of that multiple.
struct Cannon {
    int32_t type = 0;
    int32_t multiple = 1;
    float angle = 0.0f;
    int32_t barrels = 2;
};
Cannon firstCannon(const Account& player, const plaza::RoomListing& room, const EconomySettings& economy);
// Two barrels, three or four from the multiples the economy names.
int32_t barrelsFor(int32_t multiple, const EconomySettings& economy);
// The multiples the player's cannon may take at this table, ascending: the room's cannon levels
// from the room's smallest multiple up to the player's highest unlocked one; at least the room's
// smallest.
std::vector<int32_t> cannonMultiples(const std::vector<room::CannonLevel>& levels, const plaza::RoomListing& room,
                                     const Account& player);
CMD_S_PLAYER_INFO playerInfo(uint16_t chair, const Cannon& cannon);

}  // namespace kelp::server::game
