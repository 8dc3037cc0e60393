// The bullets one chair has flying, as the table saw them fired: the id the shooter gave, the
// multiple paid, where and when it left the cannon, the fish the chair had locked then, and for a
// laser or a bomb shell its skill (and the shell's target). A catch uses a bullet once; a chair
// holds a bounded number, the oldest going first.
#pragma once

#include "server/game/CannonGeometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kelp::server::game {

struct FlyingBullet {
    uint32_t id = 0;
    int32_t multiple = 0;
    WorldPoint from;            // the muzzle
    float angle = 0.0f;         // radians, clockwise from up
    uint64_t firedStep = 0;     // the sea's step count when it was fired
    uint32_t lockedFish = 0;    // 0: none
    int32_t skill = 0;          // 0, the laser (from the cannon's pivot) or a bomb
    uint32_t target = 0;        // a bomb shell's fish
};

// Whether `id` is one the chair's client makes: 1 000 000 × (chair + 1) plus its counter, which
// runs 0 … 500 001.
bool isBulletIdOf(uint16_t chair, uint32_t id);

class ChairBullets {
public:
    bool has(uint32_t id) const;
    // Adds a bullet; when `limit` are flying already the oldest is forgotten (true then).
    bool add(const FlyingBullet& bullet, int limit);
    // Removes and returns the bullet, or nothing when it is not flying (never fired, or used).
    std::optional<FlyingBullet> take(uint32_t id);
    void clear() { flying_.clear(); }
    size_t size() const { return flying_.size(); }

private:
    std::vector<FlyingBullet> flying_;  // in the order fired
};

}  // namespace kelp::server::game
