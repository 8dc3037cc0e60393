/*
 * Builds the paths of three scripted formations and appends them to the caller's set, one path per
 * fish. Formations 1 and 2 place fish on rings and send each along a horizontal line; formation 3
 * joins a sampled circle to a straight exit. The order of the calls fixes each path's index in the
 * set, so reordering them changes which fish swims where. Segment lengths are not computed here
 * and stay 0 until CalTotalLength runs.
 */
#include "game/world/Formations.h"

#include <cmath>
#include <numbers>

#include "game/world/MathAide.h"

namespace kelp {
namespace {

constexpr double kPi = std::numbers::pi;

void AppendLine(PathSet& set, float x1, float y1, float x2, float y2, float step) {
    const float xs[2] = {x1, x2};
    const float ys[2] = {y1, y2};
    auto path = std::make_shared<MovePoints>();
    CMathAide::BuildLinear(xs, ys, 2, *path, step);
    set.push_back(std::move(path));
}

// One path per point of a ring of n around (cx, cy), each a horizontal line of step 1 from the ring
// point to (endX(x), y).
template <typename EndX>
void AppendRingLines(PathSet& set, float cx, float cy, float r, int n, EndX endX) {
    std::vector<SPoint> ring(static_cast<size_t>(n));
    CMathAide::BuildCircle(cx, cy, r, ring.data(), n);
    for (const SPoint& p : ring) AppendLine(set, p.x, p.y, endX(p.x), p.y, 1.0f);
}

// Fish k of a ring of n orbits (cx, cy) once, then swims 600 units on along its last heading.
void AppendOrbitThenLeave(PathSet& set, float cx, float cy, float r, int n, int k) {
    auto path = std::make_shared<MovePoints>();
    // The same phase is needed twice, in radians for the position and in degrees for the stored
    // angle: fish 5 of 20 starts at π/2 with offset 90.
    const float start = static_cast<float>(k * 2.0 * kPi / n);
    const float offset = static_cast<float>(k) * (360.0f / static_cast<float>(n));
    path->points.reserve(300);
    CMathAide::BuildCircle(cx, cy, r, *path, 300, start, offset);

    const CMovePoint last = path->points.back();
    // The stored angle is 90 − heading, so sine gives the x part and cosine the y part. For k = 0
    // the last of the 300 points has angle −299 × 1.2 = −358.8, and the fish leaves almost
    // straight down the screen.
    const float a = static_cast<float>(last.angle * 2.0 * kPi / 360.0);
    const float xs[2] = {last.position.x, last.position.x + 600.0f * std::sin(a)};
    const float ys[2] = {last.position.y, last.position.y + 600.0f * std::cos(a)};
    MovePoints exit;
    CMathAide::BuildLinear(xs, ys, 2, exit, 2.0f);
    // The exit's first point is the orbit's last one.
    if (!exit.points.empty()) {
        path->points.reserve(path->points.size() + exit.points.size() - 1);
        path->points.insert(path->points.end(), exit.points.begin() + 1, exit.points.end());
    }
    set.push_back(std::move(path));
}

}  // namespace

void AppendFormation1(PathSet& set) {
    // A shift equal for every fish keeps the ring's shape to the end. The centre line matches it:
    // 1580 − 1574 = 6, and −300 + 1574 = 1274 on the other side.
    const auto toLeft = [](float x) { return x - 1574.0f; };
    const auto toRight = [](float x) { return x + 1574.0f; };
    AppendRingLines(set, 1580, 370, 300, 50, toLeft);
    AppendRingLines(set, 1580, 370, 230, 40, toLeft);
    AppendRingLines(set, 1580, 370, 150, 30, toLeft);
    AppendLine(set, 1580, 370, 6, 370, 1.0f);
    AppendRingLines(set, -300, 370, 300, 50, toRight);
    AppendRingLines(set, -300, 370, 230, 40, toRight);
    AppendRingLines(set, -300, 370, 150, 30, toRight);
    AppendLine(set, -300, 370, 1274, 370, 1.0f);
}

void AppendFormation2(PathSet& set) {
    // The end is a fixed x here, so path lengths differ within a ring: on the large one the fish
    // at x = −600 swims 2480 units and the one at x = 0 swims 1880.
    const auto to1880 = [](float) { return 1880.0f; };
    const auto to1480 = [](float) { return 1480.0f; };
    AppendRingLines(set, -300, 370, 300, 100, to1880);
    AppendLine(set, -300, 370, 1480, 370, 1.0f);
    AppendRingLines(set, -190, 480, 100, 20, to1480);
    AppendLine(set, -190, 480, 1480, 480, 1.0f);
    AppendRingLines(set, -190, 260, 100, 20, to1480);
    AppendLine(set, -190, 260, 1480, 260, 1.0f);
    AppendRingLines(set, -410, 480, 100, 20, to1480);
    AppendLine(set, -410, 480, 1480, 480, 1.0f);
    AppendRingLines(set, -410, 260, 100, 20, to1480);
    AppendLine(set, -410, 260, 1480, 260, 1.0f);
    AppendRingLines(set, -300, 370, 100, 20, to1480);
}

void AppendFormation3(PathSet& set) {
    struct Ring {
        float cx, cy, r;
        int n;
    };
    // Each radius is 10 times its fish count, which puts neighbours about 63 units apart along
    // every ring.
    static constexpr Ring kRings[] = {
        {757, 370, 300, 30}, {757, 370, 250, 25}, {757, 370, 200, 20}, {757, 370, 150, 15},
        {317, 370, 300, 30}, {317, 370, 250, 25}, {317, 370, 200, 20}, {317, 370, 150, 15},
    };
    for (const Ring& ring : kRings)
        for (int k = 0; k < ring.n; ++k) AppendOrbitThenLeave(set, ring.cx, ring.cy, ring.r, ring.n, k);
    // Two single fish at the centres: 300 coincident points, then the exit line.
    AppendOrbitThenLeave(set, 317, 370, 0, 1, 0);
    AppendOrbitThenLeave(set, 757, 370, 0, 1, 0);
}

}  // namespace kelp
