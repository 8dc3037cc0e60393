/*
 * Advances a bullet one step, reflects it at the edges, turns it while locked, then stores the new
 * point.
 */
#include "game/world/Bullet.h"

#include <numbers>

#include "game/world/Fish.h"
#include "game/world/FishRegistry.h"

namespace kelp {

void CBullet::OnUpdate(float dt) { Step(dt, GetFishRegistry()); }

void CBullet::Step(float dt, const IFishRegistry* registry) {
    constexpr float kPi = std::numbers::pi_v<float>;
    Point next = Advance(dt, 1000.0f);
    if (next.x < 0.0f) {
        next.x = -next.x;
        dirX_ = -dirX_;
        angle_ = -angle_;
    }
    if (next.x > 1280.0f) {
        // Mirrors the overshoot: 1290 becomes 2560 - 1290 = 1270.
        next.x = 2560.0f - next.x;
        dirX_ = -dirX_;
        angle_ = -angle_;
    }
    if (next.y < 0.0f) {
        next.y = -next.y;
        dirY_ = -dirY_;
        // The sine of π - a equals that of a while the cosine changes sign, so only the vertical
        // part reverses.
        angle_ = kPi - angle_;
    }
    if (next.y > 720.0f) {
        next.y = 1440.0f - next.y;
        dirY_ = -dirY_;
        angle_ = kPi - angle_;
    }
    if (locked_) {
        const CFish* fish = registry ? registry->FindFish(target_) : nullptr;
        if (fish)
            TurnTowards(*fish);
        else
            locked_ = false;
    }
    Land(next);
}

}  // namespace kelp
