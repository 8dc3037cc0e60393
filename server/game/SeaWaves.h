// What one wave of a sea is: a school of small fish following each other along one small path,
// single medium fish or pairs on the big paths, big and special fish, a boss, a group behind its
// mark, or, after a tide, a whole formation on one of the scripted formation sets. Every choice
// comes from the table's random numbers, so a seed gives the same waves.
#pragma once

#include "server/game/FishSpawn.h"
#include "server/game/SeaAssets.h"
#include "server/game/SeaRandom.h"

#include <cstdint>
#include <vector>

namespace kelp::server::game {

// Fish ids are unique per table; group ids likewise.
struct SeaIds {
    uint32_t nextFish = 1;
    int32_t nextGroup = 1;
};

class WaveMaker {
public:
    WaveMaker(const SeaAssets& assets, SeaRandom& random) : assets_(assets), random_(random) {}

    // Each appends the spawns of one wave to `out` (nothing when the path sets it needs are empty).
    void school(SeaIds& ids, std::vector<FishSpawn>& out);
    void single(FishRole role, SeaIds& ids, std::vector<FishSpawn>& out);
    void boss(SeaIds& ids, std::vector<FishSpawn>& out);
    // A mark (27, 28 or 36) and its members, with consecutive ids: leader, leader + 1, …
    void group(SeaIds& ids, std::vector<FishSpawn>& out);
    // One formation set (8, 9 or 10), one fish per path.
    void formation(SeaIds& ids, std::vector<FishSpawn>& out);
    // One fish of this kind on a big path (a lamp's fish).
    void summoned(uint16_t kind, SeaIds& ids, std::vector<FishSpawn>& out);

private:
    // A path of the type with at least two points; false when the set holds none.
    bool pickPath(int32_t type, int32_t& index);
    uint16_t pickKind(FishRole role);
    FishSpawn fish(SeaIds& ids, uint16_t kind, int32_t type, int32_t index, float speed);

    const SeaAssets& assets_;
    SeaRandom& random_;
};

}  // namespace kelp::server::game
