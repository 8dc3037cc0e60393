// `kelp --headless --autoplay --fast` run as a program against kelp-server run as a program: the
// autoplayer signs in, enters a fishing room, takes a chair and shoots at the table within a
// bounded number of frames, a second kelp sits down at the same table, and every screen they
// passed is pictured.
#include "ProgramRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = 60s;
// Frames are cheap with --fast; this bounds a run that lost its way.
constexpr const char* kFrameBudget = "30000";

class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = temp_.path();
        server_ = std::make_unique<ProgramRun>(
            KELP_SERVER_PATH,
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--hash-cost", "lowest", "--seed", "5"},
            dir_ + "server.log");
        std::string line;
        ASSERT_TRUE(server_->waitForLine("plaza listening on", kDeadline, &line)) << "kelp-server did not start";
        plaza_ = line.substr(line.rfind(' ') + 1);
    }
    void TearDown() override {
        players_.clear();
        server_.reset();
    }
    ProgramRun& play(const std::string& name, const char* frames = kFrameBudget, std::vector<std::string> more = {}) {
        std::filesystem::create_directories(dir_ + name);
        std::vector<std::string> args{"--headless", "--autoplay", "--fast", "--frames", frames, "--server", plaza_,
                                      "--data-dir", dir_ + name, "--user", name};
        args.insert(args.end(), more.begin(), more.end());
        players_.push_back(std::make_unique<ProgramRun>(KELP_PATH, std::move(args), dir_ + name + ".log"));
        return *players_.back();
    }
    // "autoplay: seated at table 3 chair 1" → 3.
    static int tableOf(const std::string& line) {
        std::smatch m;
        static const std::regex seat("seated at table (\\d+) chair (\\d+)");
        return std::regex_search(line, m, seat) ? std::stoi(m[1]) : -1;
    }

    testsupport::TempDir temp_{"kelp-autoplay"};
    std::string dir_;
    std::string plaza_;
    std::unique_ptr<ProgramRun> server_;
    std::vector<std::unique_ptr<ProgramRun>> players_;
};

TEST_F(AutoplayTest, TwoPlayersSignInEnterARoomAndSitAtTheSameTable) {
    // The first player stays until it is told to go, so that it is still seated when the second comes.
    ProgramRun& first = play("1001", "4000000");
    std::string seatFirst;
    ASSERT_TRUE(first.waitForLine("seated at table", kDeadline, &seatFirst)) << first.output();
    EXPECT_TRUE(first.waitForLine("signed in as bd1001", 0ms)) << first.output();
    EXPECT_TRUE(first.waitForLine("entering fishing room 0", 0ms)) << first.output();
    EXPECT_TRUE(first.waitForLine("first shot at", kDeadline)) << first.output();

    ProgramRun& second = play("1002");
    std::string seatSecond;
    ASSERT_TRUE(second.waitForLine("seated at table", kDeadline, &seatSecond)) << second.output();
    EXPECT_EQ(tableOf(seatSecond), tableOf(seatFirst)) << "the second player joins the first";
    EXPECT_NE(seatSecond, seatFirst) << "on another chair";
    EXPECT_TRUE(second.waitForLine("first shot at", kDeadline)) << second.output();
    EXPECT_FALSE(first.waitForLine("back in the hall", 0ms)) << "the first player was still seated";
    // A new player follows the beginner guide to its first skill, and uses skills now and then.
    EXPECT_TRUE(first.waitForLine("followed the beginner guide's pointer (step 0)", kDeadline)) << first.output();
    EXPECT_TRUE(first.waitForLine("used the skill", kDeadline)) << first.output();

    // Both finish their frames (the first is ended by hand: it would play on).
    first.terminate();
    EXPECT_EQ(second.wait(kDeadline), 0) << second.output();
    first.wait(kDeadline);

    // A picture of every screen passed, each a real frame of the game.
    std::set<std::string> screens;
    for (ProgramRun* run : {&first, &second}) {
        for (const std::string& line : run->lines()) {
            static const std::regex shot("^autoplay: screenshot (.*autoplay-\\d+-([a-z-]+)\\.png)$");
            std::smatch m;
            if (!std::regex_match(line, m, shot)) continue;
            screens.insert(m[2]);
            std::string why;
            EXPECT_TRUE(isLivelyPicture(m[1], &why)) << m[1] << ": " << why;
        }
    }
    for (const char* screen : {"logon", "hall", "carousel", "loading", "table-list", "table"})
        EXPECT_TRUE(screens.count(screen)) << "no picture of the " << screen << " screen";
}

// After its while at the table the player leaves through the skill menu's return, says yes to the
// question, looks round the hall and goes back in to a table.
TEST_F(AutoplayTest, APlayerGoesBackToTheHallThroughTheMenusReturnAndInAgain) {
    ProgramRun& player = play("1003", "4000000", {"--autoplay-table-seconds", "3"});
    ASSERT_TRUE(player.waitForLine("seated at table", kDeadline)) << player.output();
    EXPECT_TRUE(player.waitForLine("going back to the hall after", kDeadline)) << player.output();
    EXPECT_TRUE(player.waitForLine("tapped the skill menu's return", kDeadline)) << player.output();
    EXPECT_TRUE(player.waitForLine("said yes to leaving the table", kDeadline)) << player.output();
    EXPECT_TRUE(player.waitForLine("back in the hall with", kDeadline)) << player.output();
    EXPECT_FALSE(player.waitForLine("playing on", 0ms)) << "the yes took the player away";
    EXPECT_TRUE(player.waitForLines("seated at table", 2, kDeadline)) << player.output();
    player.terminate();
    player.wait(kDeadline);
}

}  // namespace
}  // namespace e2e
