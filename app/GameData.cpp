/*
 * Keeps the shared cannon list and finds the next cannon above a given multiple. The list should
 * be filled, then sorted, then searched, because the search returns the first match, not the
 * smallest.
 */
#include "app/GameData.h"

#include <algorithm>

namespace {
GameData* g_instance = nullptr;
}  // namespace

GameData* GameData::getInstance() {
    if (g_instance == nullptr)
        g_instance = new GameData();
    return g_instance;
}

void GameData::destroyInstance() {
    // Deleting null does nothing, so a repeated call is harmless. Pointers and list references
    // obtained earlier are dead after this, and the next getInstance() starts with an empty list.
    delete g_instance;
    g_instance = nullptr;
}

void GameData::setWeaponUpgradeVector(const CannonItem* items, int count) {
    weapons_.clear();
    if (items == nullptr || count <= 0)
        return;
    weapons_.assign(items, items + count);
}

void GameData::sortWeaponUpgradeVector() {
    std::stable_sort(weapons_.begin(), weapons_.end(),
                     [](const CannonItem& a, const CannonItem& b) { return a.lv < b.lv; });
}

int GameData::nextWeaponUpgradeIndex(int64_t multiple) const {
    // With multiples 10, 50 and 100, asking for 50 gives index 2 and asking for 100 gives -1.
    // Widening lv to 64 bits keeps the comparison signed, so a negative multiple matches the first
    // cannon.
    for (size_t i = 0; i < weapons_.size(); ++i)
        if (int64_t{weapons_[i].lv} > multiple) return static_cast<int>(i);
    return -1;
}
