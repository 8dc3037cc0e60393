// The load balancer mission against kelp-server and, for answers the server never gives, a
// scripted balancer: the address text and port reach the sink, other packets only log, a short
// answer closes the connection, and failed connections show one "poor network" dialog.
#include "PlazaE2E.h"
#include "ScriptedPeer.h"

#include "app/StringData.h"
#include "engine/scene/Scene.h"
#include "plaza/ConnectErrorDialog.h"

namespace e2e {
namespace {

// Checks that one balancer request gives the sink an address text and a port, and what happens
// when the answer is something else or the connection fails. Each test hands the mission a
// recording sink, calls onRequest and pumps the main thread until the recorder or the mission's
// state shows the outcome. The peer is the real server, a scripted one fed byte by byte, or a
// closed port. The sink must be set before the request, and a reconnect call fails the running
// test.
struct BalancerRecorder : IKelpBalancerMissionSink {
    std::vector<std::pair<std::string, int>> results;
    void onBalancerResult(const char* address, int port) override { results.emplace_back(address, port); }
    void onReconnect() override { ADD_FAILURE() << "the balancer never asks to reconnect"; }
};

class BalancerTest : public PlazaE2ETest {};

TEST_F(BalancerTest, ServerNamesItsOwnPlazaAndCloses) {
    startServer();
    BalancerRecorder sink;
    KelpLoadBalancerMission mission("127.0.0.1", plazaPort());
    mission.setIBalancerSink(&sink);
    mission.onRequest();
    // Both conditions are needed: the result alone would not show that the connection ended as
    // well.
    ASSERT_TRUE(pumpUntil([&] { return !sink.results.empty() && !mission.isAlive(); }));
    EXPECT_EQ(sink.results, (std::vector<std::pair<std::string, int>>{{"127.0.0.1", plazaPort()}}));
    EXPECT_EQ(mission.getConnectFailures(), 0);
}

TEST_F(BalancerTest, ScriptedAnswersGiveUnsignedAddressTexts) {
    struct Case {
        Bytes address;
        uint32_t port;
        std::string text;
    };
    // Bytes above 127 catch a signed reading: 200 would come out as -56. Port 65535 likewise would
    // turn into -1 in a signed 16-bit value.
    const Case cases[] = {
        {{10, 0, 0, 2}, 8300, "10.0.0.2"},
        {{128, 200, 255, 1}, 65535, "128.200.255.1"},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        BalancerRecorder sink;
        KelpLoadBalancerMission mission("127.0.0.1", peer.port());
        mission.setIBalancerSink(&sink);
        mission.onRequest();
        PeerConnection conn = peer.accept();
        PeerPacket request = conn.receive();
        EXPECT_EQ(request.main, 3);
        EXPECT_EQ(request.sub, 4);
        EXPECT_TRUE(request.payload.empty());
        // The main command of the answer is not looked at.
        conn.send(7, 104, RecordBuilder().raw(c.address).u32(c.port).bytes());
        ASSERT_TRUE(pumpUntil([&] { return !sink.results.empty(); })) << c.text;
        EXPECT_EQ(sink.results.front(), std::make_pair(c.text, static_cast<int>(c.port)));
    }
}

TEST_F(BalancerTest, OtherPacketsOnlyLogAndAShortAnswerIsRefused) {
    ScriptedPeer peer;
    BalancerRecorder sink;
    KelpLoadBalancerMission mission("127.0.0.1", peer.port());
    mission.setIBalancerSink(&sink);
    mission.onRequest();
    PeerConnection conn = peer.accept();
    conn.receive();
    // The body has the eight bytes of a real answer, so only sub command 105 instead of 104 keeps
    // it from the sink.
    conn.send(3, 105, RecordBuilder().u32(1).u32(2).bytes());
    // A heartbeat behind it: its answer shows the client has read everything before it.
    conn.send(400, 1);
    ASSERT_TRUE(pumpUntil([&] { return conn.hasPending(); }));
    const PeerPacket answer = conn.receive();
    EXPECT_EQ(std::make_pair(answer.main, answer.sub), std::make_pair(400, 1));
    EXPECT_EQ(clientLog_.count("load balancer ended......."), 1);
    EXPECT_TRUE(mission.isAlive());

    // Four address bytes and three of the port's four. 0x6C, 0x20 would already read as 8300 if
    // the missing byte were taken as zero, so the empty results below show that nothing was filled
    // in.
    conn.send(3, 104, Bytes{10, 0, 0, 2, 0x6C, 0x20, 0});  // one byte short of the port
    ASSERT_TRUE(pumpUntil([&] { return !mission.isAlive(); }));
    EXPECT_TRUE(conn.closedByClient());
    EXPECT_TRUE(sink.results.empty());
}

TEST_F(BalancerTest, ThreeFailedConnectionsShowOneDialogAndDropTheLoadingThreeTimes) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    engine::Director::getInstance()->tick(0.025f);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);

    int loadingRemovals = 0;
    // The callback holds a local by reference; TearDown removes this object's observers before it
    // pumps again, so no late notification reaches the dead counter.
    engine::NotificationCenter::getInstance()->addObserver(this, kRemoveLoginLoadingNotify,
                                                           [&](engine::Ref*) { ++loadingRemovals; });
    BalancerRecorder sink;
    KelpLoadBalancerMission mission("127.0.0.1", testsupport::closedLoopbackPort());
    mission.setIBalancerSink(&sink);
    // Nothing is pumped between the attempts or before the checks, so each failure has to be
    // counted and announced before onRequest returns.
    for (int attempt = 0; attempt < 3; ++attempt) mission.onRequest();

    EXPECT_EQ(mission.getConnectFailures(), 3);
    EXPECT_EQ(loadingRemovals, 3);
    EXPECT_TRUE(sink.results.empty());
    // Counted by hand because getChildByTag returns a single child and would hide a duplicate
    // dialog.
    int dialogs = 0;
    for (engine::Node* child : scene->getChildren())
        if (child->getTag() == kelp::plaza::kConnectErrorDialogTag) ++dialogs;
    EXPECT_EQ(dialogs, 1);
    auto* dialog = dynamic_cast<kelp::plaza::PlaceholderConnectErrorDialog*>(
        scene->getChildByTag(kelp::plaza::kConnectErrorDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text().message, StringData::shared()->stringFromKey("poor_network"));
    // Without this the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(dialog->text().message.empty());
    EXPECT_EQ(dialog->text().commitImage, "notice_yes.png");
    EXPECT_EQ(dialog->text().title, "");

    // Once the player has closed it, the next failure shows it again.
    scene->removeChild(dialog);
    mission.onRequest();
    EXPECT_NE(scene->getChildByTag(kelp::plaza::kConnectErrorDialogTag), nullptr);
}

}  // namespace
}  // namespace e2e
