#include "game/world/PathWalk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace kelp {
namespace {

SPoint Shifted(const CMovePoint& point, SPoint offset) {
    if (offset.x == 0.0f && offset.y == 0.0f) return point.position;
    return SPoint{point.position.x + offset.x, point.position.y + offset.y};
}

PathPose LastPoint(const MovePoints& path, SPoint offset) {
    const CMovePoint& last = path.points.back();
    return PathPose{Shifted(last, offset), last.angle, true};
}

// The pose `remaining` units into segment i (remaining ≤ its length).
PathPose InSegment(const MovePoints& path, SPoint offset, size_t i, double remaining) {
    const CMovePoint& from = path.points[i];
    const CMovePoint& to = path.points[i + 1];
    const float length = from.segmentLength;
    const float t = length == 0.0f ? 0.0f : static_cast<float>(remaining / length);
    const SPoint a = Shifted(from, offset);
    const SPoint b = Shifted(to, offset);
    PathPose pose;
    pose.position = SPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    // Across a wrap of the stored angle (170 to −170) the heading is held, not swept backwards.
    pose.angle = std::fabs(from.angle - to.angle) > 180.0f ? from.angle
                                                            : from.angle + (to.angle - from.angle) * t;
    return pose;
}

// Marks a cursor that passed a negative length (never computed by the store): no exactness argument.
constexpr int kNoExactness = INT_MIN;

// Exponent of the lowest set bit of a finite value (INT_MAX for zero): the value is a whole multiple
// of 2 to that power.
int LowestBit(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    uint32_t significand = bits & 0x7FFFFF;
    if (exponent != 0) significand |= 0x800000;
    if (significand == 0) return INT_MAX;
    return (exponent == 0 ? -149 : exponent - 150) + std::countr_zero(significand);
}

// The exponent just above a finite non-zero value: |value| < 2 to that power.
int TopBit(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    if (exponent != 0) return exponent - 126;
    return -149 + 32 - std::countl_zero(bits & 0x7FFFFF);
}

// Whether every difference the walks take between `travelled` and sums of lengths whose bits lie at
// or above 2^finestBit is exact in double precision, so that subtracting one length at a time and
// subtracting their sum give the same value: all of them are multiples of 2^grid below 2^top.
bool SubtractionsAreExact(float travelled, int finestBit) {
    if (finestBit == kNoExactness) return false;
    if (travelled == 0.0f) return true;
    const int grid = std::min(LowestBit(travelled), finestBit);
    return static_cast<long long>(TopBit(travelled)) - grid <= 52;  // one bit of headroom
}

}  // namespace

PathPose WalkFromStart(const MovePoints& path, SPoint offset, float pathLength, float travelled) {
    if (travelled >= pathLength) return LastPoint(path, offset);
    double remaining = travelled;
    for (size_t i = 0; i + 1 < path.points.size(); ++i) {
        const float length = path.points[i].segmentLength;
        if (remaining > length) {
            remaining -= length;
            continue;
        }
        return InSegment(path, offset, i, remaining);
    }
    return LastPoint(path, offset);
}

void PathCursor::Reset() {
    index_ = 0;
    base_ = 0.0;
    finestBit_ = INT_MAX;
    lastTravelled_ = 0.0f;
}

PathPose PathCursor::Walk(const MovePoints& path, SPoint offset, float pathLength, float travelled) {
    if (travelled >= pathLength) return LastPoint(path, offset);
    if (!std::isfinite(travelled)) {
        Reset();
        return WalkFromStart(path, offset, pathLength, travelled);
    }
    if (travelled < lastTravelled_ || index_ >= path.points.size()) Reset();
    lastTravelled_ = travelled;

    const double target = travelled;
    const CMovePoint* points = path.points.data();
    while (index_ + 1 < path.points.size()) {
        const float length = points[index_].segmentLength;
        if (!(target - base_ > length)) break;
        base_ += length;
        finestBit_ = length < 0.0f ? kNoExactness : std::min(finestBit_, LowestBit(length));
        ++index_;
    }
    if (!SubtractionsAreExact(travelled, finestBit_)) {
        // Never met with real paths; the reference walk decides, and the cursor starts over.
        Reset();
        return WalkFromStart(path, offset, pathLength, travelled);
    }
    if (index_ + 1 >= path.points.size()) return LastPoint(path, offset);
    // The fish reads a little further along next frame: fetch it now, while this frame's work runs.
    __builtin_prefetch(points + std::min(index_ + 8, path.points.size() - 1));
    return InSegment(path, offset, index_, target - base_);
}

}  // namespace kelp
