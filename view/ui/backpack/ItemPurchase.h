// The diamond purchase of an item, which the backpack opens for an item the player has none of:
// a panel with tag 2111 at z 2100 on the running scene. The hall's purchase panel installs its
// factory; until one is installed a notice panel with the item and a close button stands in.
// The purchase panel posts "REFRESH_SKILL" when it is done (num1 0 bought, with num3 the number).
#pragma once

#include <functional>

namespace engine {
class Node;
}

inline constexpr int kItemPurchaseTag = 2111;
inline constexpr int kItemPurchaseZOrder = 2100;
inline constexpr const char* kRefreshSkillNotify = "REFRESH_SKILL";

// Makes the panel for the item (autoreleased), or null.
using ItemPurchaseFactory = std::function<engine::Node*(int itemId)>;
void setItemPurchaseFactory(ItemPurchaseFactory factory);

// Opens the purchase of the item on the running scene; returns the panel (null without a scene).
engine::Node* openItemPurchase(int itemId);
