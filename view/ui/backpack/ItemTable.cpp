/*
 * Ties an item id to the picture, description key and title key it is drawn with, by a linear
 * search over one fixed table; an id without a row gives null.
 */
#include "view/ui/backpack/ItemTable.h"

namespace {

const ItemLook kItems[] = {
    {1000, "lock_skill.png", "skill_notice_2", "lock_skill_title"},
    {1001, "frozen_skill.png", "skill_notice_0", "frozen_skill_title"},
    {1002, "laser_skill.png", "skill_notice_4", "laser_skill_title"},
    {1003, "ald_skill.png", "skill_notice_1", "ald_skill_title"},
    {1004, "bomb_0.png", "skill_notice_5", "bolb_0_title"},
    {1005, "bomb_1.png", "bomb_1_notice", "bolb_1_title"},
    {1006, "bomb_2.png", "bomb_2_notice", "bolb_2_title"},
    {1013, "crazy_skill.png", "skill_notice_3", "crazy_skill_title"},
    {kLevelGiftItemId, "level_backPack.png", "level_bag_notice", "level_bag_title"},
};

}  // namespace

const ItemLook* findItemLook(int itemId) {
    // look must stay a reference: the returned address is that of the table row itself, which
    // lives as long as the program.
    for (const ItemLook& look : kItems)
        if (look.itemId == itemId) return &look;
    return nullptr;
}
