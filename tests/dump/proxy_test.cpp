// The proxy between the client's own missions and a real kelp-server on 127.0.0.1: the balancer,
// a registration and a room session that sits down at a fishing table all go through it unchanged,
// and it prints each of their records by name, with no password, hash or password text anywhere.
#include "../e2e/plaza/PlazaE2E.h"
#include "../room/RoomTestSupport.h"
#include "DumpTestSupport.h"

#include "app/MTNotification.h"
#include "game/protocol/GameCommands.h"
#include "net/CSocket.h"
#include "room/IClientKernel.h"
#include "tools/dump/Proxy.h"

#include <algorithm>
#include <thread>

using namespace dumptest;

namespace {

struct BalancerAnswer : IKelpBalancerMissionSink {
    std::string address;
    int port = 0;
    void onBalancerResult(const char* a, int p) override {
        address = a;
        port = p;
    }
    void onReconnect() override {}
};

class DumpProxyE2E : public e2e::PlazaE2ETest {
protected:
    void SetUp() override {
        PlazaE2ETest::SetUp();
        DF::shared()->intermitCode = 0;
        startServer();
        const uint16_t fishingRoom = server_->roomPort(1, 0);
        ASSERT_NE(fishingRoom, 0);
        proxy_ = std::make_unique<kelp::dump::Proxy>(
            std::vector<kelp::dump::ProxyRoute>{{"127.0.0.1", 0, "127.0.0.1", static_cast<uint16_t>(plazaPort())},
                                                {"127.0.0.1", 0, "127.0.0.1", fishingRoom}},
            kelp::dump::PortHints{}, lines_);
        std::string error;
        ASSERT_TRUE(proxy_->open(&error)) << error;
        // Bounded: the proxy ends by itself should the test never stop it.
        thread_ = std::thread([this] { proxy_->run(60); });
    }
    void TearDown() override {
        if (IServerItem::get()) {
            IServerItem::get()->SetServerItemSink(nullptr);
            while (IServerItem::get()) IServerItem::destory();
        }
        while (IClientKernel::get()) IClientKernel::destory();
        stopProxy();
        PlazaE2ETest::TearDown();
    }
    void stopProxy() {
        if (!thread_.joinable()) return;
        proxy_->stop();
        thread_.join();
    }
    uint16_t plazaRoute() const { return proxy_->listenPort(0); }
    uint16_t roomRoute() const { return proxy_->listenPort(1); }

    CollectedLines lines_;
    std::unique_ptr<kelp::dump::Proxy> proxy_;
    std::thread thread_;
};

}  // namespace

TEST_F(DumpProxyE2E, TheClientsMissionsPlayThroughItAndEveryRecordIsNamed) {
    // The balancer through the proxy answers with the server's own plaza.
    BalancerAnswer answer;
    KelpLoadBalancerMission balancer("127.0.0.1", plazaRoute());
    balancer.setIBalancerSink(&answer);
    balancer.onRequest();
    ASSERT_TRUE(pumpUntil([&] { return answer.port != 0; }));
    EXPECT_EQ(answer.port, plazaPort());

    // A registration through the proxy.
    e2e::LoginRecorder login;
    KelpLoginMission mission("127.0.0.1", plazaRoute());
    mission.setMissionSink(&login);
    mission.registerAccount(registration("dumper", "typed-secret"));
    ASSERT_TRUE(pumpUntil([&] { return login.ended(); }));
    ASSERT_EQ(login.events, (std::vector<std::string>{"success", "complete"}));
    const std::string passwordText = user().szPassword;
    ASSERT_FALSE(passwordText.empty());

    // The room through the proxy: logon, a quick seat and the table's rules.
    roomtest::RecordingServerSink roomSink;
    roomtest::RecordingKernelSink game;
    game.setupResult = true;  // the kernel sends the game option at once
    roomSink.kernelSink = &game;
    IServerItem* room = IServerItem::create();
    room->SetServerItemSink(&roomSink);
    ASSERT_TRUE(room->ConnectServer("127.0.0.1", roomRoute(), 200));
    ASSERT_TRUE(pumpUntil([&] { return room->GetServiceStatus() == ServiceStatus_ServiceIng; }));
    ASSERT_TRUE(room->PerformQuickSitDown());
    ASSERT_TRUE(pumpUntil([&] {
        return std::find(game.gameRecords.begin(), game.gameRecords.end(), kelp::SUB_S_SWITCH_SCENE) !=
               game.gameRecords.end();
    }));
    // The session ends; the proxy passes each end on and sees every connection close.
    room->IntermitConnect(true);
    ASSERT_TRUE(pumpUntil([&] { return lines_.events("close").size() == 3; }));
    stopProxy();

    const auto names = lines_.names();
    for (const char* expected :
         {"SUB_GP_LOAD_BALANCE", "SUB_GP_LOAD_BALANCE_RESULT", "SUB_GP_REGISTER_ACCOUNTS", "SUB_GP_LOGON_SUCCESS",
          "SUB_GP_LOGON_FINISH", "SUB_GR_LOGON_USERID", "SUB_GR_LOGON_SUCCESS", "SUB_GR_CANNON_INFO",
          "SUB_GR_USER_ENTER", "SUB_GR_LOGON_FINISH", "SUB_GR_USER_QUICK_SIT", "SUB_GR_USER_STATUS",
          "SUB_GF_GAME_OPTION", "SUB_GF_GAME_STATUS", "SUB_GF_GAME_SCENE", "CMD_S_GAME_CONFIG", "CMD_S_PLAYER_INFO",
          "CMD_S_SWITCH_SCENE"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const Json& record : lines_.records()) EXPECT_EQ(record["status"], "ok") << record.dump();

    const Json registered = lines_.find("SUB_GP_REGISTER_ACCOUNTS");
    EXPECT_EQ(registered["kind"], "plaza");
    EXPECT_EQ(registered["fields"]["account"], "dumper");
    EXPECT_EQ(registered["fields"]["device"]["machineId"], DF::shared()->GetMachineID());
    EXPECT_EQ(lines_.find("SUB_GP_LOAD_BALANCE")["kind"], "balancer");
    const Json success = lines_.find("SUB_GP_LOGON_SUCCESS")["fields"];
    EXPECT_EQ(success["dwUserID"], user().dwUserID);
    EXPECT_EQ(success["szAccounts"], "dumper");
    const Json roomLogon = lines_.find("SUB_GR_LOGON_USERID");
    EXPECT_EQ(roomLogon["kind"], "room");
    EXPECT_EQ(roomLogon["fields"]["userId"], user().dwUserID);
    EXPECT_EQ(lines_.find("CMD_S_PLAYER_INFO")["dir"], "s>c");

    // Three connections, each opened and closed once; the plaza's ended by both sides (the room
    // may still be sending fish when the client goes).
    EXPECT_EQ(lines_.events("open").size(), 3u);
    for (const Json& close : lines_.events("close")) {
        if (close["kind"] == "room") continue;
        EXPECT_EQ(close["reason"], "fin") << close.dump();
    }
    EXPECT_TRUE(lines_.events("truncated").empty());
    const std::string hash = DF::MD5Encrypt("typed-secret");
    for (const Json& line : lines_.all()) {
        const std::string text = kelp::dump::jsonLine(line) + kelp::dump::textLine(line);
        EXPECT_EQ(text.find("typed-secret"), std::string::npos);
        EXPECT_EQ(text.find(hash), std::string::npos);
        EXPECT_EQ(text.find(passwordText), std::string::npos);
    }
}
