// The room session on a stand-in engine: connecting, cutting, seat requests, the score rule, the
// seat tracking that creates the kernel or ends the session, and the heartbeat time-out.
#include "SessionFixture.h"

using namespace roomtest;

namespace {

// The tests play the server: they deliver numbered records through the fake engine and check the
// session's status, its users and what its sinks were told. Most start with logOn(), which also
// revives a session that an earlier step has cut. Seating the local user by a status record
// creates the kernel, and from then on table news and heartbeat time-outs go to the game. Losing
// that seat ends both the kernel and the session.
class RoomSession : public SessionTest {};

}  // namespace

TEST_F(RoomSession, ServerIdZeroNeverOpensASocket) {
    EXPECT_FALSE(session->ConnectServer("127.0.0.1", 9000, 0));
    // The id is checked before the engine is touched, so the status stays at its initial value.
    EXPECT_EQ(engine->connects, 0);
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_Unknow);
    EXPECT_EQ(sink.closes, std::vector<std::string>{text("room_close_not_enter")});
}

TEST_F(RoomSession, ConnectLogsOnAndAFailedConnectSaysSo) {
    engine->connectSucceeds = false;
    EXPECT_FALSE(session->ConnectServer("127.0.0.1", 9000, 200));
    EXPECT_EQ(sink.closes, std::vector<std::string>{text("connect_room_failed")});

    engine->connectSucceeds = true;
    // The password must be in the profile before connecting, because the logon record is built and
    // sent inside ConnectServer.
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->szPassword[0] = 'p';
    ASSERT_TRUE(session->ConnectServer("127.0.0.1", 9000, 200));
    // Being connected is not yet being in service; that takes the records which logOn() delivers.
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_Entering);
    // Exactly one packet shows that the failed attempt before it sent no logon.
    ASSERT_EQ(engine->sent.size(), 1u);
    room::LogonRecord logon;
    ASSERT_TRUE(room::readLogon(engine->sent[0].payload.data(), 150, logon));
    EXPECT_EQ(logon.userId, kMe);
    EXPECT_EQ(logon.password, "p");
    EXPECT_EQ(logon.kindId, 890);
    EXPECT_EQ(session->GetServerAttribute().wServerID, 200);
}

TEST_F(RoomSession, ALiveSessionIsLeftAloneAndACutOneConnectsAgain) {
    logOn();
    // The refusal is reported, but the running session keeps its status and its server id 200.
    EXPECT_FALSE(session->ConnectServer("127.0.0.1", 9001, 201));
    EXPECT_EQ(sink.closes, std::vector<std::string>{text("room_not_close")});
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_ServiceIng);
    EXPECT_EQ(session->GetServerAttribute().wServerID, 200);

    ASSERT_TRUE(session->IntermitConnect(true));
    EXPECT_EQ(sink.closes.back(), "") << "the client's own cut reports a blank close";
    const size_t reports = sink.closes.size();
    EXPECT_FALSE(session->IntermitConnect(true));
    EXPECT_EQ(sink.closes.size(), reports) << "a second cut reports nothing";
    // The cut also empties the user list, so pointers to user items taken before it no longer
    // stand for anyone.
    EXPECT_EQ(session->GetMeUserItem(), nullptr);
    EXPECT_EQ(session->activeUserCount(), 0u);

    EXPECT_TRUE(session->ConnectServer("127.0.0.1", 9001, 201));
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_Entering);
}

TEST_F(RoomSession, FailuresEndTheSessionWithTheServersText) {
    ASSERT_TRUE(session->ConnectServer("127.0.0.1", 9000, 200));
    ASSERT_TRUE(engine->deliver(1, 101, room::writeFailure(3, "密码错误")));
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_NetworkDown);
    EXPECT_FALSE(engine->alive);
    // A refused logon is told through its own event. A close report on top of it would announce
    // the same failure twice.
    EXPECT_TRUE(sink.closes.empty()) << "the cut itself stays silent";
    EXPECT_EQ(sink.events.back(), "logon failure 3 密码错误");

    // The failure left the session down, so a fresh logon is possible and needed for the next
    // case.
    logOn();
    ASSERT_TRUE(engine->deliver(3, 103, room::writeFailure(1, "座位有人")));
    // The list holds this one text because the logon failure above added none.
    EXPECT_EQ(sink.closes, std::vector<std::string>{"座位有人"});

    // A peer close is reported as such.
    logOn();
    engine->peerClose();
    EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_NetworkDown);
    EXPECT_EQ(sink.closes.back(), text("room_close_for_waitting"));
}

