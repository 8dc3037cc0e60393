// Shared steps of bullets and bomb shells: the unit direction of an angle (radians clockwise from
// up, world frame with y down) and the turn towards a fish.
#pragma once

namespace kelp {

struct Direction {
    float x;
    float y;
};

Direction DirectionOfAngle(float angle);

// The rotation (radians) pointing from (x, y) towards (fishX, fishY).
float RotationTowards(float x, float y, float fishX, float fishY);

}  // namespace kelp
