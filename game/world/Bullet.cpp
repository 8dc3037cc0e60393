#include "game/world/Bullet.h"

#include <numbers>

#include "game/world/Fish.h"
#include "game/world/FishRegistry.h"
#include "game/world/Projectile.h"

namespace kelp {

void CBullet::Create() { onRefreshDirection(); }

void CBullet::onRefreshDirection() {
    angle_ = rotation_;
    const Direction d = DirectionOfAngle(rotation_);
    dirX_ = d.x;
    dirY_ = d.y;
}

void CBullet::OnUpdate(float dt) { Step(dt, GetFishRegistry()); }

void CBullet::Step(float dt, const IFishRegistry* registry) {
    constexpr float kPi = std::numbers::pi_v<float>;
    float nx = x_ + dirX_ * 1000.0f * dt * speed_;
    float ny = y_ + dirY_ * 1000.0f * dt * speed_;
    if (nx < 0.0f) {
        nx = -nx;
        dirX_ = -dirX_;
        angle_ = -angle_;
    }
    if (nx > 1280.0f) {
        nx = 2560.0f - nx;
        dirX_ = -dirX_;
        angle_ = -angle_;
    }
    if (ny < 0.0f) {
        ny = -ny;
        dirY_ = -dirY_;
        angle_ = kPi - angle_;
    }
    if (ny > 720.0f) {
        ny = 1440.0f - ny;
        dirY_ = -dirY_;
        angle_ = kPi - angle_;
    }
    if (locked_) {
        const CFish* fish = registry ? registry->FindFish(target_) : nullptr;
        if (!fish) {
            locked_ = false;
        } else {
            // Towards the fish from where this step began.
            rotation_ = RotationTowards(x_, y_, fish->GetX(), fish->GetY());
            onRefreshDirection();
        }
    }
    x_ = nx;
    y_ = ny;
    rotation_ = angle_;
}

}  // namespace kelp
