// Geometry of the fish world: distances, the homing/aiming angle, and the builders of straight and
// circular paths used by the formation sets. Single-precision throughout, with the few steps the
// game has always computed in double precision marked where they happen.
#pragma once

#include "game/world/MovePath.h"

namespace kelp {

class CMathAide {
public:
    static float CalcDistance(float x1, float y1, float x2, float y2);

    // Degrees; a · π/180 + π is the clockwise-from-up direction from (x1, y1) towards (x2, y2)
    // in the world frame. 0 when the points coincide.
    static float CalcAngleEx(float x1, float y1, float x2, float y2);

    // Straight path from (xs[0], ys[0]) to (xs[count−1], ys[count−1]), a point every `step` units;
    // the last point is the first one at or beyond the end. The values between are ignored.
    static void BuildLinear(const float* xs, const float* ys, int count, MovePoints& path, float step);

    // `count` evenly spaced circle points into an array.
    static void BuildCircle(float cx, float cy, float r, SPoint* points, int count);

    // Appends `count` circle points with their stored angles; start in radians, offset in degrees.
    static void BuildCircle(float cx, float cy, float r, MovePoints& path, int count, float start,
                            float offset);
};

}  // namespace kelp
