// The backpack's items: the skill items every backpack shows (in the order they are added when
// the list lacks them), and each item's picture, title and description keys.
#pragma once

#include <array>

struct ItemLook {
    int itemId;
    const char* picture;
    const char* descriptionKey;
    const char* titleKey;
};

inline constexpr int kLevelGiftItemId = 1014;

// 1000 lock, 1001 freeze, 1003 lamp, 1013 frenzy, 1002 laser, 1004-1006 bombs.
inline constexpr std::array<int, 8> kStandardItems = {1000, 1001, 1003, 1013, 1002, 1004, 1005, 1006};

// The item's look, or null for an item the client does not know.
const ItemLook* findItemLook(int itemId);
