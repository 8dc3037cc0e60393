// Connections that never log on cannot hold the server: each one is closed at its logon deadline
// however many heartbeats it sends, and at the connection limit the oldest of them gives way to
// a new connection, so a fresh client still gets in.
#include "ServerFixture.h"

namespace kelp::server::test {
namespace {

using HeldConnectionsTest = ServerFixture;

TEST_F(HeldConnectionsTest, AtTheCapTheOldestConnectionsNotLoggedOnGiveWay) {
    constexpr int kCap = 50, kHeld = 200;
    ServerOptions options = baseOptions();
    for (ConnectionLimits* limits : {&options.plazaLimits, &options.roomLimits}) {
        limits->maxConnections = kCap;
        limits->maxPerAddress = 1000;
    }
    startServer(std::move(options));
    RoomPlayer seated = enterRoom("seated");

    // Against each listener: half of them send heartbeats, the other half half a header.
    std::vector<std::unique_ptr<TestClient>> held;
    for (uint16_t target : {port(), server_->roomPort()}) {
        for (int i = 0; i < kHeld; ++i) {
            held.push_back(std::make_unique<TestClient>());
            ASSERT_TRUE(held.back()->connect(target));
            ASSERT_TRUE(i % 2 == 0 ? held.back()->send(400, 1) : held.back()->sendRaw({0, 0, 8}));
        }
    }
    RoomPlayer fresh = enterRoom("fresh");
    ASSERT_TRUE(fresh.client->send(300, 15));
    EXPECT_TRUE(readUntil(*fresh.client, 300, 11));
    ASSERT_TRUE(seated.client->send(300, 15));
    EXPECT_TRUE(readUntil(*seated.client, 300, 11)) << "a player who logged on does not give way";

    // The first comers of each listener made way for the later ones.
    for (size_t first : {size_t{0}, size_t{kHeld}})
        for (size_t i = first; i < first + kHeld - kCap; ++i) ASSERT_TRUE(held[i]->closedByServer()) << i;
    EXPECT_GE(logCount("gave way to a new connection"), size_t{2 * (kHeld - kCap)});
}

TEST_F(HeldConnectionsTest, HeartbeatsAloneDoNotKeepAConnectionPastItsLogonDeadline) {
    startServer();
    auto plazaHeartbeats = connected();
    TestClient roomHeartbeats;
    ASSERT_TRUE(roomHeartbeats.connect(server_->roomPort()));
    auto subscriber = connected();
    ASSERT_TRUE(subscriber->send(300, 301));
    ASSERT_TRUE(subscribed(1));  // and so the connection before it was accepted
    RoomPlayer player = enterRoom("player");

    const auto deadline = ConnectionLimits{}.logonDeadline;
    for (auto step : {deadline / 2, deadline / 2}) {
        for (TestClient* c : {plazaHeartbeats.get(), &roomHeartbeats, subscriber.get(), player.client.get()})
            ASSERT_TRUE(c->send(400, 1));
        // A table list answered: the room has read the heartbeats before it.
        ASSERT_TRUE(player.client->send(300, 15));
        ASSERT_TRUE(readUntil(*player.client, 300, 11));
        advanceSteady(step);
    }
    EXPECT_TRUE(plazaHeartbeats->closedByServer());
    EXPECT_TRUE(roomHeartbeats.closedByServer());
    EXPECT_EQ(logCount("closed (no logon in time)"), 2u);
    ASSERT_TRUE(player.client->send(300, 15));
    EXPECT_TRUE(readUntil(*player.client, 300, 11));
    EXPECT_FALSE(subscriber->closedByServer(300ms)) << "a subscription is a request";
}

}  // namespace
}  // namespace kelp::server::test
