// The shared list of cannons that can be bought or unlocked, filled from the room's cannon
// upgrade table and read by the weapon purchase and upgrade panels. Freed with the game scene.
#pragma once

#include <cstdint>
#include <vector>

struct CannonItem {
    uint32_t lv;       // the cannon multiple
    uint32_t diamond;  // unlock price in diamonds
    uint32_t gold;     // gold paid on unlocking
};

class GameData {
public:
    static GameData* getInstance();
    static void destroyInstance();

    // Replaces the list with `count` records in order (nothing for a null list or a count below 1).
    void setWeaponUpgradeVector(const CannonItem* items, int count);
    // Ascending by multiple; records of the same multiple keep their order.
    void sortWeaponUpgradeVector();
    const std::vector<CannonItem>& getWeaponUpgradeVector() const { return weapons_; }
    // The index of the first cannon whose multiple is above `multiple` (the next one to unlock);
    // -1 when none is.
    int nextWeaponUpgradeIndex(int64_t multiple) const;

private:
    GameData() = default;
    std::vector<CannonItem> weapons_;
};
