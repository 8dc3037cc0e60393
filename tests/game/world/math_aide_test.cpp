#include "game/world/MathAide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelp {
namespace {

MovePoints Line(float x1, float y1, float x2, float y2, float step) {
    const float xs[] = {x1, 123.0f, x2};  // the middle value is ignored
    const float ys[] = {y1, 456.0f, y2};
    MovePoints path;
    path.points.resize(4);  // emptied first
    CMathAide::BuildLinear(xs, ys, 3, path, step);
    return path;
}

TEST(BuildLinear, SamplesTheLineWithTheHeadingOfItsDirection) {
    struct Case {
        float x1, y1, x2, y2, angle;
    };
    // Angles compared modulo a full turn: moving left comes out as 270 (the sampled y drifts by
    // float rounding of cos(π/2), which flips the sign of the heading).
    const Case cases[] = {{0, 0, 10, 0, 90}, {0, 0, 0, 10, 0}, {0, 10, 0, 0, 180}, {10, 0, 0, 0, 270}};
    for (const Case& c : cases) {
        const MovePoints path = Line(c.x1, c.y1, c.x2, c.y2, 1.0f);
        ASSERT_EQ(path.points.size(), 11u);
        for (size_t n = 0; n < path.points.size(); ++n) {
            EXPECT_NEAR(path.points[n].position.x, c.x1 + (c.x2 - c.x1) * n / 10.0f, 1e-4);
            EXPECT_NEAR(path.points[n].position.y, c.y1 + (c.y2 - c.y1) * n / 10.0f, 1e-4);
            EXPECT_FLOAT_EQ(std::fmod(path.points[n].angle + 360.0f, 360.0f), c.angle) << n;
        }
    }
}

TEST(BuildLinear, TheLastPointIsTheFirstAtOrBeyondTheEnd) {
    const MovePoints path = Line(0, 0, 10, 0, 3.0f);
    ASSERT_EQ(path.points.size(), 5u);
    EXPECT_FLOAT_EQ(path.points.back().position.x, 12.0f);
    EXPECT_TRUE(Line(5, 5, 5, 5, 1.0f).points.empty());
    EXPECT_TRUE(Line(0, 0, 10, 0, 0.0f).points.empty());
}

TEST(BuildLinear, TruncatesTheVerticalExtentBeforeTakingTheSlope) {
    // dy = 0.9 truncates to 0: the line runs level instead of rising to the end point.
    const MovePoints path = Line(0, 0, 10, 0.9f, 1.0f);
    EXPECT_NEAR(path.points.back().position.y, 0.0f, 1e-5);
}

TEST(CalcAngleEx, PointsFromTheObjectToTheTargetClockwiseFromUp) {
    struct Case {
        float tx, ty, upDegrees;  // target relative to an object at the origin
    };
    const Case cases[] = {{0, -10, 0}, {10, 0, 90}, {0, 10, 180}, {-10, 0, 270}};
    for (const Case& c : cases) {
        const double direction = CMathAide::CalcAngleEx(0, 0, c.tx, c.ty) + 180.0;
        EXPECT_NEAR(std::fmod(direction + 360.0, 360.0), c.upDegrees, 1e-4) << c.tx << "," << c.ty;
    }
    EXPECT_EQ(CMathAide::CalcAngleEx(3, 4, 3, 4), 0.0f);
}

TEST(BuildCircle, AppendsPointsWhoseAnglesTurnClockwise) {
    MovePoints path;
    path.points.emplace_back(SPoint{1, 1}, 0.0f);  // kept: the path is not cleared
    CMathAide::BuildCircle(100, 100, 50, path, 4, static_cast<float>(std::numbers::pi / 2), 90);
    ASSERT_EQ(path.points.size(), 5u);
    EXPECT_NEAR(path.points[1].position.x, 100, 1e-4);
    EXPECT_NEAR(path.points[1].position.y, 150, 1e-4);
    EXPECT_FLOAT_EQ(path.points[1].angle, -90);
    EXPECT_FLOAT_EQ(path.points[2].angle, -180);

    SPoint ring[3];
    CMathAide::BuildCircle(0, 0, 2, ring, 3);
    EXPECT_FLOAT_EQ(ring[0].x, 2);
    EXPECT_NEAR(ring[1].y, 2 * std::sin(2 * std::numbers::pi / 3), 1e-5);
}

}  // namespace
}  // namespace kelp
