/*
 * Steps bullets and bombs by hand and checks position, direction and rotation after each step.
 * Rotation is in radians, with 0 pointing up and growing clockwise, so the direction is (sin,
 * -cos). A homing projectile looks its target up in the registry by id on a step, and the tests
 * make a target vanish by clearing the registry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "game/world/Bomb.h"
#include "game/world/Bullet.h"
#include "game/world/Fish.h"
#include "game/world/FishRegistry.h"

namespace kelp {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class Registry : public IFishRegistry {
public:
    // The pointer leads into the map and is valid only until that fish is erased, so it must not
    // be kept between steps.
    const CFish* FindFish(uint32_t id) const override {
        const auto it = fish.find(id);
        return it == fish.end() ? nullptr : &it->second;
    }
    std::map<uint32_t, CFish> fish;
};

CBullet Fired(float x, float y, float rotation) {
    CBullet bullet;
    bullet.SetPosition(x, y);
    bullet.SetRotation(rotation);
    bullet.Create();
    return bullet;
}

TEST(Bullet, BouncesOffEveryEdge) {
    // Steps of 10 units (dt 0.01 at 1000 units a second).
    struct Case {
        float x, y, rotation;
        float x2, y2, dirX, dirY, angle;
    };
    // Sideways and vertical travel of one 10-unit step at 0.3 radians from straight up.
    const float s3 = 10 * std::sin(0.3f), c3 = 10 * std::cos(0.3f);
    // The overshoot is mirrored back: 1275 + 10 = 1285 becomes 2 × 1280 - 1285 = 1275. A side wall
    // negates the angle, the top or bottom turns it into π minus the angle, and the corner case
    // does both.
    const Case cases[] = {
        {1275, 300, kPi / 2, 1275, 300, -1, 0, -kPi / 2},                                   // right
        {5, 300, -kPi / 2, 5, 300, 1, 0, kPi / 2},                                          // left
        {640, 5, 0.3f, 640 + s3, c3 - 5, std::sin(0.3f), std::cos(0.3f), kPi - 0.3f},       // top
        {640, 715, kPi, 640, 715, 0, -1, 0},                                                // bottom
        {1278, 2, kPi / 4, 2560 - 1278 - 7.0711f, 7.0711f - 2, -0.70711f, 0.70711f, kPi + kPi / 4},  // corner
    };
    for (const Case& c : cases) {
        CBullet bullet = Fired(c.x, c.y, c.rotation);
        bullet.Step(0.01f, nullptr);
        EXPECT_NEAR(bullet.GetX(), c.x2, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(bullet.GetY(), c.y2, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(bullet.GetDirectionX(), c.dirX, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(bullet.GetDirectionY(), c.dirY, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(bullet.GetDirectionAngle(), c.angle, 1e-6) << c.x << "," << c.y;
        EXPECT_EQ(bullet.GetRotation(), bullet.GetDirectionAngle());
    }
}

TEST(Bullet, LockedBulletsTurnTowardsTheirTargetAndUnlockWhenItIsGone) {
    Registry registry;
    registry.fish[9].SetPosition(600, 100);  // straight right of the bullet
    CBullet bullet = Fired(100, 100, 0);     // flying up
    bullet.SetLocked(true);
    bullet.SetTarget(9);
    bullet.Step(0.01f, &registry);
    EXPECT_NEAR(bullet.GetY(), 90, 1e-4);    // this step still goes up
    // The aim is taken from (100, 100), where the step began; from the new position (100, 90) the
    // angle would be about 0.02 larger.
    EXPECT_NEAR(bullet.GetRotation(), kPi / 2, 1e-5);
    EXPECT_NEAR(bullet.GetDirectionX(), 1, 1e-6);
    EXPECT_TRUE(bullet.IsLocked());

    registry.fish.clear();
    bullet.Step(0.01f, &registry);
    EXPECT_FALSE(bullet.IsLocked());
    EXPECT_NEAR(bullet.GetX(), 110, 1e-3);
}

TEST(Bomb, HomesWhileItsTargetIsRegisteredAndMarksLeavingTheArea) {
    Registry registry;
    registry.fish[4].SetPosition(100, 600);  // straight below
    CBomb bomb;
    bomb.SetPosition(100, 100);
    bomb.SetRotation(kPi / 2);
    bomb.Create();
    bomb.SetTarget(4);
    bomb.Step(0.02f, &registry);
    EXPECT_NEAR(bomb.GetX(), 110, 1e-4);
    EXPECT_NEAR(bomb.GetRotation(), kPi, 1e-5);
    bomb.Step(0.02f, &registry);
    EXPECT_NEAR(bomb.GetY(), 110, 1e-3);
    EXPECT_FALSE(bomb.IsOutOfArea());

    registry.fish.clear();
    bomb.SetPosition(100, 715);
    bomb.Step(0.02f, &registry);  // no bounce: it leaves
    // The last aim, from (110, 100) to (100, 600), is about 0.02 radians off vertical, so the step
    // falls slightly short of 10; hence the wide tolerance.
    EXPECT_NEAR(bomb.GetY(), 725, 0.01);
    EXPECT_TRUE(bomb.IsOutOfArea());
}

}  // namespace
}  // namespace kelp
