/*
 * Rotates four half-size corners about a centre, then tests a point by the side of each edge it
 * lies on.
 */
#include "game/world/BoundingBox.h"

#include <cmath>

namespace kelp {

void BoundingBox::CreateBoundingBox(int width, int height, float cx, float cy, float rotation) {
    const float a = static_cast<float>(rotation * 3.14 / 180);
    const float s = std::sin(a);
    const float c = std::cos(a);
    // Integer division truncates towards zero.
    const float hw = static_cast<float>(width / 2);
    const float hh = static_cast<float>(height / 2);
    const SPoint local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int k = 0; k < 4; ++k) {
        const float x = local[k].x;
        const float y = local[k].y;
        corners[k] = SPoint{x * c - y * s + cx, x * s + y * c + cy};
    }
}

bool BoundingBox::ComputeCollision(float px, float py) const {
    int negative = 0;
    int positive = 0;
    for (int k = 0; k < 4; ++k) {
        const SPoint& j = corners[(k + 3) % 4];
        const SPoint& c = corners[k];
        // The sign of this cross product tells the side of the edge from j to c; zero means on its
        // line and counts for neither.
        const float v = (px - j.x) * (c.y - j.y) - (py - j.y) * (c.x - j.x);
        if (v < 0) ++negative;
        if (v > 0) ++positive;
    }
    // Inside means no two edges disagree, so either winding of the corners works.
    return positive == 0 || negative == 0;
}

}  // namespace kelp
