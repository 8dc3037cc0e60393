// kelp-server beyond one process, end to end: one plaza and two room processes, separate
// programs on one PostgreSQL store. The client logs on through the plaza, is sent to the room
// process that serves its room, takes a seat and fires; that process is killed, the other takes
// its rooms within a few seconds, the plaza sends the client there, and the client's logon holds
// without a new one and its coins are what it was last told: no change lost, none counted twice.
#include "../room/RoomServerFixture.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/PostgresScratch.h"
#include "tests/support/TempDir.h"

#include "game/protocol/GameCommands.h"
#include "game/protocol/ShotRecords.h"
#include "plaza/KelpGameServerMission.h"
#include "server/store/Database.h"

#include <csignal>

using namespace e2e;

namespace {

struct GameServerAnswer : IKelpGameServerMissionSink {
    std::string address;
    int port = 0;
    int serverId = -1;
    bool shut = false;
    void onAddrPortCallBack(const char* a, int p, int id) override {
        address = a;
        port = p;
        serverId = id;
    }
    void onReqShut() override { shut = true; }
};

class ThreeProcessesTest : public PlazaE2ETest {
protected:
    using Process = kelp::server::test::ServerProcess;

    void SetUp() override {
        PlazaE2ETest::SetUp();
        if (!scratch_.ready()) GTEST_SKIP() << scratch_.skipReason();
    }

    // Starts kelp-server with `role` arguments on the shared store; the ports of its first
    // `lines` lines ("... listening on HOST:PORT").
    std::unique_ptr<Process> start(std::vector<std::string> role, size_t lines, std::vector<uint16_t>& ports) {
        std::vector<std::string> args = {"--db", scratch_.url(), "--key-file", dir_.file("kelp.key"),
                                         "--hash-cost", "lowest", "--listen", "127.0.0.1:0", "--seed", "7"};
        args.insert(args.end(), role.begin(), role.end());
        auto process = std::make_unique<Process>(KELP_SERVER_PATH, args);
        ports.clear();
        for (const std::string& line : process->readLines(lines, std::chrono::seconds(20)))
            ports.push_back(static_cast<uint16_t>(std::stoi(line.substr(line.rfind(':') + 1))));
        EXPECT_EQ(ports.size(), lines) << "kelp-server " << role.front() << " " << role.back() << " did not start";
        return process;
    }

    // The plaza's answer for the first fishing room, through the client's game-server mission.
    GameServerAnswer fishingRoom() {
        GameServerAnswer answer;
        KelpGameServerMission mission("127.0.0.1", plaza_);
        mission.setMissionSink(&answer);
        mission.onConnectToServer(GAME_TYPE_FISHING, 0);
        EXPECT_TRUE(pumpUntil([&] { return answer.serverId >= 0 || answer.shut; }));
        return answer;
    }
    // Waits (bounded) until the plaza sends players of the first fishing room to `port`.
    bool plazaSendsTo(uint16_t port) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15); std::chrono::steady_clock::now() < until;) {
            GameServerAnswer answer = fishingRoom();
            if (answer.port == port && answer.serverId > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the registrations change once a second
        }
        return false;
    }

    // Logs the player on to the room at `port` with the password text of the plaza's logon.
    OtherPlayer& enter(uint16_t port) {
        players_.push_back(std::make_unique<OtherPlayer>());
        OtherPlayer& p = *players_.back();
        EXPECT_TRUE(p.engine.connect("127.0.0.1", port));
        room::LogonRecord logon;
        logon.userId = user().dwUserID;
        logon.password = user().szPassword;
        logon.kindId = kGameKindId;
        p.send(1, 1, room::writeLogon(logon));
        EXPECT_TRUE(pumpUntil([&] { return p.got(1, 102) || p.got(1, 101) || p.shut; }));
        EXPECT_TRUE(p.got(1, 102)) << "the room logon";
        return p;
    }
    // The player's coins as the room's user-enter record for it says.
    int64_t enteredScore(const OtherPlayer& p) {
        for (const auto& r : p.received) {
            tagUserInfo info{};
            if (r.main == 3 && r.sub == 100 && room::readUserEnter(r.payload.data(), static_cast<int>(r.payload.size()), info) &&
                info.dwUserID == user().dwUserID)
                return info.lScore;
        }
        return -1;
    }
    // What the store holds for the player: its gold, and the sum of its money log.
    std::pair<int64_t, int64_t> stored() {
        auto db = kelp::server::Database::open(scratch_.url(), nullptr);
        if (!db) return {-1, -2};
        auto gold = db->prepare("SELECT gold FROM accounts WHERE user_id = ?1");
        gold.bind(1, int64_t{user().dwUserID}).step();
        auto logged = db->prepare("SELECT SUM(gold) FROM money_log WHERE user_id = ?1");
        logged.bind(1, int64_t{user().dwUserID}).step();
        return {gold.columnInt(0), logged.columnInt(0)};
    }

    testsupport::PostgresScratch scratch_;
    testsupport::TempDir dir_{"kelp-three"};
    uint16_t plaza_ = 0;
    std::vector<std::unique_ptr<OtherPlayer>> players_;
};

