// Every room of the room list as a room server of its own: a logon lands in the room of the port
// it came to, players of different rooms never meet, the room list counts each room's players,
// each room sets up its own tables, and fixed room ports follow one another.
#include "ServerFixture.h"
#include "server/room/RoomServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <tuple>

namespace kelp::server::test {
namespace {

class RoomServersTest : public ServerFixture {
protected:
    struct Player {
        LogonAnswer account;
        std::unique_ptr<TestClient> client;
        std::vector<uint32_t> seen;  // user ids of the room's user records, in order
    };

    // Reads the player's packets up to the first that `stop` accepts, noting the users it is
    // told about; false when the deadline passes first.
    static bool readUntil(Player& p, const std::function<bool(const Packet&)>& stop) {
        for (;;) {
            auto packet = p.client->receive();
            if (!packet) return false;
            if (packet->main == 3 && packet->sub == 100) p.seen.push_back(le32(packet->payload, 4));
            if (stop(*packet)) return true;
        }
    }

    // Registers a player and logs it on to the room server at `port`.
    Player enter(const std::string& name, uint16_t port) {
        Player p;
        p.account = registerAccount(name, "pw");
        p.client = std::make_unique<TestClient>();
        EXPECT_TRUE(p.client->connect(port));
        EXPECT_TRUE(p.client->send(1, 1, roomLogon(p.account.userId, p.account.password)));
        EXPECT_TRUE(readUntil(p, [](const Packet& k) { return k.main == 1 && (k.sub == 102 || k.sub == 101); }));
        return p;
    }

