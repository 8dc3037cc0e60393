/*
 * Checks the plane geometry and colour conversions on small cases that can be worked out by hand.
 * Results that pass through rotation or division are compared with a tolerance, the others
 * exactly.
 */
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Geometry, RectEdgesAreInsideAndUnionCovers) {
    // Covers x from 10 to 40 and y from 20 to 60, and the far edges belong to it. A rectangle that
    // only touches the corner (40, 60) therefore intersects.
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_FALSE(r.containsPoint({40.01f, 60}));
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(41, 0, 5, 5)));
    EXPECT_EQ(r.unionWith(Rect(0, 0, 1, 1)), Rect(0, 0, 40, 60));
}

TEST(Geometry, TransformComposesInvertsAndBoundsRects) {
    // Scale by 2, then turn a quarter counter-clockwise, then move by (5, 7).
    AffineTransform scale{2, 0, 0, 2, 0, 0};
    AffineTransform turn{0, 1, -1, 0, 0, 0};
    AffineTransform move = AffineTransform::translation(5, 7);
    // The innermost transform is applied first. The point (1, 0) is scaled to (2, 0), turned to
    // (0, 2) and moved to (5, 9).
    AffineTransform all = move.after(turn.after(scale));
    EXPECT_TRUE(all.apply(Vec2(1, 0)).fuzzyEquals({5, 9}, 1e-5f));
    EXPECT_TRUE(all.inverted().apply(Vec2(5, 9)).fuzzyEquals({1, 0}, 1e-5f));
    // Scaling gives 4 by 2, and the quarter turn swaps the sides and puts x between -2 and 0.
    // After the move the box starts at (3, 7) and is 2 wide and 4 high.
    Rect box = all.apply(Rect(0, 0, 2, 1));
    EXPECT_TRUE(box.origin.fuzzyEquals({3, 7}, 1e-5f));
    EXPECT_NEAR(box.size.width, 2, 1e-5f);
    EXPECT_NEAR(box.size.height, 4, 1e-5f);
    // A matrix that flattens everything has no inverse, so identity is returned instead of
    // dividing by zero.
    EXPECT_EQ(AffineTransform({0, 0, 0, 0, 3, 3}).inverted(), AffineTransform::identity());
}

TEST(Geometry, VectorHelpers) {
    // The zero vector has no direction and stays zero rather than becoming NaN.
    EXPECT_EQ(Vec2().normalized(), Vec2());
    EXPECT_TRUE(Vec2(3, 4).normalized().fuzzyEquals({0.6f, 0.8f}, 1e-6f));
    EXPECT_TRUE(Vec2(2, 1).rotatedAround({1, 1}, kPi / 2).fuzzyEquals({1, 2}, 1e-5f));
}

TEST(Color, FloatToByteRoundsAndClamps) {
    // 0.5 * 255 is 127.5, which rounds up to 128. Values outside 0 to 1 are limited, and NaN
    // becomes 0.
    EXPECT_EQ(Color4B(Color4F(0.5f, -1.0f, 2.0f, NAN)), Color4B(128, 0, 255, 0));
    EXPECT_EQ(Color4B(Color4F(Color4B(1, 2, 3, 4))), Color4B(1, 2, 3, 4));
}
