#include "tools/pathgen/Curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pathgen {
namespace {

Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
double Length(Vec2 a) { return std::hypot(a.x, a.y); }

// Knot spacing of the centripetal parameterisation (never zero, so repeated points stay finite).
double Knot(Vec2 a, Vec2 b) { return std::max(std::sqrt(Length(b - a)), 1e-6); }

// Point at u ∈ [0, 1] of the segment p1 → p2 with neighbours p0 and p3 (Barry–Goldman form).
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, double u) {
    const double t0 = 0.0;
    const double t1 = t0 + Knot(p0, p1);
    const double t2 = t1 + Knot(p1, p2);
    const double t3 = t2 + Knot(p2, p3);
    const double t = t1 + (t2 - t1) * u;
    const Vec2 a1 = ((t1 - t) / (t1 - t0)) * p0 + ((t - t0) / (t1 - t0)) * p1;
    const Vec2 a2 = ((t2 - t) / (t2 - t1)) * p1 + ((t - t1) / (t2 - t1)) * p2;
    const Vec2 a3 = ((t3 - t) / (t3 - t2)) * p2 + ((t - t2) / (t3 - t2)) * p3;
    const Vec2 b1 = ((t2 - t) / (t2 - t0)) * a1 + ((t - t0) / (t2 - t0)) * a2;
    const Vec2 b2 = ((t3 - t) / (t3 - t1)) * a2 + ((t - t1) / (t3 - t1)) * a3;
    return ((t2 - t) / (t2 - t1)) * b1 + ((t - t1) / (t2 - t1)) * b2;
}

std::vector<Vec2> DensePolyline(const std::vector<Vec2>& controls) {
    std::vector<Vec2> points = controls;
    // Mirrored end neighbours make the curve leave its first and last points along the chord.
    points.insert(points.begin(), 2.0 * controls[0] - controls[1]);
    points.push_back(2.0 * controls.back() - controls[controls.size() - 2]);
    std::vector<Vec2> dense;
    constexpr int kSteps = 64;
    for (size_t i = 1; i + 2 < points.size(); ++i)
        for (int s = 0; s < kSteps; ++s)
            dense.push_back(CatmullRom(points[i - 1], points[i], points[i + 1], points[i + 2],
                                       static_cast<double>(s) / kSteps));
    dense.push_back(controls.back());
    return dense;
}

double HeadingDegrees(Vec2 from, Vec2 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / std::numbers::pi;
}

}  // namespace

std::vector<Sample> SampleSpline(const std::vector<Vec2>& controls, double spacing) {
    const std::vector<Vec2> dense = DensePolyline(controls);
    std::vector<Vec2> even{dense.front()};
    double carried = 0.0;  // distance since the last sample
    for (size_t i = 1; i < dense.size(); ++i) {
        Vec2 from = dense[i - 1];
        double segment = Length(dense[i] - from);
        while (carried + segment >= spacing) {
            const double u = (spacing - carried) / segment;
            from = from + u * (dense[i] - from);
            even.push_back(from);
            segment = Length(dense[i] - from);
            carried = 0.0;
        }
        carried += segment;
    }
    if (carried > spacing * 0.25) even.push_back(dense.back());

    std::vector<Sample> samples(even.size());
    double previous = 0.0;
    for (size_t i = 0; i < even.size(); ++i) {
        // The heading of a sample is the direction of the curve through it.
        const Vec2 a = even[i == 0 ? 0 : i - 1];
        const Vec2 b = even[i + 1 < even.size() ? i + 1 : i];
        double angle = 90.0 - HeadingDegrees(a, b);
        if (i > 0) {
            while (angle - previous > 180.0) angle -= 360.0;
            while (angle - previous < -180.0) angle += 360.0;
        }
        samples[i] = Sample{even[i], angle};
        previous = angle;
    }
    return samples;
}

}  // namespace pathgen
