// The rules a fishing table sends when a player's game starts: the configuration (each fish
// kind's hit box and multiple from the fish kinds table, the minimum coins of a shot, the
// auto-fire pace), the setting, the storage and the boss multiple; and each seated player's
// cannon as the player-info record carries it.
#pragma once

#include "game/protocol/ConfigRecords.h"
#include "server/game/FishCatalog.h"
#include "server/game/TableSettings.h"
#include "server/plaza/PlazaSettings.h"
#include "server/store/Account.h"

namespace kelp::server::game {

CMD_S_GAME_CONFIG gameConfig(const FishCatalog& kinds, const plaza::RoomListing& room, const TableSettings& settings);
CMD_S_GAME_SETTING gameSetting();

// A cannon at a table: the player's cannon type, the room's smallest multiple, pointing straight
// up, two barrels (what a cannon starts with on the client).
struct Cannon {
    int32_t type = 0;
    int32_t multiple = 1;
    float angle = 0.0f;
    int32_t barrels = 2;
};
Cannon firstCannon(const Account& player, const plaza::RoomListing& room);
CMD_S_PLAYER_INFO playerInfo(uint16_t chair, const Cannon& cannon);

}  // namespace kelp::server::game
