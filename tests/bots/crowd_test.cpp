// Crowds of bots against a kelp-server in this process: every bot gets in and plays, the table
// takes every shot and every claim they make (nothing but the race of two nets on one fish is
// refused), and with rejoin they come back after the server stops and starts again on the same
// database, whose money then adds up to its log; money that does not is found.
#include "tests/server/SeaTestSupport.h"
#include "tests/server/ServerFixture.h"
#include "server/plaza/PlazaService.h"
#include "tests/support/TempDir.h"
#include "tools/bots/Crowd.h"
#include "tools/bots/Reconcile.h"

#include <sqlite3.h>

#include <thread>

namespace kelp::bots {
namespace {

using namespace std::chrono_literals;

class CrowdTest : public server::test::ServerFixture {
protected:
    CrowdPlan plan(int bots, std::chrono::milliseconds length, const std::string& names) {
        CrowdPlan p;
        p.bot.plaza = asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port());
        p.bot.namePrefix = names;
        p.bot.paths = &server::test::seaAssets().paths();
        p.bots = bots;
        p.length = length;
        return p;
    }

    // Claims the table refused, but for a fish two nets named at once (the first catch took it).
    std::vector<std::string> refusedClaims() {
        std::vector<std::string> refused;
        for (const std::string& line : logLines())
            if (line.find("refused:") != std::string::npos && line.find("the sea does not have") == std::string::npos)
                refused.push_back(line);
        return refused;
    }

    // Each named account's coins as the store holds them.
    std::vector<int64_t> coinsOf(const std::vector<std::string>& accounts) {
        std::vector<int64_t> coins;
        server_->runOnLoop([&](server::plaza::PlazaService& plaza) {
            for (const std::string& name : accounts) {
                auto account = plaza.accounts().findByName(name);
                coins.push_back(account ? account->gold : -1);
            }
        });
        return coins;
    }

    // Waits (at most `deadline`) until every one of the accounts has coins other than `before`
    // says: it has shot since.
    bool everyoneShot(const std::vector<std::string>& accounts, const std::vector<int64_t>& before,
                      std::chrono::seconds deadline) {
        for (auto until = std::chrono::steady_clock::now() + deadline; std::chrono::steady_clock::now() < until;) {
            const std::vector<int64_t> now = coinsOf(accounts);
            bool all = true;
            for (size_t i = 0; i < now.size(); ++i) all = all && now[i] >= 0 && now[i] != before[i];
            if (all) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Waits (at most `deadline`) until this many games have started since the server's log began.
    bool gamesStarted(size_t count, std::chrono::seconds deadline) {
        for (auto until = std::chrono::steady_clock::now() + deadline; std::chrono::steady_clock::now() < until;) {
            if (logCount("100/1 game option") >= count) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
};

TEST_F(CrowdTest, EveryBotPlaysAndTheTableTakesItsShotsAndClaims) {
    server::ServerOptions options = baseOptions();
    options.tables.economy.returnRate = 5.0;  // nets catch: the short run sees catches
    startServer(std::move(options));
    Crowd crowd(plan(8, 4s, "crowd"));
    const CrowdReport report = crowd.run();

    EXPECT_EQ(report.everPlayed, 8);
    EXPECT_EQ(report.playingAtEnd, 8);
    const BotFigures& t = report.total;
    EXPECT_GT(t.shots, 8u * 5);
    EXPECT_GE(t.echoes + 8, t.shots) << "every shot is echoed (but the last few in flight)";
    EXPECT_GT(t.nets, 0u);
    EXPECT_GT(t.catches, 0u);
    EXPECT_EQ(report.echo.count, t.echoes);
    EXPECT_EQ(t.refusals(), 0u);
    EXPECT_EQ(t.lostConnections(), 0u);
    EXPECT_TRUE(refusedClaims().empty()) << refusedClaims().front();
    EXPECT_EQ(logCount("request 3/10 quick sit -> table 1"), 4u) << "four bots a table";
}

TEST_F(CrowdTest, BotsComeBackAfterARestartAndTheMoneyAddsUpToItsLog) {
    testsupport::TempDir dir;
    server::ServerOptions options = baseOptions();
    options.databasePath = dir.file("bots.db");
    startServer(options);
    options.listenPort = port();  // the restarted server takes the same port: the bots find it again

    CrowdPlan p = plan(4, 60s, "again");
    p.bot.rejoin = true;
    const std::vector<std::string> names = {"again0", "again1", "again2", "again3"};
    const std::vector<int64_t> granted(4, options.plaza.grant.gold);
    Crowd crowd(p);
    CrowdReport report;
    std::thread playing([&] { report = crowd.run(); });
    const bool shot = everyoneShot(names, granted, 15s);
    server_->stop();
    startServer(options);
    const bool shotAgain = shot && gamesStarted(8, 20s) && everyoneShot(names, coinsOf(names), 20s);
    crowd.finish();
    playing.join();
    server_->stop();
    ASSERT_TRUE(shot);
    ASSERT_TRUE(shotAgain) << "every bot sat down and shot again";

    EXPECT_EQ(report.playingAtEnd, 4);
    EXPECT_EQ(report.total.entries, 8u);
    EXPECT_GE(report.total.disconnects, 4u) << "each lost its room with the server";
    EXPECT_EQ(report.total.refusals(), 0u);
    EXPECT_GT(report.total.shots, 0u);

    Reconciliation money;
    std::string error;
    ASSERT_TRUE(reconcile(options.databasePath, money, &error)) << error;
    EXPECT_EQ(money.accounts, 4u);
    EXPECT_GT(money.entries, 4u) << "the grants and the shots";
    EXPECT_TRUE(money.mismatches.empty()) << reconciliationText(money);

    // Coins nobody logged are found.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(options.databasePath.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE accounts SET gold = gold + 7 WHERE account = 'again2'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(reconcile(options.databasePath, money, &error)) << error;
    ASSERT_EQ(money.mismatches.size(), 1u);
    EXPECT_EQ(money.mismatches[0].account, "again2");
    EXPECT_EQ(money.mismatches[0].gold, money.mismatches[0].loggedGold + 7);
    EXPECT_EQ(money.mismatches[0].bank, money.mismatches[0].loggedBank);
}

}  // namespace
}  // namespace kelp::bots
