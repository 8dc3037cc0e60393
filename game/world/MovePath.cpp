/*
 * Measures a path's segments and stores each length on the point where the segment begins; run it
 * again whenever the points change.
 */
#include "game/world/MovePath.h"

#include <cstddef>

#include "game/world/MathAide.h"

namespace kelp {

void MovePoints::CalTotalLength() {
    totalLength = 0.0f;
    // Fewer than two points make no segment.
    if (points.size() < 2) return;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const SPoint& a = points[i - 1].position;
        const SPoint& b = points[i].position;
        const float length = CMathAide::CalcDistance(a.x, a.y, b.x, b.y);
        points[i - 1].segmentLength = length;
        totalLength += length;
    }
}

}  // namespace kelp
