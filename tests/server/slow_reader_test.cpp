// A room client that stops reading its answers is dropped without harm to the room: the room
// goes on answering its other players, and the dropped user leaves the room.
#include "ServerFixture.h"

namespace kelp::server::test {
namespace {

class SlowReaderTest : public ServerFixture {
protected:
    struct Player {
        LogonAnswer account;
        std::unique_ptr<TestClient> client;
    };

    static bool readUntil(TestClient& client, uint16_t main, uint16_t sub) {
        for (;;) {
            auto packet = client.receive();
            if (!packet) return false;
            if (packet->main == main && packet->sub == sub) return true;
        }
    }

    Player enter(const std::string& name, int receiveBuffer = 0) {
        Player p;
        p.account = registerAccount(name, "pw");
        p.client = std::make_unique<TestClient>();
        EXPECT_TRUE(p.client->connect(server_->roomPort(), receiveBuffer));
        EXPECT_TRUE(p.client->send(1, 1, roomLogon(p.account.userId, p.account.password)));
        EXPECT_TRUE(readUntil(*p.client, 1, 102));
        return p;
    }
};

// The table list is several answers; the player's queue overflows while the room is still
// sending them, which closes the connection in the middle of the request.
TEST_F(SlowReaderTest, PlayerFloodingRequestsWithoutReadingIsDroppedAndTheRoomGoesOn) {
    ServerOptions options = baseOptions();
    options.roomLimits.maxQueuedBytes = 4096;
    startServer(std::move(options));
    Player flooder = enter("flooder", 4096);
    ASSERT_TRUE(flooder.client->send(3, 10));  // quick sit: the table list then names the player
    ASSERT_TRUE(readUntil(*flooder.client, 300, 14));

    bool dropped = false;
    for (int i = 0; i < 2'000'000 && !dropped; ++i) dropped = !flooder.client->send(300, 15);
    ASSERT_TRUE(dropped) << "the room never dropped a client that reads nothing";

    Player other = enter("other");
    ASSERT_TRUE(other.client->send(300, 15));
    ASSERT_TRUE(readUntil(*other.client, 300, 11));
    ASSERT_TRUE(other.client->send(3, 10));
    // The flooder's seat was freed when it was dropped: the quick sit takes the first chair.
    for (;;) {
        auto packet = other.client->receive();
        ASSERT_TRUE(packet);
        if (packet->main != 300 || packet->sub != 14) continue;
        EXPECT_EQ(le32(packet->payload, 0), 0u);  // table 0, chair 0
        EXPECT_EQ(le32(packet->payload, 4), other.account.gameId);
        break;
    }
    bool logged = false;
    for (const std::string& line : logLines()) logged |= line.find("peer does not read") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace kelp::server::test