TEST_F(RoomSession, RejectedRecordsCloseTheConnection) {
    logOn();
    // A failure record of 3 bytes is too short for its code. Each refusal drops the connection,
    // hence the logOn() before the next case.
    EXPECT_FALSE(engine->deliver(1, 101, Bytes{1, 0, 0}));
    logOn();
    EXPECT_FALSE(engine->deliver(1, 103, Bytes(771, 0)));
    logOn();
    // 16376 bytes is the largest game record accepted here, and one byte more is refused.
    EXPECT_FALSE(engine->deliver(200, 1, Bytes(16377, 0)));
    logOn();
    EXPECT_TRUE(engine->deliver(200, 1, Bytes(16376, 0))) << "no kernel yet: swallowed";
    EXPECT_TRUE(engine->deliver(77, 1, {})) << "unknown commands are accepted";
}

TEST_F(RoomSession, SeatRequestsWaitForTheAnswer) {
    EXPECT_FALSE(session->PerformSitDownAction(1, 1)) << "not in service";
    logOn();
    // This makes table 1, chair 1 the pending seat. A later request is refused if it shares either
    // number: (1, 2) by the table and (2, 1) by the chair.
    EXPECT_TRUE(session->PerformSitDownAction(1, 1));
    EXPECT_FALSE(session->PerformSitDownAction(1, 2)) << "this table is pending";
    EXPECT_FALSE(session->PerformSitDownAction(2, 1)) << "this chair is pending at another table";
    EXPECT_FALSE(session->PerformStandUpAction(1, 1)) << "the seat still pending";
    // The refused requests never reached the engine, so a single seat packet has been sent.
    EXPECT_EQ(engine->count(300, 13), 1);
    // Chair 2 is not the pending seat, so this request goes out, and sending it also clears the
    // pending one.
    EXPECT_TRUE(session->PerformStandUpAction(1, 2));
    EXPECT_EQ(engine->count(3, 4), 1);
    EXPECT_EQ(session->requestedTable(), INVALID_TABLE);

    // Playing: refused with the prompt.
    std::vector<std::string> prompts;
    // The creator is static and refers to the local list, so it has to be reset before the list
    // goes out of scope.
    CGDialog::sCreator = [&](const std::string&, const std::string& body, int, const CGDialog::Callback&,
                             const CGDialog::Callback&) { prompts.push_back(body); };
    // The user is playing without a table, so no kernel is created and the refusals below come
    // from the status alone.
    status(kMe, INVALID_TABLE, INVALID_CHAIR, US_PLAYING);
    EXPECT_FALSE(session->PerformSitDownAction(3, 3));
    EXPECT_FALSE(session->PerformStandUpAction(3, 3));
    CGDialog::sCreator = nullptr;
    EXPECT_EQ(prompts.size(), 2u);
}

TEST_F(RoomSession, ASeatRequestThatCouldNotBeSentIsNeitherMadeNorPending) {
    logOn();
    engine->sendFails = true;
    EXPECT_FALSE(session->PerformSitDownAction(1, 1));
    // A seat is marked as pending after a successful send. Marked earlier, it would block the
    // retry below with no answer ever coming.
    EXPECT_EQ(session->requestedTable(), INVALID_TABLE);
    EXPECT_FALSE(session->PerformStandUpAction(2, 2));
    engine->sendFails = false;
    EXPECT_TRUE(session->PerformSitDownAction(1, 1)) << "the unsent request blocks nothing";
    EXPECT_EQ(engine->count(300, 13), 1);
}

TEST_F(RoomSession, OrdinaryUsersDoNotFollowEachOthersScores) {
    tagUserInfo master = user(3, "master");
    // The master order is what sets user 3 apart from user 2, whose score update is dropped.
    master.cbMasterOrder = 1;
    logOn({user(2, "plain"), master});
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore = 1000;
    struct Case {
        uint32_t id;
        // Scores start at 1000 and each record carries 7777, so 1000 means the update was ignored.
        int64_t expected;
    } cases[] = {{2, 1000}, {3, 7777}, {kMe, 7777}};
    for (const auto& c : cases) {
        tagUserScore score = scoreOf(user(c.id, ""));
        score.lScore = 7777;
        ASSERT_TRUE(engine->deliver(3, 101, room::writeUserScore(c.id, score)));
        EXPECT_EQ(session->SearchUserByUserID(c.id)->GetUserScore(), c.expected) << c.id;
    }
    // The profile also started at 1000, and it is read once all three records have been handled.
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore, 7777)
        << "the local user's change moves the profile";
}

