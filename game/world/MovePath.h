// The sampled fish path: a point with position, stored angle (90 − heading, degrees) and the length of
// the segment to the next point, and one path (`MovePoints`) with its total length. World frame:
// the 1280 × 720 design area, origin top-left, y growing downwards.
#pragma once

#include <vector>

namespace kelp {

struct SPoint {
    float x = 0.0f;
    float y = 0.0f;
};

inline bool operator==(const SPoint& a, const SPoint& b) { return a.x == b.x && a.y == b.y; }

class CMovePoint {
public:
    CMovePoint() = default;
    CMovePoint(SPoint point, float angle) : position(point), angle(angle) {}
    CMovePoint(const CMovePoint&) = default;
    CMovePoint& operator=(const CMovePoint&) = default;
    virtual ~CMovePoint() = default;

    SPoint position;
    float angle = 0.0f;          // 90 − heading, degrees, not normalised
    float segmentLength = 0.0f;  // to the next point; 0 for the last one and until lengths are computed
};

class MovePoints {
public:
    // Segment lengths of every point but the last, and their float sum as the total length.
    void CalTotalLength();

    std::vector<CMovePoint> points;
    float totalLength = 0.0f;
};

}  // namespace kelp
