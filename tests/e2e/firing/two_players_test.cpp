// Two players at one table of a real kelp-server, each the client's own code in a process of its
// own: this test's process on chair 0, and this same program started again on chair 1 (the
// disabled case below, told where to go through its environment). Both tap the water at the fish
// they see; each sees the other's shots, fish die, and when both have settled their coins agree on
// both screens, in the score records the room sends each player and in the database — and after
// the first has left, on the other's screen and in its own account.
#include "FiringPlayer.h"

#include "../../server/ServerProcess.h"
#include "server/plaza/PlazaService.h"
#include "server/store/AccountStore.h"
#include "tests/support/ScopedEnv.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

using namespace e2e;

namespace {

constexpr int kShots = 20;
constexpr const char* kReport = "firing: ";

// "firing: settled coins=5 seen=3" → {"settled", {coins: 5, seen: 3}}.
struct Report {
    std::string what;
    std::map<std::string, int64_t> values;
};
std::optional<Report> readReport(const std::string& line) {
    const size_t at = line.find(kReport);
    if (at == std::string::npos) return std::nullopt;
    std::istringstream words(line.substr(at + std::strlen(kReport)));
    Report report;
    words >> report.what;
    for (std::string pair; words >> pair;) {
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) report.values[pair.substr(0, eq)] = std::stoll(pair.substr(eq + 1));
    }
    return report;
}

void say(const std::string& what, const std::map<std::string, int64_t>& values) {
    std::string line = std::string(kReport) + what;
    for (const auto& [key, value] : values) line += " " + key + "=" + std::to_string(value);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class TwoPlayers : public TableE2E {
protected:
    void SetUp() override {
        tables.economy.returnRate = 5.0;  // a fish under a net is taken: the test need not wait for luck
        TableE2E::SetUp();
        player.prepare();
    }
    int64_t storedGold(uint32_t userId) {
        int64_t gold = -1;
        server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) {
            if (auto account = plaza.accounts().findByUserId(userId)) gold = account->gold;
        });
        return gold;
    }
    // Frames until the other player's process has reported `what`.
    std::optional<Report> awaitReport(kelp::server::test::ServerProcess& peer, const std::string& what, double seconds) {
        auto reported = [&]() -> std::optional<Report> {
            for (const Report& r : reports)
                if (r.what == what) return r;
            return std::nullopt;
        };
        player.runUntil([&] {
            for (const std::string& line : peer.readLines(8, std::chrono::milliseconds(3))) {
                peerLines += line + "\n";
                if (auto report = readReport(line)) reports.push_back(*report);
            }
            return reported().has_value();
        }, seconds);
        return reported();
    }

    FiringPlayer player;
    std::vector<Report> reports;
    std::string peerLines;  // everything the other player's process wrote, for a failure's message
};

