/*
 * Provides the distance and angle arithmetic of the fish world and samples lines and circles into
 * path points. Headings are measured in a frame where y grows downwards, and path points store 90
 * − heading in degrees. BuildLinear replaces the path's points while the path form of BuildCircle
 * appends to them, so a caller joining the two must keep them in separate paths first.
 */
#include "game/world/MathAide.h"

#include <cmath>
#include <numbers>

namespace kelp {
namespace {

constexpr double kPi = std::numbers::pi;

// Stored angle of the movement from q to p: 90 − heading in degrees; a zero-length move counts as
// a heading of one radian, as the game always did.
float StoredAngleOfMove(const SPoint& q, const SPoint& p) {
    const float e = CMathAide::CalcDistance(q.x, q.y, p.x, p.y);
    float theta = 1.0f;
    if (e != 0.0f) {
        // The arc cosine covers 0 to 180 degrees and cannot tell up from down, so the sign of the
        // y move decides. A move straight down has theta 90 and stores 0; straight up has −90 and
        // stores 180.
        theta = std::acos((p.x - q.x) / e);
        if (p.y - q.y < 0.0f) theta = -theta;
    }
    return static_cast<float>(90.0 - theta * 180.0 / kPi);
}

}  // namespace

float CMathAide::CalcDistance(float x1, float y1, float x2, float y2) {
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

float CMathAide::CalcAngleEx(float x1, float y1, float x2, float y2) {
    const float d = CalcDistance(x1, y1, x2, y2);
    if (d == 0.0f) return 0.0f;
    float a = std::asin((x1 - x2) / d);
    // The arc sine covers half a turn; targets higher on the screen take the other half. For a
    // target straight above, 0 becomes 180.
    if (y1 > y2) a = static_cast<float>(kPi - a);
    return static_cast<float>(a * 180.0 / kPi);
}

void CMathAide::BuildLinear(const float* xs, const float* ys, int count, MovePoints& path, float step) {
    path.points.clear();
    // Written as a negation so that a NaN step is refused too.
    if (count <= 1 || !(step > 0.0f)) return;
    const SPoint start{xs[0], ys[0]};
    const SPoint end{xs[count - 1], ys[count - 1]};
    const float length = CalcDistance(start.x, start.y, end.x, end.y);
    // A non-finite length would never be reached.
    if (!(length > 0.0f) || !std::isfinite(length)) return;

    // The vertical extent is truncated to whole units before it sets the slope.
    const float alpha = std::acos(std::fabs(std::trunc(end.y - start.y)) / length);
    // Alpha is the unsigned angle from the vertical, so the signs restore the direction: from (0,
    // 0) to (−3, 4) sine is 0.6, cosine 0.8, and step 1 first reaches (−0.6, 0.8).
    const float sx = end.x < start.x ? -1.0f : 1.0f;
    const float sy = end.y < start.y ? -1.0f : 1.0f;
    const float sinAlpha = std::sin(alpha);
    const float cosAlpha = std::cos(alpha);

    path.points.reserve(static_cast<size_t>(length / step) + 2);
    float travelled = 0.0f;
    // For length 5 and step 2 the points lie at 0, 2, 4 and 6. Multiplying by n avoids adding up
    // rounding errors.
    for (int n = 0; travelled < length; ++n) {
        const float along = step * static_cast<float>(n);
        const SPoint point{start.x + sx * sinAlpha * along, start.y + sy * cosAlpha * along};
        float angle = 0.0f;
        if (n > 0) angle = StoredAngleOfMove(path.points.back().position, point);
        path.points.emplace_back(point, angle);
        // No move leads to the first point, so it borrows the second one's angle.
        if (n == 1) path.points[0].angle = angle;
        travelled = CalcDistance(point.x, point.y, start.x, start.y);
    }
}

void CMathAide::BuildCircle(float cx, float cy, float r, SPoint* points, int count) {
    if (count <= 0) return;
    const float step = static_cast<float>(2.0 * kPi / count);
    for (int k = 0; k < count; ++k) {
        const float phi = static_cast<float>(k) * step;
        points[k] = SPoint{cx + r * std::cos(phi), cy + r * std::sin(phi)};
    }
}

void CMathAide::BuildCircle(float cx, float cy, float r, MovePoints& path, int count, float start,
                            float offset) {
    if (count <= 0) return;
    const float step = static_cast<float>(2.0 * kPi / count);
    const float degStep = 360.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float phi = static_cast<float>(i) * step + start;
        // On a circle the heading is phi + 90 degrees, so the stored angle is −phi; this holds
        // when offset is start in degrees.
        const float angle = -static_cast<float>(i) * degStep - offset;
        path.points.emplace_back(SPoint{cx + r * std::cos(phi), cy + r * std::sin(phi)}, angle);
    }
}

}  // namespace kelp