    // The online count of every room of the room list, by type and id.
    std::map<std::pair<int32_t, int32_t>, int32_t> onlineCounts() {
        std::map<std::pair<int32_t, int32_t>, int32_t> counts;
        auto client = connected();
        EXPECT_TRUE(client->send(3, 6));
        for (;;) {
            auto packet = client->receive();
            if (!packet || packet->sub != 7) break;
            counts[{static_cast<int32_t>(le32(packet->payload, 8)), static_cast<int32_t>(le32(packet->payload, 0))}] =
                static_cast<int32_t>(le32(packet->payload, 20));
        }
        return counts;
    }
};

TEST_F(RoomServersTest, PlayersOfDifferentRoomsNeverMeet) {
    startServer();
    Player ann = enter("ann", server_->roomPort(1, 1));
    EXPECT_EQ(ann.seen, std::vector<uint32_t>{ann.account.userId});
    Player bob = enter("bob", server_->roomPort(1, 3));
    EXPECT_EQ(bob.seen, std::vector<uint32_t>{bob.account.userId}) << "room 3 holds nobody else";
    Player cid = enter("cid", server_->roomPort(1, 1));
    EXPECT_EQ(cid.seen, (std::vector<uint32_t>{cid.account.userId, ann.account.userId}));

    // Ann hears of Cid, who came after Bob, and of nobody before him.
    ASSERT_TRUE(readUntil(ann, [&](const Packet& k) { return k.main == 3 && k.sub == 100; }));
    EXPECT_EQ(ann.seen, (std::vector<uint32_t>{ann.account.userId, cid.account.userId}));

    // Each room has its own table 0: Ann and Bob both take its first chair.
    for (Player* p : {&ann, &bob}) {
        ASSERT_TRUE(p->client->send(300, 13, Bytes{0, 0, 0, 0}));
        uint32_t me = p->account.userId;
        ASSERT_TRUE(readUntil(*p, [&](const Packet& k) {
            EXPECT_FALSE(k.main == 3 && k.sub == 103) << "the seat was refused";
            return k.main == 3 && k.sub == 102 && le32(k.payload, 0) == me;
        }));
    }

    using Counts = std::map<std::pair<int32_t, int32_t>, int32_t>;
    const Counts fishing{{{1, 0}, 0}, {{1, 1}, 2}, {{1, 2}, 0}, {{1, 3}, 1}, {{1, 4}, 0}};
    Counts counts = onlineCounts();
    EXPECT_EQ(Counts(counts.lower_bound({1, 0}), counts.lower_bound({2, 0})), fishing);
}

TEST_F(RoomServersTest, EachRoomSetsUpItsOwnTablesKnowingTheRoom) {
    ServerOptions options = baseOptions();
    options.plaza.rooms = {{plaza::RoomInfo{1, 5000, 1, 0, 0, 0, 50, 0, 0}, 201, 2},
                           {plaza::RoomInfo{0, 0, 2, 0, 100000, 0, 0, 0, 0}, 300, 3}};
    // Type, id, enter score and stake of the room each table's game was made for, with the table.
    auto made = std::make_shared<std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, uint16_t>>>();
    options.roomService = [made](RoomContext& context) {
        room::RoomServerSettings settings;
        settings.simulation = [made](room::TableHost& host) {
            const plaza::RoomInfo& info = host.room().info;
            made->emplace_back(info.roomType, info.roomId, info.enterScore, info.amount, host.tableId());
            return std::make_unique<room::TableSimulation>();
        };
        return std::make_unique<room::RoomServer>(context, std::move(settings));
    };
    startServer(std::move(options));
    using Made = std::tuple<int32_t, int32_t, int32_t, int32_t, uint16_t>;
    EXPECT_EQ(*made, (std::vector<Made>{{1, 1, 5000, 0, 0},
                                        {1, 1, 5000, 0, 1},
                                        {2, 0, 0, 100000, 0},
                                        {2, 0, 0, 100000, 1},
                                        {2, 0, 0, 100000, 2}}));

    // The PK room's table list runs over its three tables.
    Player pat = enter("pat", server_->roomPort(2, 0));
    ASSERT_TRUE(pat.client->send(300, 15));
    std::optional<Packet> range;
    ASSERT_TRUE(readUntil(pat, [&](const Packet& k) {
        if (k.main == 300 && k.sub == 9) range = k;
        return k.main == 300 && k.sub == 11;
    }));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->payload, (Bytes{0, 0, 2, 0}));
}

// A first room port for the attempt. Candidates lie below the system's ephemeral range, so that
// the many client connections of tests running beside this one never sit inside the rooms' range;
// the process id spreads parallel runs of this test apart.
uint16_t candidateRoomPort(int attempt) {
    return static_cast<uint16_t>(20000 + (static_cast<unsigned>(::getpid()) * 131u + attempt * 617u) % 10000u);
}

TEST_F(RoomServersTest, AFixedRoomPortNumbersTheRoomsFromIt) {
    const size_t roomCount = plaza::defaultRooms().size();
    // Another process may hold a port of the range: try a few.
    uint16_t base = 0;
    for (int attempt = 0; attempt < 32 && base == 0; ++attempt) {
        uint16_t candidate = candidateRoomPort(attempt);
        ServerOptions options = baseOptions();
        options.roomPort = candidate;
        server_ = std::make_unique<KelpServer>();
        if (server_->start(std::move(options), nullptr)) base = candidate;
    }
    ASSERT_NE(base, 0) << "no free range of room ports";
    const auto& rooms = server_->rooms();
    ASSERT_EQ(rooms.size(), roomCount);
    for (size_t i = 0; i < rooms.size(); ++i) EXPECT_EQ(rooms[i].port, base + i);
    auto answer = connected()->request(3, 8, gameServerRequest(1, 2, 1));
    ASSERT_TRUE(answer);
    EXPECT_EQ(le32(answer->payload, 4), server_->roomPort(1, 2));

    // Rooms that would run past the last port: the server does not start.
    server_->stop();
    ServerOptions options = baseOptions();
    options.roomPort = static_cast<uint16_t>(65536 - roomCount + 1);
    std::string error;
    EXPECT_FALSE(server_->start(std::move(options), &error));
    EXPECT_NE(error.find("room port"), std::string::npos) << error;
    EXPECT_FALSE(server_->running());
}

}  // namespace
}  // namespace kelp::server::test

namespace kelp::server::test {
namespace {

// A room port another socket holds: the start fails with the reason and leaves nothing behind,
// and the same server object starts on free ports afterwards.
TEST_F(RoomServersTest, ATakenRoomPortFailsTheStartCleanly) {
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);

    ServerOptions options = baseOptions();
    options.roomPort = ntohs(address.sin_port);
    server_ = std::make_unique<KelpServer>();
    std::string error;
    EXPECT_FALSE(server_->start(std::move(options), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(server_->running());
    ::close(holder);

    ASSERT_TRUE(server_->start(baseOptions(), &error)) << error;
    EXPECT_TRUE(connected()->request(3, 6));
}

}  // namespace
}  // namespace kelp::server::test