TEST_F(TwoPlayers, EachSeesTheOthersShotsAndTheirCoinsAgreeEverywhere) {
    const Account other = registerOther("e2e_other");
    ASSERT_TRUE(player.enter(0, 0));

    testsupport::ScopedEnv plaza("KELP_E2E_FIRING_PLAZA", std::to_string(plazaPort()).c_str());
    testsupport::ScopedEnv account("KELP_E2E_FIRING_ACCOUNT", "e2e_other");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    kelp::server::test::ServerProcess peer(
        self, {"--gtest_filter=FiringPeer.DISABLED_PlaysChairOne", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(peer.started());

    ASSERT_TRUE(awaitReport(peer, "seated", 30)) << "the other player sat down:\n" << peerLines;
    ASSERT_TRUE(player.shoot(kShots));
    ASSERT_TRUE(player.settle(20)) << "every bullet netted and the coins told";
    const auto settled = awaitReport(peer, "settled", 60);
    ASSERT_TRUE(settled) << "the other player settled";
    const int64_t theirs = settled->values.at("coins");

    EXPECT_GT(player.told.count(kelp::SUB_S_CREATE_BULLET, 1), 0) << "we heard the other's shots";
    EXPECT_GT(FiringPlayer::firingsOf(1), 0) << "and drew them";
    EXPECT_GT(settled->values.at("seen"), 0) << "the other saw ours";
    EXPECT_GT(player.told.count(kelp::SUB_S_CATCH_FISH, 0) + player.told.count(kelp::SUB_S_CATCH_FISH, 1), 0)
        << "fish died";
    EXPECT_GT(table()->getCoinLayer()->shown().coinWins, 0);

    // The other's coins: on our screen, in the room's score record it heard and in the database.
    EXPECT_EQ(player.told.coinsOf(1), theirs);
    EXPECT_EQ(FiringPlayer::shownCoins(1), theirs);
    EXPECT_EQ(settled->values.at("room"), theirs) << "the room's score record";
    EXPECT_EQ(storedGold(other.userId), theirs);

    // Ours likewise; then we leave, and the other's screen and our account agree with what we
    // were told.
    const auto ours = player.told.coinsOf(0);
    ASSERT_TRUE(ours);
    EXPECT_EQ(FiringPlayer::shownCoins(0), *ours);
    EXPECT_TRUE(player.runUntil([&] { return session()->GetMeUserItem()->GetUserScore() == *ours; }, 5))
        << "the room's score record";
    EXPECT_EQ(user().lUserScore, *ours) << "the account, counted once";
    EXPECT_EQ(storedGold(me.userId), *ours);
    IClientKernel::get()->Intermit(0);
    const auto left = awaitReport(peer, "other-left", 20);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->values.at("coins"), *ours) << "the other's screen";
    EXPECT_TRUE(player.runUntil([&] { return user().lUserScore == *ours; }, 5)) << "our account after the table";
    EXPECT_EQ(user().lUserScore, *ours);
    EXPECT_TRUE(awaitReport(peer, "end", 10));
}

// The second player, started by the case above; without its environment it has nothing to do.
class FiringPeer : public PlazaE2ETest {};

TEST_F(FiringPeer, DISABLED_PlaysChairOne) {
    const auto login = signInAsPeer("KELP_E2E_FIRING_PLAZA", "KELP_E2E_FIRING_ACCOUNT");
    if (!login) GTEST_SKIP() << "started by TwoPlayers only";
    ASSERT_EQ(*login, (std::vector<std::string>{"success", "complete"}));

    FiringPlayer player;
    player.prepare();
    ASSERT_TRUE(player.enter(0, 1));
    ASSERT_TRUE(player.runUntil([] { return FiringPlayer::table()->getCannonLayer()->cannonOf(0)->isVisible(); }, 20));
    say("seated", {});
    ASSERT_TRUE(player.shoot(kShots));
    ASSERT_TRUE(player.settle(20));
    // The room tells each player its own score (at most once a second while seated).
    const int64_t coins = *player.told.coinsOf(1);
    IClientUserItem* self = IServerItem::get()->GetMeUserItem();
    player.runUntil([&] { return self->GetUserScore() == coins; }, 5);
    say("settled", {{"coins", coins}, {"seen", FiringPlayer::firingsOf(0)}, {"room", self->GetUserScore()}});

    // What this screen shows of the other player until it has gone.
    int64_t shown = -1;
    ASSERT_TRUE(player.runUntil([&] {
        kelp::GamerNode* seat = FiringPlayer::table()->getGamerLayer()->panelOf(0);
        if (!seat->isSeatTaken()) return true;
        shown = seat->getScore();
        return false;
    }, 60));
    say("other-left", {{"coins", shown}});
    say("end", {});
    FiringPlayer::game()->CloseGameClient();
    Launcher::destroyInstance();
    if (IServerItem::get()) {
        IServerItem::get()->SetServerItemSink(nullptr);
        while (IServerItem::get()) IServerItem::destory();
    }
    while (IClientKernel::get()) IClientKernel::destory();
}

}  // namespace
