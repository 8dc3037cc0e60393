/*
 * Holds the longer vector, rectangle and affine transform operations; each returns a new value and
 * leaves its operands alone.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

Vec2 Vec2::normalized() const {
    float len = length();
    if (len == 0) return {};
    return {x / len, y / len};
}

Vec2 Vec2::rotatedAround(Vec2 pivot, float radians) const {
    float s = std::sin(radians), c = std::cos(radians);
    Vec2 v = *this - pivot;
    return pivot + Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// An empty rectangle still counts as a point: joining a default Rect with (5, 5, 1, 1) gives (0,
// 0, 6, 6).
Rect Rect::unionWith(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed because rotation, shear or a negative scale can make any of them
    // the extreme one.
    Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The translation of f passes through this linear part: scaling by 2 after moving by (3, 0) gives
// tx = 6.
AffineTransform AffineTransform::after(const AffineTransform& f) const {
    return {a * f.a + c * f.b,         b * f.a + d * f.b,         a * f.c + c * f.d,
            b * f.c + d * f.d,         a * f.tx + c * f.ty + tx,  b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // Without this check a collapsed transform would fill the result with infinities or NaN.
    if (det == 0 || !std::isfinite(det)) return identity();
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
