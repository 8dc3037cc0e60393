// kelp-server in split roles on one shared store: a plaza lists the rooms that room processes
// registered and sends players to them, a room process checks the plaza's logons without a slow
// hash, a stopped room process's rooms leave the list, and a room whose process fell silent is
// taken over by a process that waits for it. Each case runs on a shared SQLite file and on
// PostgreSQL; the processes here are servers of one test process, each with its own connection.
#include "ServerFixture.h"
#include "StoreBackends.h"
#include "server/store/Database.h"
#include "server/store/RoomServerStore.h"
#include "server/store/Schema.h"

#include <map>

namespace kelp::server::test {
namespace {

class RolesTest : public ServerFixture, public ::testing::WithParamInterface<StoreBackend> {
protected:
    void SetUp() override {
        if (!target_.available()) GTEST_SKIP() << target_.reason();
    }
    void TearDown() override {
        for (auto& room : roomServers_) room->stop();
        ServerFixture::TearDown();
    }

    ServerOptions roleOptions(ServerRole role, std::vector<std::string> rooms = {}) {
        ServerOptions o = baseOptions();
        o.role = role;
        o.databasePath = target_.target();
        o.keyFile = dir_.file("kelp.key");
        o.roomKeys = std::move(rooms);
        o.registry.heartbeat = std::chrono::milliseconds(100);
        return o;
    }
    KelpServer& startRooms(std::vector<std::string> rooms, std::shared_ptr<std::atomic<int>> hashes = nullptr) {
        ServerOptions o = roleOptions(ServerRole::Rooms, std::move(rooms));
        if (hashes) o.plaza.beforeHash = [hashes] { ++*hashes; };
        roomServers_.push_back(std::make_unique<KelpServer>());
        std::string error;
        EXPECT_TRUE(roomServers_.back()->start(std::move(o), &error)) << error;
        return *roomServers_.back();
    }

    // The plaza's room list: room key → online count.
    std::map<std::string, int32_t> roomList() {
        std::map<std::string, int32_t> rooms;
        auto client = connected();
        if (!client->send(3, 6)) return rooms;
        while (auto packet = client->receive()) {
            if (packet->sub != 7) break;
            plaza::RoomInfo info;
            info.roomId = static_cast<int32_t>(le32(packet->payload, 0));
            info.roomType = static_cast<int32_t>(le32(packet->payload, 8));
            rooms[plaza::roomKey(info)] = static_cast<int32_t>(le32(packet->payload, 20));
        }
        return rooms;
    }
    // Waits (bounded) until the room list satisfies `wanted`.
    template <typename Wanted>
    bool listUntil(Wanted wanted) {
        for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;)
            if (wanted(roomList())) return true;
        return false;
    }
    // The game-server answer for a room: its port and server id.
    std::pair<uint32_t, uint32_t> gameServer(int32_t type, int32_t id) {
        auto answer = connected()->request(3, 8, gameServerRequest(type, id, 1));
        if (!answer || answer->payload.size() != 12) return {0, 0};
        return {le32(answer->payload, 4), le32(answer->payload, 8)};
    }

