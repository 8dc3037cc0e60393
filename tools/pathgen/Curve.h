// Smooth curves for the path generator: a centripetal Catmull-Rom spline through control points,
// resampled at an even spacing, with each sample's stored angle (90 − heading, degrees, unwrapped so
// that neighbours never differ by half a turn).
#pragma once

#include <vector>

namespace pathgen {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

struct Sample {
    Vec2 position;
    double angle = 0.0;
};

// Samples `spacing` units apart along the spline through `controls` (at least two), from the first
// control point to the last.
std::vector<Sample> SampleSpline(const std::vector<Vec2>& controls, double spacing);

}  // namespace pathgen
