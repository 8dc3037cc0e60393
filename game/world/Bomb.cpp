#include "game/world/Bomb.h"

#include "game/world/Fish.h"
#include "game/world/FishRegistry.h"
#include "game/world/Projectile.h"

namespace kelp {

void CBomb::Create() { onRefreshDirection(); }

void CBomb::onRefreshDirection() {
    angle_ = rotation_;
    const Direction d = DirectionOfAngle(rotation_);
    dirX_ = d.x;
    dirY_ = d.y;
}

void CBomb::OnUpdate(float dt) { Step(dt, GetFishRegistry()); }

void CBomb::Step(float dt, const IFishRegistry* registry) {
    const float nx = x_ + dirX_ * 500.0f * dt * speed_;
    const float ny = y_ + dirY_ * 500.0f * dt * speed_;
    if (nx < 0.0f || nx > 1280.0f || ny < 0.0f || ny > 720.0f) outOfArea_ = true;
    // A shell whose target is gone flies straight on.
    if (const CFish* fish = registry ? registry->FindFish(target_) : nullptr) {
        rotation_ = RotationTowards(x_, y_, fish->GetX(), fish->GetY());
        onRefreshDirection();
    }
    x_ = nx;
    y_ = ny;
    rotation_ = angle_;
}

}  // namespace kelp
