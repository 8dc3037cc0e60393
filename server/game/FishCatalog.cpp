/*
 * Sorts the fish kinds into the parts they play in the sea: load reads the table, and assign
 * checks its size and rebuilds the list of kinds for each role.
 */
#include "server/game/FishCatalog.h"

namespace kelp::server::game {

FishRole FishCatalog::roleOf(int k) {
    if (k <= 9 || k == 39) return FishRole::Small;
    if (k >= 19 && k <= 23) return FishRole::Boss;
    if (k == kTripleMark || k == kQuadMark || k == kOrbMark) return FishRole::GroupMark;
    if (k == 24 || k == 25 || k == 26 || k == 29 || k == 35) return FishRole::Large;
    if (k == 30 || k == 31 || k == 32 || k == kRingKind) return FishRole::Special;
    return FishRole::Medium;  // 10–18, 33, 34, 37, 40, 41
}

// A kind that is no group mark has size 0.
int FishCatalog::groupSize(uint16_t mark) {
    switch (mark) {
        case kTripleMark: return 3;
        case kQuadMark: return 4;
        case kOrbMark: return 1;
        default: return 0;
    }
}

bool FishCatalog::assign(std::vector<FishKind> kinds, std::string* error) {
    // Checked before anything is replaced, so a refused table leaves the earlier catalog as it
    // was.
    if (kinds.size() != kKinds) {
        if (error) *error = "the fish kinds table holds " + std::to_string(kinds.size()) + " kinds, the game has " +
                            std::to_string(kKinds);
        return false;
    }
    kinds_ = std::move(kinds);
    // Cleared first so that assigning again does not list a kind twice; the loop below then fills
    // the lists in ascending order.
    for (auto& list : byRole_) list.clear();
    for (int k = 0; k < kKinds; ++k) byRole_[static_cast<size_t>(roleOf(k))].push_back(static_cast<uint16_t>(k));
    return true;
}

bool FishCatalog::load(const std::string& path, std::string* error) {
    std::vector<FishKind> kinds;
    std::string why;
    if (!loadFishKinds(path, kinds, why)) {
        if (error) *error = why;
        return false;
    }
    if (!assign(std::move(kinds), &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace kelp::server::game
