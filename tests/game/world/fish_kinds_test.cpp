/*
 * Tests the parser of the fish kind table, which fills a list indexed by kind or reports an error,
 * and the scale derived from kind and multiple.
 */
#include "game/world/FishKinds.h"

#include <gtest/gtest.h>

namespace kelp {
namespace {

TEST(FishKinds, ParsesTheTableInKindOrder) {
    std::vector<FishKind> kinds;
    std::string error;
    ASSERT_TRUE(parseFishKinds("# kind name w h multiple\n0 sardine 52 28 2\n\n1 goldfish 60 34 2  # note\n", kinds, error))
        << error;
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[1].name, "goldfish");
    EXPECT_EQ(kinds[1].width, 60);
    EXPECT_EQ(kinds[1].height, 34);
}

TEST(FishKinds, RejectsGapsAndMalformedRows) {
    // In turn: numbering that starts at 1, a missing multiple, a sixth field, zero width, a lone
    // word, and no rows.
    const char* bad[] = {"1 a 10 10 1\n", "0 a 10 10\n", "0 a 10 10 1 extra\n", "0 a 0 10 1\n", "x\n", ""};
    for (const char* text : bad) {
        std::vector<FishKind> kinds;
        std::string error;
        EXPECT_FALSE(parseFishKinds(text, kinds, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(FishKinds, NodeScaleFollowsTheSpawnRules) {
    struct Case { int kind, multiple; double scale; };
    // Kind 24 has a threshold: multiple 50 gives 1.5 and 49 gives 1.0.
    const Case cases[] = {{3, 4, 1.0}, {19, 100, 1.5}, {15, 30, 1.3}, {15, 60, 1.3}, {31, 120, 1.3},
                          {32, 80, 0.8}, {32, 10, 0.8}, {24, 50, 1.5}, {24, 49, 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(fishNodeScale(c.kind, c.multiple), c.scale) << c.kind << " " << c.multiple;
}

}  // namespace
}  // namespace kelp
