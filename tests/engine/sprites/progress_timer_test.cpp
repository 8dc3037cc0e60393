// Progress timers: the shown part at 0, 25 and 100 %, reversed sweeps, bars from each side, and
// the drawn pixels; the progress actions.
#include "engine/scene/ProgressTimer.h"

#include "engine/actions/ProgressActions.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace rendertest;

namespace {

class ProgressTimerTest : public RenderFixture {
protected:
    ProgressTimer* makeTimer(ProgressTimer::Type type) {
        // A white square of side 100 has an area of 10000, so each percent shown is worth 100
        // square units.
        Sprite* sprite = Sprite::createWithTexture(addTexture(solidImage(100, 100, {255, 255, 255, 255}), "bar"));
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setType(type);
        return timer;
    }
};

// Adds up a triangle list, three points to a triangle. Half the cross product of two edges is the
// area, and fabs makes the winding irrelevant. For (50, 50), (50, 100), (100, 100) it is |0 × 50 −
// 50 × 50| / 2 = 1250. Overlapping triangles count twice, so they show up as too much area.
float area(const std::vector<Vec2>& triangles) {
    float sum = 0;
    for (std::size_t i = 0; i + 3 <= triangles.size(); i += 3) {
        sum += std::fabs((triangles[i + 1] - triangles[i]).cross(triangles[i + 2] - triangles[i])) / 2;
    }
    return sum;
}

// Looks for p among the vertices only; a point inside a triangle does not count. The tolerance
// allows for rounding in computed corners.
bool containsPoint(const std::vector<Vec2>& points, Vec2 p) {
    for (Vec2 q : points)
        if (q.fuzzyEquals(p, 1e-3f)) return true;
    return false;
}

}  // namespace

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    ProgressTimer* timer = makeTimer(ProgressTimer::Type::Radial);
    EXPECT_EQ(timer->getContentSize(), Size(100, 100));
    struct Case {
        float percentage;
        bool reverse;
        float expectedArea;
        // Vertices that must appear. Area alone cannot tell the directions apart: 25 % gives 2500
        // both ways, but forward it reaches (100, 100) and reversed (0, 100). At 62.5 % the sweep
        // is 225 degrees and ends exactly in the corner (0, 0).
        std::vector<Vec2> mustHave;
    } cases[] = {
        {0, false, 0, {}},
        {25, false, 2500, {{50, 50}, {50, 100}, {100, 100}, {100, 50}}},
        {25, true, 2500, {{50, 50}, {50, 100}, {0, 100}, {0, 50}}},
        {62.5f, false, 6250, {{100, 100}, {100, 0}, {0, 0}}},
        {100, false, 10000, {{0, 0}, {100, 100}}},
        {150, false, 10000, {}},  // clamped
    };
    for (const Case& c : cases) {
        // One timer serves all the cases, so both settings are written every time and nothing
        // lingers from the case before.
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        std::vector<Vec2> shown = timer->shownTriangles();
        EXPECT_NEAR(area(shown), c.expectedArea, 1) << c.percentage;
        for (Vec2 p : c.mustHave) EXPECT_TRUE(containsPoint(shown, p)) << c.percentage << ": " << p.x << "," << p.y;
    }
    // Off-centre: a midpoint at the bottom-left corner sweeps the whole box in a quarter turn.
    timer->setReverseDirection(false);
    timer->setMidpoint({0, 0});
    timer->setPercentage(25);
    EXPECT_NEAR(area(timer->shownTriangles()), 10000, 1);
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointAlongTheChangeRate) {
    ProgressTimer* timer = makeTimer(ProgressTimer::Type::Bar);
    struct Case {
        // The midpoint is the fraction of the box that stays fixed, and the rate says which axes
        // follow the percentage; an axis with rate 0 keeps its full length. For midpoint x = 1 at
        // 40 % the width is 40 and the left edge (100 − 40) × 1 = 60.
        Vec2 midpoint, rate;
        float percentage;
        Rect expected;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 20, Rect(0, 0, 20, 100)},    // the level bar: from the left
        {{1, 0}, {0, 1}, 25, Rect(0, 0, 100, 25)},       // the PK bar: upwards from the bottom
        {{1, 0.5f}, {1, 0}, 40, Rect(60, 0, 40, 100)},   // from the right
        {{0.5f, 0.5f}, {1, 1}, 50, Rect(25, 25, 50, 50)},  // from the centre both ways
        {{0, 0}, {1, 0}, 0, Rect()},
        {{0, 0}, {1, 0}, 100, Rect(0, 0, 100, 100)},
    };
    for (const Case& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        std::vector<Vec2> shown = timer->shownTriangles();
        EXPECT_NEAR(area(shown), c.expected.size.width * c.expected.size.height, 0.5f) << c.percentage;
        // The area check alone would accept a bar in the wrong place, and these bounds alone one
        // that is too small; only together do they pin the rectangle.
        for (Vec2 p : shown) {
            EXPECT_GE(p.x, c.expected.getMinX() - 1e-3f);
            EXPECT_LE(p.x, c.expected.getMaxX() + 1e-3f);
            EXPECT_GE(p.y, c.expected.getMinY() - 1e-3f);
            EXPECT_LE(p.y, c.expected.getMaxY() + 1e-3f);
        }
    }
}

TEST_F(ProgressTimerTest, DrawsOnlyTheShownPartAndFollowsItsAction) {
    ProgressTimer* timer = makeTimer(ProgressTimer::Type::Radial);
    timer->setPosition(640, 360);
    // White tinted with 100 gives 0x64 per channel, the grey probed below, so the timer's own
    // colour must reach the drawn part.
    timer->setColor(Color3B(100, 100, 100));
    scene->addChild(timer);
    timer->runAction(ProgressFromTo::create(1.0f, 100, 0));
    director->tick(0.75f);  // 25 % left: the top-right quarter
    EXPECT_NEAR(timer->getPercentage(), 25, 1e-3);
    EXPECT_PIXEL_NEAR(drawAndProbe(660, 380), 0x646464FF);
    EXPECT_PIXEL_NEAR(drawAndProbe(620, 380), 0x000000FF);
    EXPECT_PIXEL_NEAR(drawAndProbe(660, 340), 0x000000FF);
    // 0.75 and 0.25 add up to 1 without rounding, and the finished action must land on its end
    // value exactly.
    director->tick(0.25f);
    EXPECT_EQ(timer->getPercentage(), 0);
    EXPECT_PIXEL_NEAR(drawAndProbe(660, 380), 0x000000FF);
}
