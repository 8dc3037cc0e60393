// The rules of a player's weapons at a fishing table: the next level of the room's cannon ladder
// an unlock buys, and the weapon shop's list (the plain cannon, then the cannons on sale, each
// with whether the player owns it).
#pragma once

#include "game/protocol/PanelRecords.h"
#include "server/game/EconomySettings.h"
#include "server/room/RoomWire.h"

#include <cstdint>
#include <vector>

namespace kelp::server::game {

// The energy cannon (9) is nobody's to buy or use.
inline constexpr uint32_t kHighestWeapon = 8;

// The level with the smallest multiple above `highest` (the list need not be in order); null when
// no level is above it.
const room::CannonLevel* nextCannonLevel(const std::vector<room::CannonLevel>& levels, uint32_t highest);

// The offer of a weapon the shop sells (0 and types above kHighestWeapon are never sold); null
// for any other.
const WeaponOffer* findWeaponOffer(const std::vector<WeaponOffer>& offers, uint32_t weapon);

// The plain cannon (owned, free) and then each weapon on sale once, in the offers' order, as many
// as the record holds.
CMD_S_USER_WEAPON_INFO weaponList(const std::vector<WeaponOffer>& offers, const std::vector<uint32_t>& owned,
                                  uint32_t current);

}  // namespace kelp::server::game
