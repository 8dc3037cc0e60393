/*
 * Checks the store that loads path sets from files, builds the formation sets in code and hands
 * out paths by type and index, then checks the formation geometry by itself. The fixture gives the
 * store an in-memory file source before initialising it, since that is where the files are read
 * from. Lookups are compared by address, which shows that the very path in the set is returned, or
 * the one shared empty path.
 */
#include "game/world/PathManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/world/MathAide.h"
#include "tests/game/world/WorldTestSupport.h"

namespace kelp {
namespace {

// A store whose file sets hold `count` one-point paths each, path i at x = i; "small/12.dat" can be
// left out.
std::map<std::string, std::string> FakeFiles(bool withoutSmall12) {
    std::map<std::string, std::string> files;
    const std::pair<const char*, int> sets[] = {{"small", 208}, {"big", 130}, {"huge", 62}, {"special", 24}, {"scene", 8}};
    // Each file gets a header and two points 10 units apart in y, so a measured path has length 10
    // and its x tells which file it came from.
    for (const auto& [folder, count] : sets)
        for (int i = 0; i < count; ++i)
            files[std::string("path/") + folder + "/" + std::to_string(i) + ".dat"] =
                "h\n(" + std::to_string(i) + ",300,0,0)\n(" + std::to_string(i) + ",310,0,0)";
    if (withoutSmall12) files.erase("path/small/12.dat");
    return files;
}

class PathStore : public ::testing::Test {
protected:
    void Load(bool withoutSmall12 = false) {
        store.SetFileSource(test::MemorySource(FakeFiles(withoutSmall12)));
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(store.InitialisePath("path/"));
    }
    // Members are destroyed in reverse order, so the log capture outlives the store.
    test::CapturedLog log;
    CPathManager store;
};

TEST_F(PathStore, LookupReducesTypeAndIndexAndNeverLeavesASet) {
    Load();
    struct Case {
        int32_t type, index;
        const MovePoints* expected;
    };
    const MovePoints* empty = CPathManager::EmptyPath().get();
    // The type is reduced modulo 12 and a file set's index modulo its nominal count: 210 mod 208
    // is 2, and type 23 with index 70 gives set 11, path 70 mod 62 = 8. Formation indices are not
    // reduced, so 242 is already past the end. The remainder keeps its sign, so -13 becomes -1 and
    // finds no set.
    const Case cases[] = {
        {FISH_PATH_SMALL, 210, store.Set(0)[2].get()},
        {13, 5, store.Set(1)[5].get()},
        {23, 70, store.Set(11)[8].get()},
        {FISH_PATH_SCENE, 9, store.Set(7)[1].get()},
        {FISH_PATH_CIRCLE1, 241, store.Set(8)[241].get()},
        {5, 0, empty},
        {-1, 0, empty},
        {-12, 4, store.Set(0)[4].get()},  // −12 mod 12 is 0
        {-13, 0, empty},
        {FISH_PATH_SMALL, -1, empty},
        {FISH_PATH_CIRCLE1, 242, empty},
        {FISH_PATH_CIRCLE3, -3, empty},
        {FISH_PATH_CIRCLE2, INT32_MAX, empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&store.GetPaths(c.type, c.index), c.expected) << c.type << " " << c.index;
}

TEST_F(PathStore, AMissingFileShortensItsSetAndLookupsPastItGiveTheEmptyPath) {
    Load(/*withoutSmall12=*/true);
    EXPECT_EQ(store.Set(FISH_PATH_SMALL).size(), 12u);
    EXPECT_EQ(store.Set(FISH_PATH_BIG).size(), 130u);  // the next folder still loads
    EXPECT_TRUE(store.GetPaths(FISH_PATH_SMALL, 12).points.empty());
    // The divisor stays 208 although only 12 paths were loaded: 308 becomes 100, which is past the
    // end. Reducing by the loaded size would give 8 and return an unrelated path.
    EXPECT_TRUE(store.GetPaths(FISH_PATH_SMALL, 208 + 100).points.empty());
    EXPECT_EQ(store.GetPaths(FISH_PATH_SMALL, 208 + 11).points[0].position.x, 11.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{"mem/path/small/12.dat failed"});
}

TEST_F(PathStore, BuildsFormationSetsAndLengthsOnceAndClearEmptiesIt) {
    Load();
    EXPECT_EQ(store.Set(8).size(), 242u);
    EXPECT_EQ(store.Set(9).size(), 205u);
    EXPECT_EQ(store.Set(10).size(), 182u);
    const MovePoints& big = store.GetPaths(FISH_PATH_BIG, 3);
    EXPECT_EQ(big.points[0].segmentLength, 10.0f);
    EXPECT_EQ(big.totalLength, 10.0f);

    const size_t points = store.PointCount();
    // The source has no files under this folder, so a real reload would leave the file sets empty.
    EXPECT_TRUE(store.InitialisePath("other/"));  // second call changes nothing
    EXPECT_EQ(store.PointCount(), points);
    EXPECT_EQ(&store.GetPaths(FISH_PATH_BIG, 3), &big);

    // Shared ownership, taken before Clear, is what keeps the path alive; a plain reference alone
    // would be left dangling.
    const auto kept = store.GetSharedPaths(FISH_PATH_BIG, 3);
    store.Clear();
    EXPECT_FALSE(store.IsInitialised());
    EXPECT_EQ(store.PointCount(), 0u);
    EXPECT_EQ(kept->totalLength, 10.0f);  // a fish's path outlives the store's sets
}

TEST(Formations, RingPathsCrossTheScreenAtOneUnitSteps) {
    PathSet set;
    AppendFormation1(set);
    ASSERT_EQ(set.size(), 242u);
    const MovePoints& first = *set[0];
    // From x = 1880 to x = 306 is 1574 unit steps, and both end points count, giving 1575.
    EXPECT_EQ(first.points.size(), 1575u);
    EXPECT_EQ(first.points.front().position.x, 1880.0f);
    EXPECT_EQ(first.points.front().position.y, 370.0f);
    EXPECT_FLOAT_EQ(first.points.back().position.x, 306.0f);
    EXPECT_NEAR(first.points.back().position.y, 370.0f, 1e-3);
    EXPECT_FLOAT_EQ(std::fmod(first.points[7].angle + 360.0f, 360.0f), 270.0f);  // moving left
    EXPECT_EQ(set[120]->points.size(), 1575u);
    EXPECT_EQ(set[241]->points.front().position.x, -300.0f);
    EXPECT_FLOAT_EQ(set[241]->points.back().position.x, 1274.0f);
}

TEST(Formations, OrbitsTurnOnceThenLeaveAlongTheirHeading) {
    PathSet set;
    AppendFormation3(set);
    ASSERT_EQ(set.size(), 182u);
    // Fish 0 of the first ring: 300 orbit points then a 600-unit exit in steps of 2.
    const MovePoints& orbit = *set[0];
    // The exit adds about 300 points to the 300 of the orbit; the lower bound leaves room for
    // rounding at its end.
    EXPECT_GE(orbit.points.size(), 300u + 299u);
    EXPECT_FLOAT_EQ(orbit.points[0].position.x, 1057.0f);
    // 300 points share a full turn, 1.2 degrees each, so the last orbit point is one step short of
    // 360.
    EXPECT_FLOAT_EQ(orbit.points[299].angle, -299 * 1.2f);
    const CMovePoint& last = orbit.points.back();
    // The exit stops at the first sample at or beyond its end, so its length may be off by up to
    // one step of 2.
    EXPECT_NEAR(CMathAide::CalcDistance(last.position.x, last.position.y, orbit.points[299].position.x,
                                        orbit.points[299].position.y),
                600.0f, 2.0f);
    // The centre fish: 300 coincident points.
    const MovePoints& centre = *set[180];
    EXPECT_EQ(centre.points[0].position, centre.points[299].position);
    EXPECT_EQ(centre.points[0].position, (SPoint{317, 370}));
}

}  // namespace
}  // namespace kelp

namespace kelp {
namespace {

TEST(Formations, EachBlockOfTheRingSetsStartsWhereItsTableRowSays) {
    PathSet two, three;
    AppendFormation2(two);
    AppendFormation3(three);
    // The sizes are asserted first because the tables below index the sets directly.
    ASSERT_EQ(two.size(), 205u);
    ASSERT_EQ(three.size(), 182u);
    struct Line {
        size_t index;
        SPoint from, to;
    };
    // The first path of every block of formation 2: ring point 0 (centre + radius on the x axis)
    // or the centre itself, swimming right to its row's end.
    const Line lines[] = {
        {0, {0, 370}, {1880, 370}},      {100, {-300, 370}, {1480, 370}}, {101, {-90, 480}, {1480, 480}},
        {121, {-190, 480}, {1480, 480}}, {122, {-90, 260}, {1480, 260}},  {142, {-190, 260}, {1480, 260}},
        {143, {-310, 480}, {1480, 480}}, {163, {-410, 480}, {1480, 480}}, {164, {-310, 260}, {1480, 260}},
        {184, {-410, 260}, {1480, 260}}, {185, {-200, 370}, {1480, 370}},
    };
    // Ring and centre rows together give the radius: path 0 starts at x = 0 and its centre, path
    // 100, at -300, so the radius is 300; paths 101 and 121 give 100.
    for (const Line& l : lines) {
        const MovePoints& path = *two[l.index];
        EXPECT_EQ(path.points.front().position, l.from) << l.index;
        EXPECT_NEAR(path.points.back().position.x, l.to.x, 1e-3) << l.index;
        EXPECT_NEAR(path.points.back().position.y, l.to.y, 1e-3) << l.index;
    }
    struct Orbit {
        size_t index;
        SPoint start;
        float secondFishAngle;  // −(360 / n): fish 1 of the ring starts that far round
    };
    // Two groups of four rings turn around the centres given by paths 181 and 180. The index gaps
    // are the ring sizes: 30, 25, 20 and 15 fish, hence 360 / 30 = 12 degrees in the first. Their
    // radii are 300, 250, 200 and 150, so the first ring starts at 757 + 300 = 1057.
    const Orbit orbits[] = {
        {0, {1057, 370}, -12},   {30, {1007, 370}, -14.4f}, {55, {957, 370}, -18},   {75, {907, 370}, -24},
        {90, {617, 370}, -12},   {120, {567, 370}, -14.4f}, {145, {517, 370}, -18},  {165, {467, 370}, -24},
        {180, {317, 370}, 0},    {181, {757, 370}, 0},
    };
    for (const Orbit& o : orbits) {
        EXPECT_EQ(three[o.index]->points.front().position, o.start) << o.index;
        // Zero marks the centre paths, which have no second fish; for path 181, the last one,
        // index + 1 would read past the end of the set.
        if (o.secondFishAngle != 0) {
            EXPECT_FLOAT_EQ(three[o.index + 1]->points.front().angle, o.secondFishAngle) << o.index;
        }
    }
}

}  // namespace
}  // namespace kelp
