/*
 * Turns a rotation into a cached unit vector and flies along that vector, so a changed rotation
 * steers only after a refresh. Advance computes the new position without moving anything; Land
 * stores it.
 */
#include "game/world/Projectile.h"

#include <cmath>
#include <numbers>

#include "game/world/Fish.h"
#include "game/world/MathAide.h"

namespace kelp {

Direction DirectionOfAngle(float angle) {
    // The quarter turn makes angle 0 point up: −π/2 gives (0, −1), while an angle of π/2 gives (1,
    // 0), to the right.
    const float a = angle - static_cast<float>(std::numbers::pi / 2);
    return Direction{std::cos(a), std::sin(a)};
}

float RotationTowards(float x, float y, float fishX, float fishY) {
    return static_cast<float>(CMathAide::CalcAngleEx(x, y, fishX, fishY) * std::numbers::pi / 180 +
                              std::numbers::pi);
}

void CProjectile::Create() { onRefreshDirection(); }

void CProjectile::onRefreshDirection() {
    angle_ = rotation_;
    const Direction d = DirectionOfAngle(rotation_);
    dirX_ = d.x;
    dirY_ = d.y;
}

CProjectile::Point CProjectile::Advance(float dt, float unitsPerSecond) const {
    return Point{x_ + dirX_ * unitsPerSecond * dt * speed_, y_ + dirY_ * unitsPerSecond * dt * speed_};
}

void CProjectile::TurnTowards(const CFish& fish) {
    rotation_ = RotationTowards(x_, y_, fish.GetX(), fish.GetY());
    onRefreshDirection();
}

void CProjectile::Land(Point to) {
    x_ = to.x;
    y_ = to.y;
    // Drops any rotation set since the last refresh.
    rotation_ = angle_;
}

}  // namespace kelp
