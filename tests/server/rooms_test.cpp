// The room list and the game-server address of each room.
#include "ServerFixture.h"

#include <map>
#include <set>

namespace kelp::server::test {
namespace {

using RoomsTest = ServerFixture;

// Holds one room list record as its nine 32-bit values in wire order, so an index here is the byte
// offset divided by four: the minimum cannon at index 6 is read from byte 24.
struct Room {
    int32_t values[9];
    int32_t id() const { return values[0]; }
    int32_t enterScore() const { return values[1]; }
    int32_t type() const { return values[2]; }
    int32_t minCannon() const { return values[6]; }
};

TEST_F(RoomsTest, ListsMatchFiveFishingRoomsAndPkThenEnds) {
    startServer();
    auto client = connected();
    ASSERT_TRUE(client->send(3, 6));
    std::map<int32_t, std::vector<Room>> byType;
    for (;;) {
        auto packet = client->receive();
        ASSERT_TRUE(packet);
        ASSERT_EQ(packet->main, 3);
        // Sub 910 ends the list. The receive is asserted first, so a list without its end marker
        // fails here at the deadline instead of looping on.
        if (packet->sub == 910) break;
        ASSERT_EQ(packet->sub, 7);
        // Nine values of four bytes make 36. The size is asserted before the reads below, the last
        // of which starts at offset 32.
        ASSERT_EQ(packet->payload.size(), 36u);
        Room room;
        for (int i = 0; i < 9; ++i) room.values[i] = static_cast<int32_t>(le32(packet->payload, 4 * i));
        byType[room.type()].push_back(room);
    }
    EXPECT_TRUE(client->closedByServer());
    // Indexing the map creates an empty vector for a type that was never listed, so a missing room
    // shows up as size 0.
    EXPECT_EQ(byType[0].size(), 1u);
    EXPECT_EQ(byType[2].size(), 1u);
    const auto& fishing = byType[1];
    ASSERT_EQ(fishing.size(), 5u);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(fishing[i].id(), i);
    // Both limits must rise strictly from room to room, so two neighbours with equal values fail
    // too.
    for (size_t i = 1; i < fishing.size(); ++i) {
        EXPECT_GT(fishing[i].enterScore(), fishing[i - 1].enterScore());
        EXPECT_GT(fishing[i].minCannon(), fishing[i - 1].minCannon());
    }
    // A new player can enter the first room.
    EXPECT_LE(fishing[0].enterScore(), NewAccountGrant{}.gold);
    // The cast makes a negative cannon value a huge unsigned one, which fails the comparison
    // rather than slipping under the limit.
    EXPECT_LE(static_cast<uint32_t>(fishing[0].minCannon()), NewAccountGrant{}.maxCannonMultiple);
}

TEST_F(RoomsTest, GameServerPointsAtEachRoomsOwnServer) {
    startServer();
    const auto& rooms = server_->rooms();
    ASSERT_EQ(rooms.size(), plaza::defaultRooms().size());
    EXPECT_EQ(server_->roomPort(), rooms.front().port);
    // A set drops duplicates, so its size matches the room count at the end only if no two rooms
    // share a port.
    std::set<uint32_t> ports;
    for (const auto& room : rooms) {
        const auto& info = room.listing.info;
        auto answer = connected()->request(3, 8, gameServerRequest(info.roomType, info.roomId, 1));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->sub, 9);
        ASSERT_EQ(answer->payload.size(), 12u);
        // The address is compared byte by byte in the order it is sent, while the port at offset 4
        // and the server id at offset 8 are little-endian numbers.
        EXPECT_EQ(Bytes(answer->payload.begin(), answer->payload.begin() + 4), (Bytes{127, 0, 0, 1}));
        EXPECT_EQ(le32(answer->payload, 4), room.port);
        EXPECT_EQ(le32(answer->payload, 4), server_->roomPort(info.roomType, info.roomId));
        EXPECT_EQ(le32(answer->payload, 8), room.listing.serverId);
        ports.insert(le32(answer->payload, 4));
    }
    EXPECT_EQ(ports.size(), rooms.size()) << "every room has a port of its own";

    // A room that does not exist reports server id 0, which the client reads as "closed".
    auto closed = connected()->request(3, 8, gameServerRequest(1, 42, 1));
    ASSERT_TRUE(closed);
    EXPECT_EQ(le32(closed->payload, 8), 0u);
    EXPECT_EQ(server_->roomPort(1, 42), 0);

    // A room port answers a logon it cannot check with a refusal.
    TestClient room;
    ASSERT_TRUE(room.connect(server_->roomPort(1, 4)));
    auto refused = room.request(1, 1, Bytes(150, 0));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->sub, 101);
    EXPECT_TRUE(room.closedByServer());
}

TEST_F(RoomsTest, ConfiguredRoomsReplaceTheDefaults) {
    ServerOptions options = baseOptions();
    // A single fishing room with id 3 and server id 903. The list must then be one entry followed
    // directly by the end marker, with none of the default rooms left.
    options.plaza.rooms = {{plaza::RoomInfo{3, 777, 1, 0, 0, 0, 5, 0, 0}, 903}};
    startServer(std::move(options));
    auto client = connected();
    ASSERT_TRUE(client->send(3, 6));
    auto entry = client->receive();
    ASSERT_TRUE(entry);
    EXPECT_EQ(le32(entry->payload, 0), 3u);
    EXPECT_EQ(le32(entry->payload, 4), 777u);
    auto end = client->receive();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->sub, 910);
    // The request takes the type before the id, the reverse of the list record, where the id comes
    // first.
    auto address = connected()->request(3, 8, gameServerRequest(1, 3, 1));
    ASSERT_TRUE(address);
    EXPECT_EQ(le32(address->payload, 8), 903u);
}

}  // namespace
}  // namespace kelp::server::test
