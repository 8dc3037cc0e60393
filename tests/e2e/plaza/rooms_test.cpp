// The room list and game-server missions against kelp-server (with a room list of its own) and a
// scripted plaza: tables by type ordered by room id, replacement and dropping of entries, the
// room-card amount texts, and the game server's address, port and id.
#include "PlazaE2E.h"
#include "ScriptedPeer.h"

#include "plaza/KelpGameServerMission.h"
#include "plaza/KelpRoomInfoMission.h"

namespace e2e {
namespace {

using kelp::server::plaza::RoomListing;

// Tells a list that was completed from a connection that merely closed: a finished list gives 1,
// while the short-entry test expects 0 although its mission has ended too.
struct RoomListRecorder : IKelpRoomInfoMissionSink {
    int finished = 0;
    void onRoomInfoFished() override { ++finished; }
};

struct GameServerRecorder : IKelpGameServerMissionSink {
    std::vector<std::string> answers;
    int shuts = 0;
    void onAddrPortCallBack(const char* address, int port, int serverId) override {
        answers.push_back(std::string(address) + ":" + std::to_string(port) + "#" + std::to_string(serverId));
    }
    void onReqShut() override { ++shuts; }
};

// The arguments are not in the record's order: the record takes enterScore before type, and
// matchKind before amount. listing(5, 1, 500) therefore builds {5, 500, 1, 0, 0, ...}. The server
// id is kept beside the record, not in it.
RoomListing listing(int32_t id, int32_t type, int32_t enterScore, int32_t amount = 0, int32_t matchKind = 0,
                    uint32_t serverId = 0) {
    RoomListing l;
    l.info = {id, enterScore, type, matchKind, amount, 0, 0, 20, 22};
    l.serverId = serverId;
    return l;
}

// Reads the id from each entry itself rather than from its key, in the container's own order, so
// one comparison covers both the order and the contents.
std::vector<int32_t> ids(int type) {
    std::vector<int32_t> out;
    for (const auto& [id, info] : RoomData::getInstance()->rooms[type]) out.push_back(info.roomID);
    return out;
}

class RoomsTest : public PlazaE2ETest {};

TEST_F(RoomsTest, RoomListFillsTheTablesInRoomIdOrder) {
    auto options = serverOptions();
    options.plaza.rooms = {
        listing(5, 1, 500), listing(2, 1, 200), listing(9, 1, 900),
        listing(2, 1, 222),                 // the same fishing room again: the later one wins
        listing(7, 4, 0),                   // no such table
        listing(3, 2, 0, 100000000), listing(4, 2, 0, 99999999),
        listing(1, 0, 0, 5000, 1), listing(6, 0, 0, 300, 2),
    };
    startServer(std::move(options));
    // Table 1 is expected to hold just 2, 5 and 9 afterwards, so this entry must not survive the
    // arrival of the new list.
    RoomData::getInstance()->insertRoomInfo({42, 0, 1});  // left from an earlier list

    RoomListRecorder sink;
    KelpRoomInfoMission mission;
    mission.setMissionSink(&sink);
    mission.requestGameServerInfo();
    // The finish callback and the end of the mission are separate events; the tables are read once
    // both have happened.
    ASSERT_TRUE(pumpUntil([&] { return sink.finished == 1 && !mission.isAlive(); }));

    EXPECT_EQ(ids(1), (std::vector<int32_t>{2, 5, 9}));
    EXPECT_EQ(RoomData::getInstance()->rooms[1].at(2).enterScore, 222);
    EXPECT_EQ(ids(2), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(ids(0), (std::vector<int32_t>{1, 6}));

    // The two amounts sit on either side of the switch to units of ten thousand: 100000000 is
    // divided by 10000 and shown as 10000 with the "wan" text, while 99999999, one less, stays
    // undivided.
    const RoomInfo& big = RoomData::getInstance()->rooms[2].at(3);
    EXPECT_EQ(pkStakeText(big).value, 10000);
    EXPECT_STREQ(pkStakeText(big).key, "pk_gold_wan");
    EXPECT_EQ(formatRoomAmount(pkStakeText(big)), "10000万金币");
    const RoomInfo& small = RoomData::getInstance()->rooms[2].at(4);
    EXPECT_EQ(pkStakeText(small).value, 99999999);
    EXPECT_EQ(formatRoomAmount(pkStakeText(small)), "99999999金币");

    // The matchKind picks the wording: room 1 has kind 1 and shows its amount as a prize, room 6
    // has kind 2 and shows it as an entry fee.
    EXPECT_EQ(formatRoomAmount(matchAmountText(RoomData::getInstance()->rooms[0].at(1))), "奖金：5000");
    EXPECT_EQ(formatRoomAmount(matchAmountText(RoomData::getInstance()->rooms[0].at(6))), "报名费：300");
}

TEST_F(RoomsTest, ShortRoomEntryClosesTheListWithoutEndingIt) {
    ScriptedPeer peer;
    RoomListRecorder sink;
    KelpRoomInfoMission mission("127.0.0.1", peer.port());
    mission.setMissionSink(&sink);
    mission.requestGameServerInfo();
    PeerConnection conn = peer.accept();
    PeerPacket request = conn.receive();
    EXPECT_EQ(request.sub, 6);
    RecordBuilder entry;
    // The third value is the type, so a room accepted from this entry would land in table 1, which
    // is the one checked at the end.
    for (int32_t v : {8, 0, 1, 0, 0, 0, 0, 0}) entry.u32(static_cast<uint32_t>(v));  // eight values of nine
    conn.send(3, 7, entry.bytes());
    // Follows the short entry on the same connection; finished must still be 0 after it, because
    // the mission gives up at the bad record.
    conn.send(3, 910);
    ASSERT_TRUE(pumpUntil([&] { return !mission.isAlive(); }));
    EXPECT_EQ(sink.finished, 0);
    EXPECT_TRUE(RoomData::getInstance()->rooms[1].empty());
}

TEST_F(RoomsTest, GameServerOfARoomFromTheServer) {
    auto options = serverOptions();
    options.plaza.rooms = {listing(5, 1, 0, 0, 0, 205)};
    startServer(std::move(options));
    user().dwUserID = 77;

    GameServerRecorder sink;
    KelpGameServerMission mission;
    mission.setMissionSink(&sink);
    mission.onConnectToServer(GAME_TYPE_FISHING, 5);
    ASSERT_TRUE(pumpUntil([&] { return !sink.answers.empty() && !mission.isAlive(); }));
    EXPECT_EQ(sink.answers.front(), "127.0.0.1:" + std::to_string(server_->roomPort()) + "#205");

    // The same mission again, for a room the server does not know: server id 0.
    mission.onConnectToServer(GAME_TYPE_PK, 5);
    // The recorder still holds the first answer, so the wait is for a count of 2. Room 5 is listed
    // under type 1 only; asking for the same id under another game type does not find it, yet
    // still brings the address and port.
    ASSERT_TRUE(pumpUntil([&] { return sink.answers.size() == 2 && !mission.isAlive(); }));
    EXPECT_EQ(sink.answers.back(), "127.0.0.1:" + std::to_string(server_->roomPort()) + "#0");
    EXPECT_EQ(sink.shuts, 0);
}

TEST_F(RoomsTest, ScriptedGameServerAnswers) {
    ScriptedPeer peer;
    user().dwUserID = 77;
    GameServerRecorder sink;
    KelpGameServerMission mission("127.0.0.1", peer.port());
    mission.setMissionSink(&sink);

    mission.onConnectToServer(GAME_TYPE_PK, 12);
    PeerConnection conn = peer.accept();
    PeerPacket request = conn.receive();
    EXPECT_EQ(request.main, 3);
    EXPECT_EQ(request.sub, 8);
    // The request carries the game type (2 for PK), the room id and the user id from the global
    // profile, which is why the profile is set before the mission starts.
    EXPECT_EQ(request.payload, RecordBuilder().u32(2).u32(12).u32(77).bytes());
    // The address travels as four bytes in reading order, followed by the port and the server id
    // as 32-bit values.
    conn.send(3, 9, RecordBuilder().raw({192, 168, 1, 20}).u32(9100).u32(3).bytes());
    ASSERT_TRUE(pumpUntil([&] { return !sink.answers.empty() && !mission.isAlive(); }));
    EXPECT_EQ(sink.answers, std::vector<std::string>{"192.168.1.20:9100#3"});

    // An answer missing its server id is refused: no address reaches the launcher.
    mission.onConnectToServer(GAME_TYPE_FISHING, 12);
    // The first answer ended the mission and its connection, so the second request arrives on a
    // new one that has to be accepted afresh.
    conn = peer.accept();
    conn.receive();
    conn.send(3, 9, RecordBuilder().raw({192, 168, 1, 20}).u32(9100).bytes());
    // Neither callback is expected here, so the end of the mission is the only thing to wait for.
    ASSERT_TRUE(pumpUntil([&] { return !mission.isAlive(); }));
    EXPECT_EQ(sink.answers.size(), 1u);
    EXPECT_EQ(sink.shuts, 0);
}

TEST_F(RoomsTest, UnreachablePlazaReachesTheLauncherAsAShut) {
    GameServerRecorder sink;
    KelpGameServerMission mission("127.0.0.1", testsupport::closedLoopbackPort());
    mission.setMissionSink(&sink);
    mission.onConnectToServer(GAME_TYPE_FISHING, 1);
    // Nothing is pumped before this check: the failed connection is reported before
    // onConnectToServer returns.
    EXPECT_EQ(sink.shuts, 1);
    EXPECT_EQ(mission.getErrorCode(), 1025);
    EXPECT_TRUE(sink.answers.empty());
}

}  // namespace
}  // namespace e2e
