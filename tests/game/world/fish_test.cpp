#include "game/world/Fish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"
#include "tests/game/world/WorldTestSupport.h"

namespace kelp {
namespace {

// A store whose small set holds the paths given as file texts ("h\n(x,y,angle,0)\n…").
class FishOnPath : public ::testing::Test {
protected:
    void LoadSmall(std::vector<std::string> texts) {
        std::map<std::string, std::string> files;
        for (size_t i = 0; i < texts.size(); ++i) files["p/small/" + std::to_string(i) + ".dat"] = texts[i];
        store.SetFileSource(test::MemorySource(files));
        store.InitialisePath("p/");
    }
    CFish Spawn(int32_t index, float travelled = 0, float delay = 0, float speed = 1) {
        CFish fish;
        fish.SetPosition(-2000, -2000);
        fish.SetPathType(FISH_PATH_SMALL);
        fish.SetPathIndex(index);
        fish.SetTravelled(travelled);
        fish.SetDelay(delay);
        fish.SetSpeed(speed);
        fish.CaclutePath(store);
        return fish;
    }
    test::CapturedLog log;  // the other sets are missing
    CPathManager store;
};

TEST_F(FishOnPath, ADelayedFishWaitsOffScreenThenStartsWithTheRemainder) {
    LoadSmall({"h\n(0,100,90,0)\n(100,100,90,0)\n(200,100,90,0)"});
    CFish fish = Spawn(0, 0, 2);
    fish.OnUpdate(2.39f);
    EXPECT_EQ(fish.GetX(), -2000.0f);
    CFish late = Spawn(0, 0, 2);
    late.OnUpdate(2.5f);  // travelled 250 − 2 × 120
    EXPECT_FLOAT_EQ(late.GetX(), 10.0f);
    EXPECT_EQ(late.GetY(), 100.0f);
    EXPECT_EQ(late.GetRotation(), 0.0f);  // heading right
    EXPECT_EQ(late.GetDelay(), 0.0f);
    EXPECT_FLOAT_EQ(late.GetTravelled(), 10.0f);
}

TEST_F(FishOnPath, ReachingThePathLengthPlacesTheFishOnTheLastPoint) {
    LoadSmall({"h\n(0,100,90,0)\n(100,100,80,0)\n(200,100,70,0)"});
    CFish fish = Spawn(0, 150);
    fish.SetOffest(SPoint{5, -5});
    fish.OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(fish.GetX(), 180.0f);  // offset added on read
    EXPECT_FLOAT_EQ(fish.GetY(), 95.0f);
    EXPECT_FLOAT_EQ(fish.GetRotation(), 90.0f - 72.5f);  // 75 units into the second segment
    EXPECT_FALSE(fish.EndPath());
    fish.OnUpdate(0.25f);  // travelled 200 = path length
    EXPECT_EQ(fish.GetX(), 205.0f);
    EXPECT_EQ(fish.GetRotation(), 20.0f);
    EXPECT_TRUE(fish.EndPath());
}

TEST_F(FishOnPath, AnglesAcrossAWrapAreHeldNotSwept) {
    LoadSmall({"h\n(0,0,170,0)\n(100,0,-170,0)\n(200,0,-160,0)"});
    CFish fish = Spawn(0, 50);
    fish.OnUpdate(0);
    EXPECT_EQ(fish.GetRotation(), 90.0f - 170.0f);
    fish.OnUpdate(0.6f);  // 10 units into the second segment
    EXPECT_FLOAT_EQ(fish.GetRotation(), 90.0f - (-170.0f + 1.0f));
}

TEST_F(FishOnPath, AFishOnAnEmptyPathEndsAtOnceAndAPausedFishStays) {
    LoadSmall({"h\n(0,0,90,0)\n(100,0,90,0)", "header only"});
    CFish empty = Spawn(1);
    EXPECT_TRUE(empty.EndPath());
    empty.OnUpdate(0.025f);
    EXPECT_EQ(empty.GetX(), -2000.0f);
    CFish missing = Spawn(7);  // the set holds only 2 paths
    EXPECT_TRUE(missing.EndPath());

    CFish paused = Spawn(0, 20);
    paused.SetPaused(true);
    paused.OnUpdate(1);
    EXPECT_EQ(paused.GetX(), -2000.0f);
    EXPECT_EQ(paused.GetTravelled(), 20.0f);
}

// Bitwise equality, so that −0 and 0 or two NaNs are told apart as the reference walk would.
bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FishWalk, TheCursorMatchesTheReferenceWalkBitForBit) {
    CPathManager store;
    store.SetFileSource(FolderFileSource(kelp::build::kGeneratedAssetsDir));
    test::CapturedLog log;
    ASSERT_TRUE(store.InitialisePath("path/"));
    ASSERT_TRUE(log.lines.empty()) << log.lines.front();

    std::mt19937 rng(7);
    const int32_t types[] = {FISH_PATH_CIRCLE1, FISH_PATH_CIRCLE2, FISH_PATH_CIRCLE3, FISH_PATH_SMALL,
                             FISH_PATH_HUGE_INSIDE, FISH_PATH_SPECIAL};
    for (int f = 0; f < 600; ++f) {
        CFish fast, reference;
        const int32_t type = types[f % 6];
        const int32_t index = static_cast<int32_t>(rng() % 242);
        const SPoint offset = f % 3 ? SPoint{float(rng() % 200) - 100.5f, float(rng() % 90) * 0.37f} : SPoint{};
        const float travelled = f % 4 ? 0.0f : float(rng() % 2000) / 3.0f;
        const float delay = f % 5 == 0 ? 1.5f : 0.0f;
        const float speed = 0.5f + float(rng() % 40) / 10.0f;
        for (CFish* fish : {&fast, &reference}) {
            fish->SetPathType(type);
            fish->SetPathIndex(index);
            fish->SetOffest(offset);
            fish->SetTravelled(travelled);
            fish->SetDelay(delay);
            fish->SetSpeed(speed);
            fish->CaclutePath(store);
        }
        reference.SetReferenceWalk(true);
        for (int frame = 0; frame < 1500 && !reference.EndPath(); ++frame) {
            // Now and then the distance jumps back (a re-sent fish) and the cursor restarts.
            if (frame == 700 && f % 7 == 0) {
                fast.SetTravelled(fast.GetTravelled() / 2);
                reference.SetTravelled(reference.GetTravelled() / 2);
            }
            const float dt = frame % 11 == 0 ? 0.0f : 0.025f;
            fast.OnUpdate(dt);
            reference.OnUpdate(dt);
            ASSERT_TRUE(Same(fast.GetX(), reference.GetX()) && Same(fast.GetY(), reference.GetY()) &&
                        Same(fast.GetRotation(), reference.GetRotation()) && fast.EndPath() == reference.EndPath())
                << "fish " << f << " type " << type << " index " << index << " frame " << frame;
        }
    }
}

TEST(FishWalk, TheCursorAgreesWhereDoublePrecisionCannotSumExactly) {
    // 1024 segments of 2^-24 then one of 2^30 − 64 and one of 64: at 2^30 travelled, subtracting the
    // tiny lengths one by one rounds each away (ties to even) while their sum is exact, so the two
    // ways of walking would stop at different fractions of the last segment. The cursor notices it
    // cannot sum exactly and takes the reference walk.
    MovePoints path;
    std::vector<float> lengths(1024, 0x1p-24f);
    lengths.push_back(0x1p30f - 64);
    lengths.push_back(64);
    path.points.resize(lengths.size());  // all at the origin: only the last segment shows
    path.points.emplace_back(SPoint{1000, 0}, 100.0f);
    for (size_t i = 0; i < lengths.size(); ++i) path.points[i].segmentLength = lengths[i];
    PathCursor cursor;
    for (const float d : {0.5f, 0x1p30f, 0x1p30f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0x1p30f}) {
        const PathPose a = cursor.Walk(path, SPoint{}, 0x1p31f, d);
        const PathPose b = WalkFromStart(path, SPoint{}, 0x1p31f, d);
        EXPECT_TRUE(Same(a.position.x, b.position.x) && Same(a.angle, b.angle) && a.atEnd == b.atEnd)
            << d << ": " << a.position.x << " against " << b.position.x;
    }
}

}  // namespace
}  // namespace kelp
