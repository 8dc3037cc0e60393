/*
 * Checks that the collision grid speeds up the search for a hit fish without changing the answer.
 * One test fills the area with random fish, builds the grid over them and compares its first hit
 * with a plain loop for many points. The other looks at the candidate list itself with four placed
 * fish. Both rely on the grid's indices being positions in the list given to Build, so that the
 * lowest index wins in either search.
 */
#include "game/world/CollisionGrid.h"

#include <gtest/gtest.h>

#include <random>

#include "game/world/Bullet.h"
#include "game/world/Fish.h"

namespace kelp {
namespace {

// The plain pass: every fish in order, first hit wins.
int PlainFirstHit(const std::vector<CFish>& fish, CBullet& bullet) {
    for (size_t i = 0; i < fish.size(); ++i)
        if (const_cast<CFish&>(fish[i]).BulletHitTest(&bullet)) return static_cast<int>(i);
    // The same value the grid gives for no hit, so the two results compare directly.
    return -1;
}

TEST(FishCollisionGrid, FindsTheSameFirstHitAsThePlainLoop) {
    FishBoxTable boxes;
    // A fixed seed makes a failing round come back on the next run.
    std::mt19937 rng(11);
    for (int kind = 0; kind < FishBoxTable::kKinds; ++kind)
        boxes.Set(kind, FishBox{int(20 + rng() % 300), int(10 + rng() % 200)});
    boxes.Set(1, FishBox{0, 50});   // flat boxes accept points far away
    boxes.Set(2, FishBox{1, 1});
    boxes.Set(3, FishBox{1600, 900});
    boxes.Set(4, FishBox{-60, 40});

    std::uniform_real_distribution<float> x(-300, 1580), y(-300, 1020), turn(-720, 720);
    FishCollisionGrid grid;
    for (int round = 0; round < 40; ++round) {
        std::vector<CFish> fish(300);
        for (CFish& f : fish) {
            f.SetBoxTable(&boxes);
            // Rare kinds (the odd boxes and those past the table) stay rare.
            f.SetKind(static_cast<uint16_t>(rng() % 50 == 0 ? 1 + rng() % 4 : 5 + rng() % 40));
            f.SetPosition(x(rng), y(rng));
            // About a quarter of the fish lie at a multiple of 90 degrees; the others take an
            // arbitrary turn of up to two full circles either way.
            f.SetRotation(rng() % 4 == 0 ? float(rng() % 4) * 90 : turn(rng));
            if (rng() % 10 == 0) f.setStatus(FISH_STATUS_DYING);
        }
        // The pointers lead into the vector, which is neither resized nor changed until the
        // queries of this round are done.
        std::vector<const CFish*> order;
        for (const CFish& f : fish) order.push_back(&f);
        grid.Build(order);

        std::vector<SPoint> points;
        // Steps of a tenth from 0 to 1280 and from 0 to 720, with both ends included.
        for (int i = 0; i < 400; ++i) points.push_back(SPoint{float(rng() % 12801) / 10, float(rng() % 7201) / 10});
        // Corners and edge midpoints lie exactly on box borders; cell borders and the area's rim.
        for (int i = 0; i < 40; ++i) {
            const BoundingBox box = fish[rng() % fish.size()].HitBox();
            const SPoint a = box.corners[i % 4], b = box.corners[(i + 1) % 4];
            points.push_back(a);
            points.push_back(SPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
        }
        // Gives (0,0), (64,64), (640,640), (720,720) and (1280,720); the min keeps y inside the
        // area.
        for (float v : {0.0f, 64.0f, 640.0f, 720.0f, 1280.0f}) points.push_back(SPoint{v, std::min(v, 720.0f)});
        points.push_back(SPoint{-5, 300});
        points.push_back(SPoint{1300, 800});

        for (const SPoint& p : points) {
            CBullet bullet;
            bullet.SetPosition(p.x, p.y);
            const int expected = PlainFirstHit(fish, bullet);
            // The grid picks which fish to try and in what order, while the hit itself is decided
            // by the same test the plain loop uses.
            const int found = grid.FirstHit(p.x, p.y, [&](int i) { return fish[i].BulletHitTest(&bullet); });
            ASSERT_EQ(found, expected) << "round " << round << " at " << p.x << "," << p.y;
        }
    }
}

TEST(FishCollisionGrid, CandidatesAreAscendingAndSkipFarFish) {
    FishBoxTable boxes;
    boxes.Set(0, FishBox{40, 20});
    boxes.Set(1, FishBox{0, 0});
    std::vector<CFish> fish(4);
    const SPoint at[] = {{100, 100}, {1000, 600}, {500, 500}, {110, 105}};
    for (size_t i = 0; i < fish.size(); ++i) {
        fish[i].SetBoxTable(&boxes);
        fish[i].SetPosition(at[i].x, at[i].y);
    }
    fish[2].SetKind(1);  // a point box: tried everywhere
    FishCollisionGrid grid;
    EXPECT_EQ(grid.FirstHit(105, 100, [](int) { return true; }), -1);  // nothing built yet
    grid.Build({&fish[0], &fish[1], &fish[2], &fish[3]});
    std::vector<int> candidates;
    // Fish 0 and 3 lie near the point, fish 2 comes along through its point box, and fish 1 at
    // (1000, 600) is left out.
    grid.Candidates(105, 100, candidates);
    EXPECT_EQ(candidates, (std::vector<int>{0, 2, 3}));
    // The vector still holds the previous result; the expected four entries show that it is
    // replaced and not added to.
    grid.Candidates(-1, 100, candidates);  // off the grid: everything
    EXPECT_EQ(candidates, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace kelp
