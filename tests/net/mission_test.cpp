// CSocketMission: the request goes out on the link, start() on an open connection resends at once,
// answers reach the mission on the main thread, and a failure is reported through the error handler.
#include <gtest/gtest.h>

#include "app/IPConfig.h"
#include "net/CSocketMission.h"
#include "net/codec/PacketAide.h"
#include "loopback.h"

using namespace nettest;

namespace {

// Each link event sends packet 3/4 carrying the running link count, so a test can tell from the
// payload which link event produced a request. The shut and error handlers stop the mission
// themselves, which is why the tests never call stop().
class EchoMission : public CSocketMission {
public:
    using CSocketMission::CSocketMission;
    // Only the argument-less form takes its address from the logon server record; the inherited
    // constructors bypass this call.
    EchoMission() { useLogonServer(); }
    int links = 0;
    int shuts = 0;
    std::vector<int> errors;
    std::vector<int> answers;

    void onEventTCPSocketLink() override {
        ++links;
        unsigned char record[4];
        PacketAide out(record, 0, sizeof record);
        out.write4Byte(static_cast<unsigned>(links));
        send(3, 4, record, out.getPosition());
    }
    void onEventTCPSocketShut() override {
        ++shuts;
        // The handler runs while the mission may already be down, so it stops only a live one.
        if (isAlive()) stop();
    }
    void onEventTCPSocketError(int code) override {
        errors.push_back(code);
        if (isAlive()) stop();
    }
    bool onEventTCPSocketRead(int, int sub, void*, int) override {
        answers.push_back(sub);
        return true;
    }
};

class MissionTest : public LoopbackTest {};

}  // namespace

TEST_F(MissionTest, StartOnAConnectedMissionResendsWithoutReconnecting) {
    LoopbackPeer peer;
    EchoMission mission("127.0.0.1", peer.port());
    mission.start();
    PeerConnection conn = peer.accept();
    ASSERT_TRUE(conn.valid());
    auto first = conn.receive();
    EXPECT_EQ(first.main, 3);
    EXPECT_EQ(first.sub, 4);
    EXPECT_EQ(first.payload, (Bytes{1, 0, 0, 0}));

    // The connection is still open, so start() raises the link event again without a new connect:
    // links goes from 1 to 2 and the payload becomes 2, 0, 0, 0.
    mission.start();
    EXPECT_EQ(conn.receive().payload, (Bytes{2, 0, 0, 0}));
    EXPECT_FALSE(peer.hasPendingConnection()) << "no second connection";

    ASSERT_TRUE(conn.sendBytes(packet(3, 104, 8)));
    ASSERT_TRUE(pumpUntil([&] { return !mission.answers.empty(); }));
    EXPECT_EQ(mission.answers, std::vector<int>{104});

    conn.close();
    // The shut arrives through the pump, and the handler has finished by the time shuts is seen
    // above zero, so isAlive() can be checked straight away.
    ASSERT_TRUE(pumpUntil([&] { return mission.shuts > 0; }));
    EXPECT_FALSE(mission.isAlive());
    // A stopped mission connects again when started.
    mission.start();
    PeerConnection again = peer.accept();
    EXPECT_TRUE(again.valid());
    EXPECT_EQ(again.receive().sub, 4);
}

TEST_F(MissionTest, DefaultMissionUsesTheLogonServerRecord) {
    LoopbackPeer peer;
    IPConfig* config = IPConfig::getInstance();
    const std::string savedHost = config->logonServerHost();
    const int savedPort = config->logonServerPort;
    config->setLogonServerAddr("127.0.0.1");
    config->setLogonServerPort(peer.port());
    // The mission is built while the shared config points at the peer, and the config is restored
    // before start(). Reaching the peer afterwards shows that the address was taken at
    // construction, and later tests find the singleton as it was.
    EchoMission mission;
    config->setLogonServerAddr(savedHost);
    config->setLogonServerPort(savedPort);
    EXPECT_EQ(mission.getUrl(), "127.0.0.1");
    mission.start();
    PeerConnection conn = peer.accept();
    EXPECT_EQ(conn.receive().sub, 4);
}

TEST_F(MissionTest, UnreachableServerReportsAConnectionFailure) {
    int closedPort;
    {
        // The inner scope ends the peer before the mission connects, so only its port number is
        // left.
        LoopbackPeer gone;
        closedPort = gone.port();
    }
    EchoMission mission("127.0.0.1", closedPort);
    mission.start();
    // Nothing is pumped after start(), so the error has to be reported by the time start()
    // returns.
    EXPECT_EQ(mission.errors, std::vector<int>{1025});
    EXPECT_EQ(mission.links, 0);
    EXPECT_EQ(mission.getUrl(), "127.0.0.1");
}