TEST_F(ThreeProcessesTest, AKilledRoomProcessesRoomsAreTakenOverAndNoCoinIsLostOrCountedTwice) {
    std::vector<uint16_t> ports;
    auto plaza = start({"--role", "plaza"}, 1, ports);
    ASSERT_EQ(ports.size(), 1u);
    plaza_ = ports[0];
    IPConfig::getInstance()->setLogonServerAddr("127.0.0.1");
    IPConfig::getInstance()->setLogonServerPort(plaza_);
    auto first = start({"--role", "rooms", "--rooms", "fishing-0"}, 1, ports);
    ASSERT_EQ(ports.size(), 1u);
    const uint16_t firstPort = ports[0];
    // The second serves the next room and waits for the first one's.
    auto second = start({"--role", "rooms", "--rooms", "fishing-0,fishing-1"}, 2, ports);
    ASSERT_EQ(ports.size(), 2u);
    const uint16_t takeoverPort = ports[0];

    auto events = [&] {
        LoginRecorder sink;
        KelpLoginMission mission("127.0.0.1", plaza_);
        mission.setMissionSink(&sink);
        mission.registerAccount(registration("wanderer", "pw"));
        EXPECT_TRUE(pumpUntil([&] { return sink.ended(); }));
        return sink.events;
    }();
    ASSERT_EQ(events, (std::vector<std::string>{"success", "complete"}));
    ASSERT_TRUE(plazaSendsTo(firstPort));

    // Seated at the first process's room, the player fires a few shots; each echo tells its coins.
    OtherPlayer& player = enter(firstPort);
    const int64_t granted = enteredScore(player);
    ASSERT_GT(granted, 0);
    ASSERT_TRUE(player.send(3, 10));  // quick sit
    ASSERT_TRUE(player.send(100, 1, Bytes(9, 0)));  // the game option
    ASSERT_TRUE(pumpUntil([&] { return player.got(100, 101); })) << "the game scene";
    constexpr int kShots = 5;
    for (uint32_t i = 1; i <= kShots; ++i) {
        kelp::CMD_C_FIRE shot;
        shot.wChairID = 0;
        shot.dwBulletID = 1000000u + i;
        const auto record = kelp::WriteRecord(shot);
        ASSERT_TRUE(player.send(200, kelp::SUB_C_FIRE, Bytes(record.begin(), record.end())));
    }
    ASSERT_TRUE(pumpUntil([&] { return player.count(200, kelp::SUB_S_CREATE_BULLET) == kShots; })) << "the echoes";
    int64_t told = -1;
    for (const auto& r : player.received) {
        kelp::CMD_S_CREATE_BULLET echo;
        if (r.main == 200 && r.sub == kelp::SUB_S_CREATE_BULLET &&
            kelp::ReadRecord(r.payload.data(), static_cast<int>(r.payload.size()), echo))
            told = echo.lCoins;
    }
    ASSERT_LT(told, granted);

    // The process is killed with the player seated: no goodbye, no release of its room.
    first->end(SIGKILL);
    ASSERT_TRUE(pumpUntil([&] { return player.shut; }));
    EXPECT_EQ(stored(), std::make_pair(told, told)) << "the store holds what the player was told, and its log adds up";

    // The other process takes the room; the plaza sends the player there, and its logon holds.
    ASSERT_TRUE(plazaSendsTo(takeoverPort)) << "the room was not taken over";
    OtherPlayer& again = enter(takeoverPort);
    EXPECT_EQ(enteredScore(again), told);
    EXPECT_EQ(plaza->end(SIGTERM), 0);
    EXPECT_EQ(second->end(SIGTERM), 0);
}

}  // namespace
