// The room session against a real kelp-server in this process: accounts registered through the
// plaza login mission (which leaves the password text in the profile), a table game that reacts to
// a few test records, and other players on engines of their own.
#pragma once

#include "../../room/RoomTestSupport.h"
#include "../plaza/PlazaE2E.h"
#include "net/CSocketEngine.h"
#include "server/room/RoomServer.h"

#include <memory>

namespace e2e {

using roomtest::Bytes;

// Game records the test table understands (main 200).
inline constexpr uint16_t kAskReady = 1;      // the table sends the frame's ready request
inline constexpr uint16_t kWinGold = 2;       // the table pays the sender 500 gold
inline constexpr uint16_t kCloseMessage = 3;  // an action message with the close flag
inline constexpr uint16_t kPlainMessage = 4;  // an action message without it

class ScriptedTable : public kelp::server::room::TableSimulation {
public:
    explicit ScriptedTable(kelp::server::room::TableHost& host) : host_(host) {}
    std::vector<unsigned char> sceneFor(uint16_t) override { return Bytes(16, 0); }
    Verdict onGameRecord(uint16_t chair, uint16_t sub, const unsigned char*, int) override {
        switch (sub) {
            case kAskReady: host_.sendTo(chair, 100, 2, nullptr, 0); break;
            case kWinGold: host_.applyMoney(chair, 500, 0, "test win"); break;
            case kCloseMessage:
            case kPlainMessage: {
                const unsigned char flagsHigh = sub == kCloseMessage ? 0x02 : 0x00;
                Bytes action{0x01, flagsHigh, 2, 0, 0, 0, 'o', 0, 'k', 0};
                host_.sendTo(chair, 100, 201, action.data(), static_cast<int>(action.size()));
                break;
            }
            default: return Verdict::Refuse;
        }
        return Verdict::Accept;
    }

private:
    kelp::server::room::TableHost& host_;
};

// Another player of the room on an engine of its own, recording what it receives.
struct OtherPlayer : ISocketEngineSink {
    CSocketEngine engine;
    std::vector<roomtest::Sent> received;
    bool shut = false;
    OtherPlayer() { engine.setSocketEngineSink(this); }
    ~OtherPlayer() override { engine.setSocketEngineSink(nullptr); }
    void onEventTCPSocketLink() override {}
    void onEventTCPSocketShut() override { shut = true; }
    void onEventTCPSocketError(int) override {}
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override {
        auto* bytes = static_cast<unsigned char*>(data);
        received.push_back({main, sub, Bytes(bytes, bytes + size)});
        return true;
    }
    int count(int main, int sub) const {
        int n = 0;
        for (const auto& r : received) n += r.main == main && r.sub == sub;
        return n;
    }
    bool got(int main, int sub) const { return count(main, sub) > 0; }
    bool send(int main, int sub, Bytes payload = {}) {
        return engine.send(main, sub, payload.empty() ? nullptr : payload.data(), static_cast<int>(payload.size()));
    }
};

class RoomServerTest : public PlazaE2ETest {
protected:
    struct Account {
        uint32_t userId = 0;
        std::string password;
    };

    void SetUp() override {
        PlazaE2ETest::SetUp();
        StringData::purge();
        DF::shared()->intermitCode = 0;
        auto options = serverOptions();
        options.roomService = [simulation = tableSimulation()](kelp::server::RoomContext& context) {
            kelp::server::room::RoomServerSettings settings;
            settings.tableCount = 4;
            settings.simulation = simulation;
            return std::make_unique<kelp::server::room::RoomServer>(context, std::move(settings));
        };
        startServer(std::move(options));
        registerAndLogOn("e2e_me", "pw");
        me = {user().dwUserID, user().szPassword};
    }
    void TearDown() override {
        others.clear();
        if (IServerItem::get()) {
            IServerItem::get()->SetServerItemSink(nullptr);
            while (IServerItem::get()) IServerItem::destory();
        }
        while (IClientKernel::get()) IClientKernel::destory();
        PlazaE2ETest::TearDown();
    }

    // The game of every table (the scripted table of these tests unless a suite plays another).
    virtual kelp::server::room::TableSimulationFactory tableSimulation() {
        return [](kelp::server::room::TableHost& host) { return std::make_unique<ScriptedTable>(host); };
    }

    CServerItem* session() { return static_cast<CServerItem*>(IServerItem::get()); }
    // A session of this process logged on to the room.
    void logOn() {
        IServerItem* s = IServerItem::create();
        s->SetServerItemSink(&sink);
        sink.kernelSink = &game;
        ASSERT_TRUE(s->ConnectServer("127.0.0.1", server_->roomPort(), 200));
        ASSERT_TRUE(pumpUntil([&] { return s->GetServiceStatus() != ServiceStatus_Entering &&
                                           s->GetServiceStatus() != ServiceStatus_Validate; }));
        ASSERT_EQ(s->GetServiceStatus(), ServiceStatus_ServiceIng);
    }
    // Registers another account through the plaza and puts the profile back to this player's.
    Account registerOther(const std::string& name) {
        tagGlobalUserData mine = user();
        registerAndLogOn(name, "pw2");
        Account other{user().dwUserID, user().szPassword};
        user() = mine;
        return other;
    }
    // Another player logged on to the room at `port` (0: the first room).
    OtherPlayer& otherPlayer(const Account& account, uint16_t port = 0) {
        others.push_back(std::make_unique<OtherPlayer>());
        OtherPlayer& p = *others.back();
        EXPECT_TRUE(p.engine.connect("127.0.0.1", port != 0 ? port : server_->roomPort()));
        room::LogonRecord logon;
        logon.userId = account.userId;
        logon.password = account.password;
        logon.kindId = kGameKindId;
        p.send(1, 1, room::writeLogon(logon));
        EXPECT_TRUE(pumpUntil([&] { return p.got(1, 102); })) << "the other player's logon";
        return p;
    }

    Account me;
    roomtest::RecordingServerSink sink;
    roomtest::RecordingKernelSink game;
    std::vector<std::unique_ptr<OtherPlayer>> others;
};

}  // namespace e2e
