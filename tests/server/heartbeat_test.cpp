// Heartbeats go out on their own period whatever else a connection carries: the room's every
// 2.5 s (the client's time-out counts only heartbeats and game records), the plaza's broadcast
// keep-alive every 10 s. Both on the server's steady clock.
#include "ServerFixture.h"
#include "server/plaza/PlazaService.h"

namespace kelp::server::test {
namespace {

using HeartbeatTest = ServerFixture;

// A second player sits down and stands up every second while the first waits on the table list:
// the first still gets a heartbeat at least every 3 s.
TEST_F(HeartbeatTest, RoomHeartbeatsAreNotStarvedByOtherPlayersMoving) {
    startServer();
    RoomPlayer waiter = enterRoom("waiter");
    ASSERT_TRUE(waiter.client->send(300, 15));
    ASSERT_TRUE(readUntil(*waiter.client, 300, 11));
    RoomPlayer mover = enterRoom("mover");

    int lastHeartbeat = 0;
    for (int second = 1; second <= 9; ++second) {
        advanceSteady(1s);
        if (second % 2 == 1) {
            ASSERT_TRUE(mover.client->send(300, 13, Bytes{0, 0, 0, 0}));
        } else {
            ASSERT_TRUE(mover.client->send(3, 4, Bytes{0, 0, 0, 0, 0}));
        }
        int heartbeats = 0;
        // The mover's status change reaches the waiter.
        ASSERT_TRUE(readUntil(*waiter.client, 3, 102, &heartbeats)) << "second " << second;
        if (heartbeats > 0) lastHeartbeat = second;
        if (second - lastHeartbeat >= 3) {
            ASSERT_TRUE(readUntil(*waiter.client, 400, 1)) << "no heartbeat for " << second - lastHeartbeat << " s";
            lastHeartbeat = second;
        }
    }
    EXPECT_GE(lastHeartbeat, 6);
}

// Announcements every second do not hold back a subscriber's keep-alive, so the idle rule never
// closes a healthy subscriber.
TEST_F(HeartbeatTest, BroadcastKeepAliveIsNotStarvedByAnnouncements) {
    startServer();
    auto subscriber = connected();
    ASSERT_TRUE(subscriber->send(300, 301));
    ASSERT_TRUE(subscribed(1));
    const auto keepAlive = std::chrono::duration_cast<std::chrono::seconds>(plaza::BroadcastPace{}.keepAlive);
    int lastHeartbeat = 0;
    for (int second = 1; second <= 25; ++second) {
        advanceSteady(1s);
        server_->runOnLoop([](plaza::PlazaService& plaza) { plaza.broadcaster().announce(255, 0, 0, "大鱼来了"); });
        int heartbeats = 0;
        ASSERT_TRUE(readUntil(*subscriber, 300, 300, &heartbeats)) << "second " << second;
        if (heartbeats > 0) lastHeartbeat = second;
        if (second - lastHeartbeat > keepAlive.count()) {
            ASSERT_TRUE(readUntil(*subscriber, 400, 1)) << "no keep-alive for " << second - lastHeartbeat << " s";
            lastHeartbeat = second;
        }
        // The subscriber answers, as the client does.
        ASSERT_TRUE(subscriber->send(400, 1));
    }
    EXPECT_GE(lastHeartbeat, 20);
}

}  // namespace
}  // namespace kelp::server::test
