// The log under a flood: repeated refusals of a kind come as one line and a count per window, and
// beyond its budget of lines the log leaves lines out and says how many.
#include "server/core/ServerLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelp::server {
namespace {

struct ServerLogTest : ::testing::Test {
    ServerLogTest() : log([this](std::string_view text) { lines.emplace_back(text); }) {
        log.setClock([this] { return now; });
    }
    int64_t now = 0;
    std::vector<std::string> lines;
    ServerLog log;
};

TEST_F(ServerLogTest, RepeatsOfAKindAreCountedPerWindow) {
    for (int i = 0; i < 10000; ++i) log.repeated("plaza: busy", "plaza #" + std::to_string(i) + " busy");
    log.line("something else");
    now = 4999;
    log.flush();
    EXPECT_EQ(lines, (std::vector<std::string>{"plaza #0 busy", "something else"}));

    now = 5000;
    log.flush();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "plaza: busy: 9999 more in the last 5 s");
    for (int i = 0; i < 3; ++i) log.repeated("plaza: busy", "more");
    log.repeated("room: refused", "room #1 refused");
    now = 10000;
    log.flush();
    EXPECT_EQ(lines.back(), "plaza: busy: 3 more in the last 5 s");
    EXPECT_EQ(lines[3], "room #1 refused");
    // A window without repeats ends the kind: its next line is written in full.
    now = 15000;
    log.flush();
    log.repeated("plaza: busy", "plaza #9 busy");
    EXPECT_EQ(lines.back(), "plaza #9 busy");
    EXPECT_EQ(lines.size(), 6u);
}

TEST_F(ServerLogTest, BeyondItsBudgetTheLogLeavesLinesOutAndCountsThem) {
    log.setBudget({10, 100, 5000});  // 10 lines a second, bursts of 100
    for (int i = 0; i < 1000; ++i) log.line("open #" + std::to_string(i));
    EXPECT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.back(), "open #99");
    now = 1000;
    for (int i = 0; i < 1000; ++i) log.line("close #" + std::to_string(i));
    ASSERT_EQ(lines.size(), 111u);
    EXPECT_EQ(lines[100], "log: 900 lines left out");
    EXPECT_EQ(lines[101], "close #0");
    EXPECT_EQ(lines.back(), "close #9");
}

}  // namespace
}  // namespace kelp::server
