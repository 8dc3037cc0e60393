/*
 * Checks how path files become point lists: text is split into tokens, the first is dropped as a
 * header, each later one is parsed as a point record, and files are read by number until one
 * cannot be had. ReadPath keeps the points as they stand, while FilterPath also trims the start of
 * a path. Files come from memory and log lines are captured, so the tests need no disk and can
 * check what was reported.
 */
#include "game/world/PathFile.h"

#include <gtest/gtest.h>

#include "tests/game/world/WorldTestSupport.h"

namespace kelp {
namespace {

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::string token;
    // The tokenizer moves this position forward itself, so the same variable must be passed to
    // every call.
    int pos = 0;
    while (get_string_line(token, text, pos)) tokens.push_back(token);
    return tokens;
}

TEST(PathTokenizer, SplitsOnLineFeedsAndBlanksAndStopsAtAnEmptyToken) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"h\n(1,2,3,0)\n(4,5,6,0)", {"h", "(1,2,3,0)", "(4,5,6,0)"}},
        {"h (1,2,3,0) (4,5,6,0)\n", {"h", "(1,2,3,0)", "(4,5,6,0)"}},
        {"h\r\n(1,2,3,0)\r\n", {"h\r", "(1,2,3,0)\r"}},   // a carriage return stays on its token
        {"h\n(1,2,3,0)\n\n(4,5,6,0)\n", {"h", "(1,2,3,0)"}},  // a blank line ends the list
        {"h  (1,2,3,0)", {"h"}},                            // so do two blanks
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(PathTokenizer, PositionAtOrPastTheEndGivesNothing) {
    std::string token = "stale";
    int pos = 3;
    EXPECT_FALSE(get_string_line(token, "abc", pos));
    // A failed call still clears the token, so a caller cannot mistake the previous one for a new
    // result.
    EXPECT_EQ(token, "");
    EXPECT_EQ(pos, 3);
    pos = -1;
    EXPECT_FALSE(get_string_line(token, "abc", pos));
}

TEST(PathRecord, ParsesFourNumbersAndIgnoresTheFourth) {
    int x = 0, y = 0;
    float angle = 0;
    ASSERT_TRUE(ParsePointRecord("(100,200,90.0,3)", x, y, angle));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(angle, 90.0f);
    // The trailing carriage return must be tolerated here because the tokenizer leaves it on the
    // token.
    ASSERT_TRUE(ParsePointRecord("(-5,7,-45.25,0)\r", x, y, angle));
    EXPECT_EQ(x, -5);
    EXPECT_EQ(angle, -45.25f);
    for (const char* bad : {"", "(1,2,3)", "1,2,3,4", "(a,2,3,4)", "(1;2,3,4)", "(99999999999,2,3,4)"})
        EXPECT_FALSE(ParsePointRecord(bad, x, y, angle)) << bad;
}

TEST(ReadPath, LoadsPointsFromEveryFileUntilOneIsMissing) {
    test::CapturedLog log;
    std::map<std::string, std::string> files;
    for (int i = 0; i < 20; ++i)
        if (i != 12) files["small/" + std::to_string(i) + ".dat"] = "3\n(" + std::to_string(i) + ",2,90.0,9)\n(5,6,45,0)";
    PathSet set;
    ReadPath("small/", 20, set, test::MemorySource(files));
    // Files 13 to 19 exist but are not loaded: the gap at 12 ends the set, so a path's index stays
    // equal to its file number.
    ASSERT_EQ(set.size(), 12u);
    EXPECT_EQ(set[11]->points.size(), 2u);
    EXPECT_EQ(set[11]->points[0].position.x, 11.0f);
    // The two points are apart, yet the length is still 0: reading does not measure segments.
    EXPECT_EQ(set[11]->points[0].segmentLength, 0.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{"mem/small/12.dat failed"});
}

TEST(ReadPath, HeaderOnlyFilesGiveEmptyPathsAndBadTokensAreSkippedWithALogLine) {
    test::CapturedLog log;
    PathSet set;
    ReadPath("f/", 3, set,
             test::MemorySource({{"f/0.dat", "header"},
                                 {"f/1.dat", "h (1,2,3.5,0) oops (4,5,6,0)"},
                                 {"f/2.dat", ""}}));
    // A file with only a header still takes its slot, which keeps the later indices in step.
    ASSERT_EQ(set.size(), 2u);
    EXPECT_TRUE(set[0]->points.empty());
    ASSERT_EQ(set[1]->points.size(), 2u);
    EXPECT_EQ(set[1]->points[1].position.x, 4.0f);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("\"oops\""), std::string::npos);
    EXPECT_EQ(log.lines[1], "mem/f/2.dat failed");  // an empty file counts as missing
}

TEST(FilterPath, DropsLeadingPointsOutsideTheInnerBoxOnly) {
    PathSet set;
    FilterPath("h/", 2, set,
               test::MemorySource({{"h/0.dat", "h\n(100,300,0,0)\n(140,300,0,0)\n(160,300,0,0)\n(50,300,0,0)"},
                                   {"h/1.dat", "h\n(1000,300,0,0)\n(10,10,0,0)"}}));
    ASSERT_EQ(set.size(), 2u);
    // 100 and 140 are dropped, 160 is the first point inside, and 50 stays although it is outside
    // again.
    ASSERT_EQ(set[0]->points.size(), 2u);
    EXPECT_EQ(set[0]->points[0].position.x, 160.0f);
    EXPECT_EQ(set[0]->points[1].position.x, 50.0f);
    EXPECT_TRUE(set[1]->points.empty());  // never enters the box
}

}  // namespace
}  // namespace kelp
