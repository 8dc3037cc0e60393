// The shop panels the game screen opens: the item purchase in its in-game mode (one skill item for
// diamonds, bought through the skill purchase request) and the recharge panel (cashier) with its
// recharge type. Both belong to the hall's services, which install their factories here, since the
// screens above the game cannot be named from it. Until they do, a plain purchase dialog and a
// "not enough diamonds" toast stand in.
#pragma once

#include <functional>

namespace engine {
class Node;
}

namespace kelp {

inline constexpr int kGamePurchaseTag = 2111;
inline constexpr int kGamePurchaseZOrder = 2100;
inline constexpr int kGameRechargeZOrder = 10000;

// Each makes its panel (autoreleased) for the running scene, or null.
using GamePurchaseFactory = std::function<engine::Node*(int itemId, int diamondPrice)>;
using GameRechargeFactory = std::function<engine::Node*(int rechargeType)>;
void setGamePurchaseFactory(GamePurchaseFactory factory);
void setGameRechargeFactory(GameRechargeFactory factory);

// The purchase of the item, priced in diamonds, on the running scene (tag 2111, z 2100, in place
// of an open one); returns the panel, null without a scene.
engine::Node* openGamePurchase(int itemId, int diamondPrice);
// The recharge panel on the running scene (z 10000); null without a scene or a panel.
engine::Node* openGameRecharge(int rechargeType);

}  // namespace kelp
