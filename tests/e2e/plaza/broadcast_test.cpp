// The broadcast mission: a subscription to kelp-server that hears its announcements and red-packet
// signals, and through a scripted plaza the flags that are ignored, a refused short announcement,
// no reconnect after a normal close and one reconnect after a time-out.
#include "PlazaE2E.h"
#include "ScriptedPeer.h"

#include "plaza/KelpBroadcastMission.h"
#include "server/plaza/PlazaService.h"

namespace e2e {
namespace {

struct BroadcastRecorder : IKelpBroadcastMissionSink {
    std::vector<std::string> heard;
    void onBroadcastCallBack(int red, int green, int blue, const char* text) override {
        heard.push_back(std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + " " + text);
    }
    void onSendRedPack() override { heard.push_back("red packet"); }
};

class BroadcastTest : public PlazaE2ETest {
protected:
    size_t subscribers() {
        size_t count = 0;
        server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) { count = plaza.broadcaster().subscriberCount(); });
        return count;
    }
};

TEST_F(BroadcastTest, SubscriberHearsTheServersAnnouncementsAndStaysIdleAfterItCloses) {
    startServer();
    BroadcastRecorder sink;
    KelpBroadcastMission mission;
    mission.setMissionSink(&sink);
    mission.onStartBroadcast();
    ASSERT_TRUE(pumpUntil([&] { return subscribers() == 1; }));

    server_->runOnLoop([](kelp::server::plaza::PlazaService& plaza) {
        plaza.broadcaster().announce(255, 0, 0, "恭喜玩家捕获黄金鲨！");
        plaza.broadcaster().sendRedPacket();
    });
    ASSERT_TRUE(pumpUntil([&] { return sink.heard.size() == 2; }));
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"255,0,0 恭喜玩家捕获黄金鲨！", "red packet"}));

    server_->stop();
    ASSERT_TRUE(pumpUntil([&] { return !mission.isAlive(); }));
    pump();
    EXPECT_FALSE(mission.isAlive()) << "a normal close does not reconnect";
    EXPECT_EQ(mission.getErrorCode(), -1);
}

TEST_F(BroadcastTest, ScriptedSignals) {
    ScriptedPeer peer;
    BroadcastRecorder sink;
    KelpBroadcastMission mission("127.0.0.1", peer.port());
    mission.setMissionSink(&sink);
    mission.onStartBroadcast();
    PeerConnection conn = peer.accept();
    PeerPacket subscribe = conn.receive();
    EXPECT_EQ(subscribe.main, 300);
    EXPECT_EQ(subscribe.sub, 301);
    EXPECT_TRUE(subscribe.payload.empty());

    for (unsigned flag : {0u, 2u, 1u}) conn.send(300, 330, Bytes{static_cast<unsigned char>(flag)});
    conn.send(301, 300, RecordBuilder().raw({1, 2, 3}).text("other main", 256).bytes());  // not looked at
    conn.send(300, 300, RecordBuilder().raw({0, 128, 255}).text("绿", 256).bytes());
    ASSERT_TRUE(pumpUntil([&] { return sink.heard.size() == 2; }));
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"red packet", "0,128,255 绿"}));

    // A time-out drops the connection; the mission reconnects at once and subscribes again.
    mission.onEventTCPSocketError(1024);
    PeerConnection again = peer.accept();
    ASSERT_TRUE(again.valid());
    EXPECT_EQ(again.receive().sub, 301);
    EXPECT_TRUE(mission.isAlive());
    EXPECT_EQ(mission.getErrorCode(), -1);

    // An announcement cut short is refused, which is a normal close: no reconnect.
    again.send(300, 300, RecordBuilder().raw({1, 2, 3}).text("cut", 20).bytes());
    ASSERT_TRUE(pumpUntil([&] { return !mission.isAlive(); }));
    EXPECT_FALSE(peer.hasPendingConnection());
    EXPECT_EQ(sink.heard.size(), 2u);
}

}  // namespace
}  // namespace e2e
