#include "game/scene/WeaponPanels.h"

namespace kelp {

WeaponUpgradeNode* WeaponUpgradeNode::create() { return engine::createAutoreleased<WeaponUpgradeNode>(); }

BuyWeaponUI* BuyWeaponUI::create() { return engine::createAutoreleased<BuyWeaponUI>(); }

void BuyWeaponUI::onRefreshByInfo(const CMD_S_USER_WEAPON_INFO* record) { hasList_ = record != nullptr; }

void BuyWeaponUI::onBuyWeaponRes(int /*first*/, int /*second*/) { ++purchases_; }

}  // namespace kelp