TEST_F(RoomSession, StatusZeroRemovesTheUser) {
    logOn({user(2, "leaver")});
    // The -1 is a marker: the status record below carries scene id 0, so a change to 0 proves that
    // it was passed on.
    game.sceneId = -1;
    status(2, INVALID_TABLE, INVALID_CHAIR, US_NULL);
    EXPECT_EQ(session->SearchUserByUserID(2), nullptr);
    EXPECT_EQ(sink.events.back(), "delete leaver");
    EXPECT_EQ(game.sceneId, 0) << "every status record passes its scene id to the game";
}

TEST_F(RoomSession, TheLocalUsersRemovalForgetsItsItem) {
    logOn();
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore = 1000;
    // The session holds a pointer to its local user apart from the list, and both must let go of
    // the item.
    status(kMe, INVALID_TABLE, INVALID_CHAIR, US_NULL);
    EXPECT_EQ(session->GetMeUserItem(), nullptr);

    // The freed item serves the next user to enter, who must not pass for the local user.
    ASSERT_TRUE(engine->deliver(3, 100, room::writeUserEnter(user(2, "next"))));
    tagUserScore score = scoreOf(user(2, ""));
    // If the old pointer were still held, user 2 would be taken for the local user, and this score
    // would reach the profile as well.
    score.lScore = 7777;
    ASSERT_TRUE(engine->deliver(3, 101, room::writeUserScore(2, score)));
    EXPECT_EQ(session->SearchUserByUserID(2)->GetUserScore(), 1000) << "an ordinary user's score is not followed";
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore, 1000);
    status(2, 5, 1, US_SIT);
    EXPECT_EQ(IClientKernel::get(), nullptr) << "another user's seat creates no kernel";

    ASSERT_TRUE(engine->deliver(3, 100, room::writeUserEnter(user(kMe, "me"))));
    ASSERT_NE(session->GetMeUserItem(), nullptr);
    EXPECT_EQ(session->GetMeUserItem()->GetUserID(), kMe) << "the local user is known again on re-entry";
}

TEST_F(RoomSession, SittingDownCreatesTheKernelWithTheTable) {
    // One user already sits at table 5 and one at table 6, so the kernel has somebody to take in
    // and somebody to leave out.
    logOn({user(2, "mate", 5, 0, US_PLAYING), user(3, "other", 6, 1, US_SIT)});
    ASSERT_TRUE(session->PerformSitDownAction(5, 3));
    status(kMe, 5, 3, US_SIT);
    ASSERT_NE(IClientKernel::get(), nullptr);
    // The status record is the answer to the request, so nothing is pending any more.
    EXPECT_EQ(session->requestedTable(), INVALID_TABLE);
    EXPECT_TRUE(session->isGameReady());
    // The numbers are chairs: the local user on chair 3 entered the room before the mate on chair
    // 0.
    EXPECT_EQ(game.users, (std::vector<std::string>{"enter 3", "enter 0"})) << "in arrival order";
    EXPECT_EQ(game.setups, 1);
    // The setup result was left unset here, so the kernel does not send the option on the game's
    // behalf.
    EXPECT_EQ(engine->count(100, 1), 0) << "the game sends its option itself";
    EXPECT_EQ(IClientKernel::get()->GetMeChairID(), 3);

    // Someone joining the table reaches the game; someone at another table does not.
    status(3, 6, 2, US_SIT);
    // The mate moves from chair 0 to 1 within the same table, which is not reported as a new
    // entry.
    status(2, 5, 1, US_PLAYING);
    EXPECT_EQ(game.users.size(), 2u);
    // User 4 enters the room without a seat and is reported to the game when the next record puts
    // them at table 5.
    ASSERT_TRUE(engine->deliver(3, 100, room::writeUserEnter(user(4, "late"))));
    status(4, 5, 2, US_SIT);
    EXPECT_EQ(game.users.back(), "enter 2");

    // A game record goes to the game once it is ready.
    ASSERT_TRUE(engine->deliver(200, 106, Bytes(4, 0)));
    EXPECT_EQ(game.gameRecords, std::vector<int>{106});
}

