// Players at the fishing tables of a real kelp-server over loopback: a player logged on to a
// room, sitting down and starting its game, reading the game records on the way, and the
// fixture of an in-process server with one small fishing room.
#pragma once

#include "ServerFixture.h"
#include "game/protocol/GameRecords.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelp::server::test {

inline Bytes gameOption() { return Bytes{0, 3, 0, 6, 6, 3, 0, 6, 6}; }

template <typename Record>
Record readAs(const Packet& packet) {
    Record record;
    EXPECT_TRUE(ReadRecord(packet.payload.data(), static_cast<int>(packet.payload.size()), record))
        << "record " << packet.sub << " of " << packet.payload.size() << " bytes";
    return record;
}

struct TablePlayer {
    LogonAnswer account;
    std::unique_ptr<TestClient> client;
    std::vector<Packet> game;  // main 200 records, in order
    uint32_t lastScene = 0;    // of the last status record about this player
    std::map<uint32_t, int64_t> roomScores;  // the coins of the room's last score record of each user
    // Called with every packet read, before `stop` sees it.
    std::function<void(const Packet&)> hear;

    // Logs on to the room at `roomPort` with the account the plaza gave.
    static TablePlayer enter(uint16_t roomPort, const LogonAnswer& account) {
        TablePlayer p;
        p.account = account;
        p.client = std::make_unique<TestClient>();
        EXPECT_TRUE(p.client->connect(roomPort));
        EXPECT_TRUE(p.client->send(1, 1, roomLogon(account.userId, account.password)));
        EXPECT_TRUE(p.readUntil([](const Packet& k) { return k.main == 1 && k.sub == 102; }));
        return p;
    }

    // Reads up to the first packet `stop` accepts, keeping the game records on the way.
    bool readUntil(const std::function<bool(const Packet&)>& stop, std::chrono::milliseconds deadline = 5000ms) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left <= 0ms) return false;
            auto packet = client->receive(left);
            if (!packet) return false;
            if (packet->main == 200) game.push_back(*packet);
            if (packet->main == 3 && packet->sub == 102 && le32(packet->payload, 0) == account.userId)
                lastScene = le32(packet->payload, 9);
            if (packet->main == 3 && packet->sub == 101) roomScores[le32(packet->payload, 0)] = le64(packet->payload, 4);
            if (hear) hear(*packet);
            if (stop(*packet)) return true;
        }
    }
    bool readGame(uint16_t sub, std::chrono::milliseconds deadline = 5000ms) {
        return readUntil([sub](const Packet& k) { return k.main == 200 && k.sub == sub; }, deadline);
    }
    // Reads whatever comes for this long.
    void listen(std::chrono::milliseconds time) {
        readUntil([](const Packet&) { return false; }, time);
    }
    std::vector<Packet> records(uint16_t sub) const {
        std::vector<Packet> out;
        for (const Packet& k : game)
            if (k.sub == sub) out.push_back(k);
        return out;
    }
    template <typename Record>
    bool sendGame(const Record& record) {
        const auto bytes = WriteRecord(record);
        return client->send(200, Record::kSub, Bytes(bytes.begin(), bytes.end()));
    }

    // Sits down at the chair and starts the game; reads up to the scene switch that opens the sea.
    void play(uint16_t table, uint16_t chair) {
        ASSERT_TRUE(client->send(300, 13, Bytes{uint8_t(table), 0, uint8_t(chair), 0}));
        const uint32_t me = account.userId;
        ASSERT_TRUE(readUntil([&](const Packet& k) { return k.main == 3 && k.sub == 102 && le32(k.payload, 0) == me; }));
        ASSERT_TRUE(client->send(100, 1, gameOption()));
        ASSERT_TRUE(readGame(SUB_S_SWITCH_SCENE));
    }
};

class TableFixture : public ServerFixture {
protected:
    using Player = TablePlayer;

    ServerOptions tableOptions() {
        ServerOptions options = baseOptions();
        // One fishing room with two tables keeps the tests' tables easy to find.
        options.plaza.rooms = {{plaza::RoomInfo{0, 0, 1, 0, 0, 0, 10, 0, 0}, 200, 2}};
        return options;
    }

    Player enter(const std::string& name) { return Player::enter(server_->roomPort(), registerAccount(name, "pw")); }
    static void play(Player& p, uint16_t table, uint16_t chair) { p.play(table, chair); }

    // The fish records that follow the opening scene switch, up to the first record of another
    // kind or a quiet moment.
    static std::vector<CMD_S_CREATE_FISH> seaAfterSwitch(Player& p) {
        std::vector<CMD_S_CREATE_FISH> fish;
        for (;;) {
            auto packet = p.client->receive(300ms);
            if (!packet) break;
            if (p.hear) p.hear(*packet);
            if (packet->main != 200 || packet->sub != SUB_S_CREATE_FISH) break;
            fish.push_back(readAs<CMD_S_CREATE_FISH>(*packet));
        }
        return fish;
    }
};

}  // namespace kelp::server::test
