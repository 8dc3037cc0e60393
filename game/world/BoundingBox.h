// The oriented rectangle of every hit test: four corners (back-upper, front-upper, front-lower,
// back-lower relative to the owner's heading) built from a width, height, centre and rotation, and a
// point test that counts points on an edge as inside.
#pragma once

#include <array>

#include "game/world/MovePath.h"

namespace kelp {

class BoundingBox {
public:
    BoundingBox() = default;
    BoundingBox(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
        : corners{SPoint{x0, y0}, SPoint{x1, y1}, SPoint{x2, y2}, SPoint{x3, y3}} {}

    // Rotation in degrees, clockwise on screen; the width runs along the heading. Half sizes are
    // truncated to whole units and the angle is converted with the constant 3.14, as the game has
    // always measured its boxes.
    void CreateBoundingBox(int width, int height, float cx, float cy, float rotation);

    // True when (px, py) lies inside the box or on its border.
    bool ComputeCollision(float px, float py) const;

    std::array<SPoint, 4> corners{};
};

}  // namespace kelp
