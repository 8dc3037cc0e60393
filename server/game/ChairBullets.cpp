/*
 * Keeps a chair's bullets in firing order, from add until take hands one out once, and checks that
 * an id lies in its chair's range.
 */
#include "server/game/ChairBullets.h"

#include <algorithm>

namespace kelp::server::game {

bool isBulletIdOf(uint16_t chair, uint32_t id) {
    if (chair > 3) return false;
    // Chair 0 owns 1000000 to 1500001, chair 3 owns 4000000 to 4500001.
    const uint32_t base = 1000000u * (uint32_t{chair} + 1);
    return id >= base && id - base <= 500001u;
}

bool ChairBullets::has(uint32_t id) const {
    return std::any_of(flying_.begin(), flying_.end(), [id](const FlyingBullet& b) { return b.id == id; });
}

bool ChairBullets::add(const FlyingBullet& bullet, int limit) {
    bool dropped = false;
    // Drops the oldest first, several if the limit has shrunk; a limit below 1 counts as 1.
    while (!flying_.empty() && static_cast<int>(flying_.size()) >= std::max(limit, 1)) {
        flying_.erase(flying_.begin());
        dropped = true;
    }
    flying_.push_back(bullet);
    return dropped;
}

std::optional<FlyingBullet> ChairBullets::take(uint32_t id) {
    auto it = std::find_if(flying_.begin(), flying_.end(), [id](const FlyingBullet& b) { return b.id == id; });
    if (it == flying_.end()) return std::nullopt;
    FlyingBullet bullet = *it;
    flying_.erase(it);
    return bullet;
}

}  // namespace kelp::server::game
