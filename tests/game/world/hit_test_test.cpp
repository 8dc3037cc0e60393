/*
 * Pins down the hit areas of fish: first the rotated box on its own, then fish that take a box
 * from a table by kind and use it to answer bullet, net, bomb and point tests. The fixture's fish
 * gets its kind, table and position before any test is asked. Expected values are worked out by
 * hand in screen coordinates, where y grows downwards.
 */
#include <gtest/gtest.h>

#include "game/world/Bomb.h"
#include "game/world/BoundingBox.h"
#include "game/world/Bullet.h"
#include "game/world/Fish.h"

namespace kelp {
namespace {

TEST(BoundingBox, TruncatesHalfSizesAndCountsTheEdgeAsInside) {
    BoundingBox box;
    box.CreateBoundingBox(45, 30, 100, 100, 0);
    // 45 / 2 is cut to 22 and 30 / 2 is 15, so x runs from 78 to 122 and y from 85 to 115,
    // clockwise on screen from the upper left.
    const SPoint expected[] = {{78, 85}, {122, 85}, {122, 115}, {78, 115}};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(box.corners[k], expected[k]) << k;
    EXPECT_TRUE(box.ComputeCollision(122, 100));
    EXPECT_TRUE(box.ComputeCollision(78, 85));
    EXPECT_FALSE(box.ComputeCollision(123, 100));
    EXPECT_FALSE(box.ComputeCollision(100, 116));
}

TEST(BoundingBox, TurnsWithTheHeadingUsingTheConstant314) {
    BoundingBox box;
    box.CreateBoundingBox(100, 20, 0, 0, 90);  // heading down: the width runs along y
    // Corner 1 lies at (50, -10) from the centre before turning; a quarter turn takes it to about
    // (10, 50).
    EXPECT_NEAR(box.corners[1].x, 10.0f, 0.05f);
    EXPECT_NEAR(box.corners[1].y, 50.0f, 0.05f);
    // 90 × 3.14 / 180 falls short of π/2, so the corner is not exactly where π would put it.
    EXPECT_NE(box.corners[1].x, 10.0f);
    EXPECT_TRUE(box.ComputeCollision(0, 49));
    EXPECT_FALSE(box.ComputeCollision(49, 0));
}

TEST(BoundingBox, AFlatBoxAcceptsEveryPoint) {
    BoundingBox box;
    box.CreateBoundingBox(1, 0, 300, 300, 0);
    EXPECT_TRUE(box.ComputeCollision(-1000, 5000));
}

class FishHits : public ::testing::Test {
protected:
    void SetUp() override {
        boxes.Set(3, FishBox{45, 30});
        fish.SetKind(3);
        fish.SetBoxTable(&boxes);
        fish.SetPosition(100, 100);
    }
    CBullet BulletAt(float x, float y) {
        CBullet bullet;
        bullet.SetPosition(x, y);
        return bullet;
    }
    FishBoxTable boxes;
    CFish fish;
};

TEST_F(FishHits, NetsReachCornersWithinTheirRadius) {
    CBullet near = BulletAt(78 - 11, 85);  // 11 units left of corner 0
    CBullet far = BulletAt(78 - 12, 85);
    CBullet inside = BulletAt(100, 100);
    EXPECT_TRUE(fish.NetHitTest(&near));
    EXPECT_FALSE(fish.NetHitTest(&far));
    EXPECT_TRUE(fish.NetHitTest(&inside));
    // The same bullet that the net test accepts lies outside the box, and a bullet gets no margin
    // around the corners.
    EXPECT_FALSE(fish.BulletHitTest(&near));
    EXPECT_TRUE(fish.BulletHitTest(&inside));
}

TEST_F(FishHits, ADyingFishCanOnlyBePickedByPoint) {
    fish.setStatus(FISH_STATUS_DYING);
    CBullet bullet = BulletAt(100, 100);
    CBomb bomb;
    bomb.SetPosition(100, 100);
    EXPECT_FALSE(fish.BulletHitTest(&bullet));
    EXPECT_FALSE(fish.NetHitTest(&bullet));
    EXPECT_FALSE(fish.BombHitTest(&bomb));
    EXPECT_TRUE(fish.PosHitTest(SPoint{100, 100}));
    EXPECT_FALSE(fish.PosHitTest(SPoint{130, 100}));
}

TEST_F(FishHits, KindsOutsideTheTableUseTheDefaultBox) {
    fish.SetKind(42);
    EXPECT_TRUE(fish.PosHitTest(SPoint{100 + 799, 100 + 449}));
    EXPECT_FALSE(fish.PosHitTest(SPoint{100 + 801, 100}));
    fish.SetKind(65535);
    // The point is 700 left of and 400 below the fish, within the half width of 800.
    EXPECT_TRUE(fish.PosHitTest(SPoint{-600, 500}));
    EXPECT_EQ(FishBoxTable().Get(0).width, 1600);  // unconfigured kinds too
}

}  // namespace
}  // namespace kelp
