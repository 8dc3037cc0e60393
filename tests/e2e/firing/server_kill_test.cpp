// The client's own code at a table of a kelp-server program killed with SIGKILL the moment the
// client hears of its catch: when the server comes back on the same database, the account has the
// coins the client was told — nothing it was told is lost.
#include "FiringPlayer.h"

#include "../../server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <regex>
#include <signal.h>

using namespace e2e;

namespace {

#ifdef KELP_SERVER_PATH

class ServerKill : public PlazaE2ETest {
protected:
    // kelp-server on the database file; the plaza's port once every room listens, 0 when it did not start.
    uint16_t start(std::unique_ptr<kelp::server::test::ServerProcess>& process) {
        process = std::make_unique<kelp::server::test::ServerProcess>(
            KELP_SERVER_PATH, std::vector<std::string>{"--listen", "127.0.0.1:0", "--room-port", "0", "--hash-cost",
                                                       "lowest", "--db", dir.file("kelp.db"), "--seed", "5"});
        if (!process->started()) return 0;
        // The plaza, the match room, then the first fishing room.
        const std::vector<std::string> lines = process->readLines(3, std::chrono::seconds(10));
        if (lines.size() < 3) return 0;
        std::smatch port;
        static const std::regex plaza(R"(plaza listening on 127\.0\.0\.1:([0-9]+))");
        if (!std::regex_search(lines[0], port, plaza)) return 0;
        const uint16_t plazaPort = static_cast<uint16_t>(std::stoi(port[1]));
        IPConfig::getInstance()->setLogonServerAddr("127.0.0.1");
        IPConfig::getInstance()->setLogonServerPort(plazaPort);
        return plazaPort;
    }
    bool logOn(uint16_t plazaPort, bool registering) {
        LoginRecorder login;
        KelpLoginMission mission("127.0.0.1", plazaPort);
        mission.setMissionSink(&login);
        if (registering)
            mission.registerAccount(registration("survivor", "pw"));
        else
            mission.loginAccount(accountRecord("survivor", "pw"));
        return pumpUntil([&] { return login.ended(); }) &&
               login.events == std::vector<std::string>{"success", "complete"};
    }
    void TearDown() override {
        kelp::ClientKernelSink::GetInstance()->CloseGameClient();
        Launcher::destroyInstance();
        if (IServerItem::get()) {
            IServerItem::get()->SetServerItemSink(nullptr);
            while (IServerItem::get()) IServerItem::destory();
        }
        while (IClientKernel::get()) IClientKernel::destory();
        PlazaE2ETest::TearDown();
    }

    testsupport::TempDir dir{"kelp-e2e-kill"};
};

TEST_F(ServerKill, AKillAfterACatchLosesNothingTheClientWasTold) {
    std::unique_ptr<kelp::server::test::ServerProcess> server;
    uint16_t plazaPort = start(server);
    ASSERT_NE(plazaPort, 0);
    ASSERT_TRUE(logOn(plazaPort, true));
    FiringPlayer player;
    player.prepare();
    ASSERT_TRUE(player.enter(0, 0));
    const uint16_t me = FiringPlayer::chair();

    // One shot at a time, each echoed and netted and its catch heard or not before the next: when
    // the catch is heard nothing else of this player is on its way.
    bool caught = false;
    for (int attempt = 0; attempt < 80 && !caught; ++attempt) {
        std::optional<kelp::SPoint> fish;
        ASSERT_TRUE(player.runUntil([&] { return (fish = FiringPlayer::target()).has_value(); }, 10));
        const int echoes = player.told.count(kelp::SUB_S_CREATE_BULLET, me);
        const int catches = player.told.count(kelp::SUB_S_CATCH_FISH, me);
        player.tapAt(*fish);
        ASSERT_TRUE(player.runUntil([&] { return player.told.count(kelp::SUB_S_CREATE_BULLET, me) > echoes; }, 5));
        ASSERT_TRUE(player.runUntil([] { return !FiringPlayer::ownBulletsFlying(); }, 10));
        caught = player.runUntil([&] { return player.told.count(kelp::SUB_S_CATCH_FISH, me) > catches; }, 0.4);
    }
    ASSERT_TRUE(caught) << "no catch in 80 shots";
    server->end(SIGKILL);
    const auto told = player.told.coinsOf(me);
    ASSERT_TRUE(told);
    EXPECT_EQ(FiringPlayer::shownCoins(me), *told) << "the table shows what it was told";

    // The server again on the same file; the account holds what the client was told.
    kelp::ClientKernelSink::GetInstance()->CloseGameClient();
    if (IServerItem::get()) {
        IServerItem::get()->SetServerItemSink(nullptr);
        while (IServerItem::get()) IServerItem::destory();
    }
    while (IClientKernel::get()) IClientKernel::destory();
    plazaPort = start(server);
    ASSERT_NE(plazaPort, 0);
    ASSERT_TRUE(logOn(plazaPort, false));
    EXPECT_EQ(user().lUserScore, *told);
}

#endif

}  // namespace
