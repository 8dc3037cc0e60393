#include "game/world/Projectile.h"

#include <cmath>
#include <numbers>

#include "game/world/MathAide.h"

namespace kelp {

Direction DirectionOfAngle(float angle) {
    const float a = angle - static_cast<float>(std::numbers::pi / 2);
    return Direction{std::cos(a), std::sin(a)};
}

float RotationTowards(float x, float y, float fishX, float fishY) {
    return static_cast<float>(CMathAide::CalcAngleEx(x, y, fishX, fishY) * std::numbers::pi / 180 +
                              std::numbers::pi);
}

}  // namespace kelp
