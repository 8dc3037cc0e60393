// Where a fish stands on its path after a travelled distance. The reference walk subtracts segment
// lengths from the first segment on, every call; the cursor keeps its place between calls and only
// moves forward (it restarts when the distance goes back), giving bit-for-bit the same pose.
// Positions are the path's points shifted by the fish's offset, applied as they are read.
#pragma once

#include <climits>
#include <cstddef>

#include "game/world/MovePath.h"

namespace kelp {

struct PathPose {
    SPoint position;
    float angle = 0.0f;  // stored angle (90 − heading)
    bool atEnd = false;
};

// The reference walk from the first segment. `pathLength` is the path's total length; the path must
// have at least one point.
PathPose WalkFromStart(const MovePoints& path, SPoint offset, float pathLength, float travelled);

class PathCursor {
public:
    // Same contract and result as WalkFromStart; amortised O(1) while `travelled` grows. Reset it
    // when the fish takes another path.
    PathPose Walk(const MovePoints& path, SPoint offset, float pathLength, float travelled);
    void Reset();

private:
    size_t index_ = 0;         // segment the last walk stopped on
    double base_ = 0.0;        // exact sum of the segment lengths before it
    int finestBit_ = INT_MAX;  // exponent of the lowest set bit among those lengths
    float lastTravelled_ = 0.0f;
};

}  // namespace kelp