TEST_F(RoomSession, StandingUpOrChangingChairEndsTheSession) {
    // The two targets are standing up altogether and moving to chair 1 of the same table. Even the
    // move ends the session, because the kernel belongs to one seat.
    for (const tagUserStatus& to : {tagUserStatus{INVALID_TABLE, INVALID_CHAIR, US_FREE}, tagUserStatus{5, 1, US_SIT}}) {
        // The sink is shared by both rounds, so it is cleared to make front() this round's first
        // close.
        sink.closes.clear();
        logOn();
        status(kMe, 5, 3, US_SIT);
        ASSERT_NE(IClientKernel::get(), nullptr);
        status(kMe, to.wTableID, to.wChairID, to.cbUserStatus);
        EXPECT_EQ(IClientKernel::get(), nullptr);
        EXPECT_EQ(game.closes > 0, true);
        EXPECT_EQ(session->GetServiceStatus(), ServiceStatus_NetworkDown);
        ASSERT_FALSE(sink.closes.empty());
        // A blank text marks a cut made by the client itself.
        EXPECT_EQ(sink.closes.front(), "");
    }
}

TEST_F(RoomSession, HeartbeatTimeOutGoesToTheLoadingScreenOrTheGame) {
    logOn();
    // The end of the table list also switches on the heartbeat check, with a 4000 ms limit.
    ASSERT_TRUE(engine->deliver(300, 11, {}));
    EXPECT_TRUE(engine->detectable);
    EXPECT_EQ(engine->timeOutMs, 4000);
    EXPECT_EQ(engine->heartbeatsBegun, 1);

    // Other socket errors are ignored; 1024 is the one treated as a heartbeat time-out, so the
    // pair gives one report.
    session->onEventTCPSocketError(1025);
    session->onEventTCPSocketError(1024);
    EXPECT_EQ(sink.loadingBacks, 1);
    EXPECT_EQ(game.timeOuts, 0);

    // Once seated there is a kernel, and the same error goes to the game while the loading
    // screen's count stays put.
    status(kMe, 5, 3, US_SIT);
    session->onEventTCPSocketError(1024);
    EXPECT_EQ(sink.loadingBacks, 1);
    EXPECT_EQ(game.timeOuts, 1);
}

TEST_F(RoomSession, TableRecordsReachTheTablePanel) {
    struct Panel : ITableSink {
        std::vector<std::string> calls;
        void onTableNumInfo(int b, int e) override { calls.push_back("range " + std::to_string(b) + "-" + std::to_string(e)); }
        void onPlayerInfo(playerInfo_t p) override { calls.push_back(std::string("player ") + p.szNickName); }
        void onTableInfoFinished() override { calls.push_back("finished"); }
        void onPlayerEnter(playerInfo_t p) override { calls.push_back("enter " + std::to_string(p.wChairID)); }
        void onPlayerLeave(uint16_t t, uint16_t c) override { calls.push_back("leave " + std::to_string(t) + "/" + std::to_string(c)); }
    } panel;
    logOn();
    // The record is still accepted. It is not kept for later either, since the list below starts
    // with the second range record.
    ASSERT_TRUE(engine->deliver(300, 9, room::writeTwoWords(0, 9))) << "dropped without a panel";
    session->SetTableSink(&panel);
    // Table 2, chair 1: the source of "enter 1" and "leave 2/1" in the expected calls.
    room::PlayerSeatRecord seat{2, 1, 50002, 3, "鲨鱼"};
    ASSERT_TRUE(engine->deliver(300, 9, room::writeTwoWords(0, 9)));
    ASSERT_TRUE(engine->deliver(300, 10, room::writePlayerSeat(seat)));
    ASSERT_TRUE(engine->deliver(300, 11, {}));
    ASSERT_TRUE(engine->deliver(300, 14, room::writePlayerSeat(seat)));
    ASSERT_TRUE(engine->deliver(300, 12, room::writeTwoWords(2, 1)));
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"range 0-9", "player 鲨鱼", "finished", "enter 1", "leave 2/1"}));
    EXPECT_FALSE(engine->deliver(300, 10, Bytes(40, 0)));
    // The panel is a local object, so it is detached before it goes out of scope.
    session->SetTableSink(nullptr);
}