    testsupport::TempDir dir_{"kelp-roles"};
    StoreTarget target_{GetParam()};
    std::vector<std::unique_ptr<KelpServer>> roomServers_;
};

KELP_ON_BOTH_STORES(RolesTest);

TEST_P(RolesTest, ThePlazaListsWhatRoomProcessesServeAndSendsPlayersThere) {
    startServer(roleOptions(ServerRole::Plaza));
    EXPECT_TRUE(server_->rooms().empty()) << "a plaza alone serves no room";
    auto hashes = std::make_shared<std::atomic<int>>(0);
    KelpServer& first = startRooms({"fishing-0", "fishing-1"}, hashes);
    std::vector<std::string> others;
    for (const auto& listing : plaza::defaultRooms())
        if (const std::string key = plaza::roomKey(listing.info); key != "fishing-0" && key != "fishing-1")
            others.push_back(key);
    KelpServer& rest = startRooms(others);
    const size_t all = plaza::defaultRooms().size();
    ASSERT_TRUE(listUntil([&](const auto& rooms) { return rooms.size() == all; }));
    EXPECT_EQ(first.rooms().size(), 2u);

    const auto [port, serverId] = gameServer(1, 1);
    EXPECT_EQ(port, first.roomPort(1, 1));
    EXPECT_NE(serverId, 0u);
    EXPECT_EQ(gameServer(0, 0).first, rest.roomPort(0, 0));

    // The plaza's logon lets the player into the other process's room without a slow hash.
    const LogonAnswer player = registerAccount("traveller", "pw");
    TestClient room;
    ASSERT_TRUE(room.connect(first.roomPort(1, 0)));
    ASSERT_TRUE(room.send(1, 1, roomLogon(player.userId, player.password)));
    EXPECT_TRUE(readUntil(room, 1, 102));
    EXPECT_EQ(*hashes, 0);
    TestClient stranger;
    ASSERT_TRUE(stranger.connect(first.roomPort(1, 0)));
    auto refused = stranger.request(1, 1, roomLogon(player.userId, "not the password"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->sub, 101);
    EXPECT_TRUE(listUntil([](const auto& rooms) { return rooms.count("fishing-0") && rooms.at("fishing-0") == 1; }))
        << "the room list counts the players the room process registered";

    // A room process that stops takes its rooms off the list at once.
    first.stop();
    EXPECT_TRUE(listUntil([&](const auto& rooms) { return rooms.size() == all - 2 && !rooms.count("fishing-1"); }));
    EXPECT_EQ(gameServer(1, 1).second, 0u) << "reported closed";
}

TEST_P(RolesTest, ASilentProcessesRoomIsTakenOverByOneThatWaitsForIt) {
    // What a killed room process leaves: its registration, whose beats no longer move.
    {
        auto db = Database::open(target_.target(), nullptr);
        ASSERT_TRUE(db && createSchema(*db));
        RoomServerStore store(*db);
        ASSERT_TRUE(store.claim({"fishing-0", "gone:1:dead", "127.0.0.1", 1, 3, 1, 0}));
    }
    startServer(roleOptions(ServerRole::Plaza));
    KelpServer& standby = startRooms({"fishing-0"});
    EXPECT_TRUE(listUntil([](const auto& rooms) { return rooms.empty(); }));
    EXPECT_FALSE(standby.holdsRoom("fishing-0")) << "taken only once it has been silent long enough";
    // While it waits, the room lets nobody in: its players are another process's.
    const LogonAnswer player = registerAccount("patient", "pw");
    auto enter = [&] {
        TestClient room;
        if (!room.connect(standby.roomPort(1, 0))) return std::optional<uint16_t>();
        auto answer = room.request(1, 1, roomLogon(player.userId, player.password));
        return answer ? std::optional<uint16_t>(answer->sub) : std::nullopt;
    };
    EXPECT_EQ(enter(), 101);
    advanceSteady(3100ms);
    ASSERT_TRUE(listUntil([](const auto& rooms) { return rooms.count("fishing-0") == 1; }));
    EXPECT_TRUE(standby.holdsRoom("fishing-0"));
    EXPECT_EQ(gameServer(1, 0).first, standby.roomPort(1, 0));
    EXPECT_EQ(enter(), 100) << "once it serves the room, the plaza's logon lets the player in";
}

TEST(RoleOptions, SplitRolesNeedASharedStoreAndKnownRooms) {
    struct Case {
        ServerRole role;
        std::string db;
        std::string keyFile;
        std::vector<std::string> rooms;
        const char* error;
    };
    const Case cases[] = {
        {ServerRole::Rooms, ":memory:", "", {}, "--db wants a file or a postgresql:// URL"},
        {ServerRole::Plaza, "postgresql://kelp@127.0.0.1:1/kelp", "", {}, "needs --key-file"},
        {ServerRole::All, ":memory:", "", {"fishing-0"}, "--rooms is for --role rooms"},
        {ServerRole::Plaza, "postgresql://kelp:secret@127.0.0.1:1/kelp", "k.key", {}, "not in the --db URL"},
        {ServerRole::Rooms, "postgresql://kelp@127.0.0.1:1/kelp?password=secret", "k.key", {}, "not in the --db URL"},
    };
    for (const Case& c : cases) {
        ServerOptions o;
        o.role = c.role;
        o.databasePath = c.db;
        o.keyFile = c.keyFile;
        o.roomKeys = c.rooms;
        o.listenPort = 0;
        KelpServer server;
        std::string error;
        EXPECT_FALSE(server.start(o, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace kelp::server::test
