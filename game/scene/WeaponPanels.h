// The weapon panels of the table: the upgrade panel the game scene opens on "ON_SHOW_WEAPON_NODE"
// (WeaponUpgradeNode, tag 3) and the weapon shop the game logic opens with the shop's list
// (BuyWeaponUI, named "weaponNode"). Today they keep what they were given; their cards and lists
// come with the weapon panels' issue.
#pragma once

#include "engine/scene/Node.h"
#include "game/protocol/PanelRecords.h"

namespace kelp {

class WeaponUpgradeNode : public engine::Node {
public:
    static WeaponUpgradeNode* create();
};

class BuyWeaponUI : public engine::Node {
public:
    static constexpr const char* kName = "weaponNode";

    static BuyWeaponUI* create();

    void onRefreshByInfo(const CMD_S_USER_WEAPON_INFO* record);
    void onBuyWeaponRes(int first, int second);

    bool hasList() const { return hasList_; }
    int purchases() const { return purchases_; }

private:
    bool hasList_ = false;
    int purchases_ = 0;
};

}  // namespace kelp
