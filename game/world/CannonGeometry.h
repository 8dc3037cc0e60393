// Where the cannons of a table stand as the players' screens draw them, in the world frame (y
// down, 1280 × 720): each chair's barrel pivot, the muzzle 120 units out along the aim where its
// bullets start, and where a bullet is after flying a distance, bouncing off the edges as the
// game's bullets do. The server judges shots by it and the bots fire from it.
#pragma once

#include <cstdint>

namespace kelp {

struct WorldPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A PK table (room type 2) seats two players facing each other near the middle.
WorldPoint cannonPivot(int32_t roomType, uint16_t chair);
// `angle` in radians, clockwise from straight up the screen.
WorldPoint cannonMuzzle(int32_t roomType, uint16_t chair, float angle);
// A bullet that left `from` along `angle`, `distance` units later.
WorldPoint bulletAt(WorldPoint from, float angle, float distance);

}  // namespace kelp
