// The weapon panels of the table: the upgrade progress under the top-left upgrade button
// (WeaponUpgradeProgressNode, tag 303), the upgrade panel the game scene opens on
// "ON_SHOW_WEAPON_NODE" (WeaponUpgradeNode, tag 3) and the weapon shop the game logic opens with
// the shop's list (BuyWeaponUI, named "weaponNode"); and what the upgrade panels share: the
// player's values they read and the digits they show the multiples in.
#pragma once

#include "game/scene/BuyWeaponUI.h"
#include "game/scene/WeaponUpgradeNode.h"
#include "game/scene/WeaponUpgradeProgressNode.h"

#include <cstdint>
#include <string>

namespace engine {
class CharMapLabel;
}

namespace kelp::weapons {

// From this highest multiple on there is nothing more to show.
inline constexpr int32_t kTopMultiple = 20000;

// The user profile's highest unlocked cannon multiple and diamonds.
int32_t highestMultiple();
int64_t diamonds();

// A number in the "tp_number.png" digits (24 × 38 from "."), centred, at scale 0.8.
engine::CharMapLabel* multipleLabel(const std::string& text);

}  // namespace kelp::weapons
