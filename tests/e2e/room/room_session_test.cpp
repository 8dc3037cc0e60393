// The room session, its kernel and the launcher against a real kelp-server: logon and its
// refusal, seats and their ends, other players coming and going, scores, the frame records, the
// heartbeat time-outs on a manual clock, and the launcher's whole road into a room.
#include "RoomServerFixture.h"

#include "app/GameData.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "net/SocketDetector.h"
#include "room/Launcher.h"

using namespace e2e;
using roomtest::text;

namespace {

// The fixture's SetUp leaves a running server and a registered account but no room session. Tests
// call logOn() or create the session themselves before they use session(), which is null until
// then.
class RoomE2E : public RoomServerTest {
protected:
    // Takes whatever seat the server picks. The kernel coming into being is the sign that the seat
    // was granted, so null comes back if that does not happen in time, and callers check for it
    // before going on. Needs a session that is logged on.
    IClientKernel* sitDown() {
        EXPECT_TRUE(session()->PerformQuickSitDown());
        EXPECT_TRUE(pumpUntil([] { return IClientKernel::get() != nullptr; }));
        return IClientKernel::get();
    }
    // Game records go out through the kernel, which exists only while seated; without one this
    // returns false, so the calling assertion fails instead of a null pointer being used.
    bool sendGame(uint16_t sub) { return IClientKernel::get() && IClientKernel::get()->SendSocketData(sub); }
};

}  // namespace

TEST_F(RoomE2E, LogonWithThePlazasPasswordTextListsTheRoom) {
    logOn();
    ASSERT_NE(session()->GetMeUserItem(), nullptr);
    EXPECT_EQ(session()->GetMeUserItem()->GetUserID(), me.userId);
    EXPECT_STREQ(session()->GetMeUserItem()->GetNickName(), "e2e_me");
    EXPECT_EQ(session()->GetUserAttribute().dwUserID, me.userId);
    // The table is checked as soon as logOn() returns, so it must have arrived before the session
    // reached its in-service state.
    EXPECT_FALSE(GameData::getInstance()->getWeaponUpgradeVector().empty()) << "the cannon table came first";
    EXPECT_EQ(sink.events.front(), "logon success");
    EXPECT_EQ(sink.events.back(), "logon finish");
}

TEST_F(RoomE2E, AWrongPasswordIsRefusedWithTheServersText) {
    // The session logs on with the password text held in the global profile, so spoiling it there
    // is enough to have the logon refused. logOn() cannot be used here, as it asserts that the
    // session gets into service.
    tagGlobalUserData* data = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    copyUserText(data->szPassword, "0123456789abcdef0123456789abcdef");
    IServerItem* s = IServerItem::create();
    s->SetServerItemSink(&sink);
    ASSERT_TRUE(s->ConnectServer("127.0.0.1", server_->roomPort(), 200));
    ASSERT_TRUE(pumpUntil([&] { return s->GetServiceStatus() == ServiceStatus_NetworkDown; }));
    ASSERT_FALSE(sink.events.empty());
    // rfind with position 0 matches only at the start of the string, so this is a prefix test: the
    // event must begin with the failure and its code 3, whatever text follows.
    EXPECT_EQ(sink.events.back().rfind("logon failure 3 ", 0), 0u) << sink.events.back();
    EXPECT_NE(sink.events.back().find("验证失败"), std::string::npos);
    EXPECT_TRUE(sink.closes.empty()) << "the player hears the refusal, not a blank close";
}

TEST_F(RoomE2E, ConnectingAgainLeavesALiveSessionAlone) {
    logOn();
    // A connect on a live session is turned down with a text of its own and leaves the status as
    // it was.
    EXPECT_FALSE(session()->ConnectServer("127.0.0.1", server_->roomPort(), 0));
    EXPECT_EQ(sink.closes, std::vector<std::string>{text("room_not_close")});
    EXPECT_EQ(session()->GetServiceStatus(), ServiceStatus_ServiceIng);

    // The first call closes the session and reports it; the second finds nothing left to close,
    // returns false and reports nothing. Together with the refused connect above that makes two
    // entries in closes.
    EXPECT_TRUE(session()->IntermitConnect(true));
    EXPECT_FALSE(session()->IntermitConnect(true));
    EXPECT_EQ(sink.closes.size(), 2u);

    // The session object is still the closed one. Connecting it again is refused as well, but with
    // another text than on a live session, and its status falls back to unknown.
    EXPECT_FALSE(session()->ConnectServer("127.0.0.1", server_->roomPort(), 0));
    EXPECT_EQ(session()->GetServiceStatus(), ServiceStatus_Unknow);
    EXPECT_EQ(sink.closes.back(), text("room_close_not_enter"));
}

TEST_F(RoomE2E, ASitDownAlreadyPendingIsNotSentAgain) {
    logOn();
    ASSERT_TRUE(session()->PerformSitDownAction(2, 1));
    // Asks for another chair at the same table, so that the seat finally taken tells which request
    // reached the server: chair 1 comes from the first, chair 3 would mean the second had been
    // sent.
    EXPECT_FALSE(session()->PerformSitDownAction(2, 3));
    ASSERT_TRUE(pumpUntil([] { return IClientKernel::get() != nullptr; }));
    EXPECT_EQ(session()->GetMeUserItem()->GetTableID(), 2);
    EXPECT_EQ(session()->GetMeUserItem()->GetChairID(), 1);
    EXPECT_EQ(session()->requestedTable(), INVALID_TABLE) << "the answer clears the pending request";
}

TEST_F(RoomE2E, TheGameFrameStartsAndClosingTheGameEndsTheSession) {
    // With this set, the frame goes on by itself to send the game option, which brings the scene
    // and the playing status. Tests that leave it at its default stay at US_SIT until they send
    // something themselves.
    game.setupResult = true;
    logOn();
    IClientKernel* kernel = sitDown();
    ASSERT_NE(kernel, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return game.scenes == 1; })) << "game option answered by status and scene";
    ASSERT_TRUE(pumpUntil([&] { return session()->GetMeUserItem()->GetUserStatus() == US_PLAYING; }));

    // An action message without the close flag changes nothing; with it the game closes, the
    // player stands up and the session ends with a blank message (back to the hall).
    ASSERT_TRUE(sendGame(kPlainMessage));
    ASSERT_TRUE(sendGame(kWinGold));  // answered after the message: once it shows, the message was handled
    // Read after the request has been sent but before anything is pumped; this relies on the
    // answer being handled no sooner than the next pumpUntil. The 500 is what the scripted table
    // pays for kWinGold.
    const int64_t before = session()->GetMeUserItem()->GetUserScore();
    ASSERT_TRUE(pumpUntil([&] { return session()->GetMeUserItem()->GetUserScore() == before + 500; }));
    EXPECT_NE(IClientKernel::get(), nullptr);
    ASSERT_TRUE(sendGame(kCloseMessage));
    ASSERT_TRUE(pumpUntil([&] { return session()->GetServiceStatus() == ServiceStatus_NetworkDown; }));
    // The close flag takes down the kernel together with the session, so any kernel pointer taken
    // before, such as the one from sitDown(), must not be used from here on.
    EXPECT_EQ(IClientKernel::get(), nullptr);
    EXPECT_EQ(game.closes, 1);
    EXPECT_EQ(sink.closes.front(), "");
    EXPECT_EQ(DF::shared()->intermitCode, 0u);
}

TEST_F(RoomE2E, AReadyRequestIsAnsweredWhileSeatedAndNotOnceReady) {
    logOn();
    ASSERT_NE(sitDown(), nullptr);
    IClientUserItem* mine = session()->GetMeUserItem();
    // setupResult keeps its default in this test, so no option goes out and the player remains
    // merely seated, the state in which a ready request has to be answered.
    EXPECT_EQ(mine->GetUserStatus(), US_SIT) << "the game has not sent its option";
    ASSERT_TRUE(sendGame(kAskReady));
    ASSERT_TRUE(pumpUntil([&] { return mine->GetUserStatus() == US_READY; })) << "answered at US_SIT";
    // At US_READY the request goes unanswered: the table still answers records after it, and
    // the status stays.
    ASSERT_TRUE(sendGame(kAskReady));
    ASSERT_TRUE(sendGame(kWinGold));
    const int64_t before = mine->GetUserScore();
    ASSERT_TRUE(pumpUntil([&] { return mine->GetUserScore() == before + 500; }));
    EXPECT_EQ(mine->GetUserStatus(), US_READY);
}

TEST_F(RoomE2E, OtherPlayersComeGoAndKeepTheirScoresToThemselves) {
    // Registering goes through the global profile, which registerOther puts back afterwards. It
    // has to happen before logOn(), which reads that profile for this player's own id and
    // password.
    Account strangerAccount = registerOther("e2e_other");
    logOn();
    OtherPlayer& other = otherPlayer(strangerAccount);
    ASSERT_TRUE(pumpUntil([&] { return session()->SearchUserByUserID(strangerAccount.userId) != nullptr; }));
    // Use this pointer only while the stranger is in the room; after the departure the test
    // searches by id again instead.
    IClientUserItem* stranger = session()->SearchUserByUserID(strangerAccount.userId);
    EXPECT_STREQ(stranger->GetNickName(), "e2e_other");
    EXPECT_TRUE(other.got(3, 100)) << "the room told the stranger about this player too";

    // Both at table 0; the stranger wins: an ordinary user's score is not followed.
    ASSERT_TRUE(other.send(300, 13, room::writeTwoWords(0, 0)));
    ASSERT_TRUE(pumpUntil([&] { return stranger->GetTableID() == 0; }));
    ASSERT_TRUE(session()->PerformSitDownAction(0, 1));
    ASSERT_TRUE(pumpUntil([&] { return IClientKernel::get() != nullptr; }));
    EXPECT_NE(IClientKernel::get()->GetTableUserItem(0), nullptr) << "the stranger is at the game's table";
    // The stranger is a bare socket engine without a kernel, so the test sends the nine-byte game
    // option on its behalf before the table's own record.
    ASSERT_TRUE(other.send(100, 1, Bytes(9, 0)));
    ASSERT_TRUE(other.send(200, kWinGold));
    ASSERT_TRUE(pumpUntil([&] { return other.got(3, 101); })) << "the stranger was told its win";
    const int64_t strangerScore = stranger->GetUserScore();
    const int64_t myProfile = user().lUserScore;
    unsigned char option[9] = {};
    // The same option for this player, sent by hand because setupResult is left at its default
    // here.
    ASSERT_TRUE(session()->GFSendData(100, 1, option, 9));
    ASSERT_TRUE(sendGame(kWinGold));
    // This win is asked for after the stranger's, so its arrival marks the moment at which the
    // stranger's score is compared with the value read above.
    ASSERT_TRUE(pumpUntil([&] { return user().lUserScore == myProfile + 500; })) << "my own win moves my profile";
    EXPECT_EQ(stranger->GetUserScore(), strangerScore);

    // The stranger leaves: the table's game loses them, and US_NULL removes them from the room.
    others.clear();
    // Clearing the list destroyed the stranger's engine and with it the connection, which the
    // server treats as leaving. The reference `other` dangles from this point on.
    ASSERT_TRUE(pumpUntil([&] { return session()->SearchUserByUserID(strangerAccount.userId) == nullptr; }));
    EXPECT_EQ(IClientKernel::get()->GetTableUserItem(0), nullptr);
    EXPECT_EQ(game.users.back(), "leave 0");
}

TEST_F(RoomE2E, TheServerChecksEverySeatRequest) {
    Account strangerAccount = registerOther("e2e_rival");
    logOn();
    OtherPlayer& other = otherPlayer(strangerAccount);
    ASSERT_TRUE(other.send(300, 13, room::writeTwoWords(1, 2)));
    // Waits for the server's answer to the stranger's seat request, so that chair 2 at table 1 is
    // surely taken before this player asks for it.
    ASSERT_TRUE(pumpUntil([&] { return other.got(300, 14); }));
    // The same chair: refused with a text, which ends this player's session.
    ASSERT_TRUE(session()->PerformSitDownAction(1, 2));
    ASSERT_TRUE(pumpUntil([&] { return !sink.closes.empty(); }));
    EXPECT_NE(sink.closes.front().find("有人"), std::string::npos) << sink.closes.front();
    EXPECT_EQ(session()->GetServiceStatus(), ServiceStatus_NetworkDown);

    // One seat per user, and none while playing.
    ASSERT_TRUE(other.send(3, 10));
    // Refusals pile up in the recorder, so each step waits for the next count rather than for a
    // first arrival: asking for a seat while seated gives 1, standing up while playing gives 2,
    // and asking for table 3 while playing gives 3.
    ASSERT_TRUE(pumpUntil([&] { return other.count(3, 103) == 1; }));
    ASSERT_TRUE(other.send(100, 1, Bytes(9, 0)));
    ASSERT_TRUE(other.send(3, 4, room::writeStandUp(1, 2, 0)));
    ASSERT_TRUE(pumpUntil([&] { return other.count(3, 103) == 2; }));
    ASSERT_TRUE(other.send(300, 13, room::writeTwoWords(3, 3)));
    ASSERT_TRUE(pumpUntil([&] { return other.count(3, 103) == 3; }));

    // A bad size closes that connection and nobody else's.
    ASSERT_TRUE(other.send(300, 13, Bytes(3, 0)));
    // The seat request consists of two words, which three bytes cannot hold. The server drops the
    // connection instead of sending another refusal.
    ASSERT_TRUE(pumpUntil([&] { return other.shut; }));
}

TEST_F(RoomE2E, ChangingOnesOwnSeatEndsTheSession) {
    logOn();
    ASSERT_NE(sitDown(), nullptr);
    // Standing up (the game's close) comes back as a status without a seat: the session ends.
    IClientKernel::get()->Intermit(0);
    ASSERT_TRUE(pumpUntil([&] { return session()->GetServiceStatus() == ServiceStatus_NetworkDown; }));
    // A seat given up by the player closes with a blank message, whereas a refused seat request
    // closes with the server's text.
    EXPECT_EQ(sink.closes.front(), "");
}

namespace {

// The clock is replaced while the fixture is being constructed, before SetUp starts the server and
// registers the account, so a slow machine cannot bring on a heartbeat time-out; time moves only
// when timeOut() advances it.
class HeartbeatE2E : public RoomE2E {
protected:
    void timeOut() {
        clock.advanceMillis(4001);
        // Two passes are awaited because one may already have been under way, with the old time,
        // when the clock was moved; the second surely sees the new time.
        ASSERT_TRUE(SocketDetector::getInstance()->waitForPasses(2, 5000));
    }
    // Must stay declared before `scoped`, which refers to it: members are destroyed in reverse
    // order, so the clock outlives its use.
    engine::ManualClock clock;
    engine::ScopedClock scoped{clock};
};

}  // namespace

TEST_F(HeartbeatE2E, SilenceWhileLoadingAsksToGoBackAndDuringPlayWarnsTheGame) {
    logOn();
    ASSERT_TRUE(session()->PerformReqTableInfo());
    ASSERT_TRUE(pumpUntil([&] { return SocketDetector::getInstance()->watchedCount() == 1; }))
        << "the table list starts the heartbeat";
    // No seat has been taken yet, so there is no game to warn, and the time-out goes to the
    // session's own sink as a wish to go back from loading.
    timeOut();
    ASSERT_TRUE(pumpUntil([&] { return sink.loadingBacks == 1; }));
    EXPECT_EQ(game.timeOuts, 0);

    ASSERT_NE(sitDown(), nullptr);
    // The first time-out has already been reported, so the heartbeat is started anew before the
    // second silence. Now that a kernel exists the warning goes to the game, and loadingBacks
    // stays at 1.
    session()->OnStartHeartbeat();  // as the game does when its warning goes
    timeOut();
    ASSERT_TRUE(pumpUntil([&] { return game.timeOuts == 1; }));
    EXPECT_EQ(sink.loadingBacks, 1);
    EXPECT_EQ(session()->GetServiceStatus(), ServiceStatus_ServiceIng) << "a time-out is reported, not acted on";
}

namespace {

// Built on RoomServerTest directly: the launcher creates and connects the session itself, so these
// tests never call logOn().
class LauncherE2E : public RoomServerTest {
protected:
    void SetUp() override {
        RoomServerTest::SetUp();
        engine::NullAudioEngine::install();
        engine::Director::getInstance()->reset();
        // A launcher left from an earlier test would bring its state and hooks along; destroying
        // it makes the getInstance() below start from a new one.
        Launcher::destroyInstance();
        LauncherHooks hooks;
        // The hooks capture this fixture, so the launcher must not outlive it; TearDown destroys
        // the launcher first.
        hooks.kernelSink = [this] { return &game; };
        hooks.loadPaths = [] {};
        // Stands in for the dialog and for the player pressing its button: the text is recorded
        // and confirm() runs at once, so whatever the launcher does after the confirmation follows
        // without a user.
        hooks.connectErrorPrompt = [this](const std::string& body, std::function<void()> confirm) {
            prompts.push_back(body);
            confirm();
        };
        Launcher::getInstance()->setHooks(std::move(hooks));
        for (const char* name : {"TO_HALL_NOTIFY", "TO_LOGON_NOTIFY"})
            engine::NotificationCenter::getInstance()->addObserver(this, name, [this, name](engine::Ref*) {
                // The captured name points to a string literal, so it stays valid after the loop
                // has ended.
                posted.push_back(name);
            });
    }
    void TearDown() override {
        // Observers and launcher go before the base class removes the session, the kernel and the
        // server, so that nothing posted or called during that clean-up reaches this fixture
        // through them.
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        Launcher::destroyInstance();
        engine::Director::getInstance()->reset();
        RoomServerTest::TearDown();
    }
    // Frames and the socket queue until `done`, bounded.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 400) {
        // Each turn advances the scene by 0.025 s and then gives the socket queue a short chance,
        // since the launcher needs both to get on. The default of 400 turns is 10 s of scene time,
        // however little real time passes.
        for (int i = 0; i < maxFrames; ++i) {
            engine::Director::getInstance()->tick(0.025f);
            if (pumpUntil(done, 2)) return true;
        }
        return done();
    }
    Launcher* launcher() { return Launcher::getInstance(); }

    std::vector<std::string> prompts;
    std::vector<std::string> posted;
};

}  // namespace

TEST_F(LauncherE2E, FromTheRoomChoiceToASeatAndBackToTheHall) {
    launcher()->onConnectToServer(GAME_TYPE_FISHING, 1, false);
    // A fishing room shows its tables and waits for a choice, so the seat has to be asked for with
    // onSitDown; PK rooms skip this step.
    ASSERT_TRUE(runUntil([&] { return launcher()->loadingScene()->isTableShown(); }));
    launcher()->onSitDown(3, 2);
    ASSERT_TRUE(runUntil([] { return IClientKernel::get() != nullptr; }));
    EXPECT_EQ(IClientKernel::get()->GetMeChairID(), 2);

    IClientKernel::get()->Intermit(0);
    ASSERT_TRUE(runUntil([&] { return !posted.empty(); }));
    EXPECT_EQ(posted, std::vector<std::string>{"TO_HALL_NOTIFY"});
}

TEST_F(LauncherE2E, TheRoomChosenIsTheRoomEntered) {
    Account nearAccount = registerOther("e2e_near");
    Account farAccount = registerOther("e2e_far");
    // The two strangers sit in different rooms of the same game type, each reached through the
    // port of its own room, so who sees whom tells which room the launcher entered.
    OtherPlayer& near = otherPlayer(nearAccount, server_->roomPort(GAME_TYPE_FISHING, 1));
    OtherPlayer& far = otherPlayer(farAccount, server_->roomPort(GAME_TYPE_FISHING, 3));

    launcher()->onConnectToServer(GAME_TYPE_FISHING, 1, false);
    ASSERT_TRUE(runUntil([&] { return launcher()->loadingScene()->isTableShown(); }));
    EXPECT_NE(session()->SearchUserByUserID(nearAccount.userId), nullptr);
    EXPECT_EQ(session()->SearchUserByUserID(farAccount.userId), nullptr) << "a player of another room";
    // The first of the two records announced the stranger itself, the second announces this
    // player. Waiting for it also means the server has sent its announcements by the time the
    // other room's count is checked.
    ASSERT_TRUE(pumpUntil([&] { return near.count(3, 100) == 2; })) << "the room's player hears of me";
    EXPECT_EQ(far.count(3, 100), 1) << "only of itself";
}

TEST_F(LauncherE2E, ReconnectingWithCodeTwoEntersTheSameRoomAgain) {
    launcher()->onConnectToServer(GAME_TYPE_PK, 0, false);
    ASSERT_TRUE(runUntil([] { return IClientKernel::get() != nullptr; })) << "PK rooms seat at once";
    // Kept only to be compared with the later scene and never dereferenced, as the scene may be
    // gone by then.
    LoadingSceneBase* first = launcher()->loadingScene();
    IClientKernel::get()->Intermit(2);
    // Checked without pumping: code 2 puts a new loading scene in place before Intermit returns,
    // whereas code 0 leads to the hall notice.
    EXPECT_NE(launcher()->loadingScene(), first);
    ASSERT_TRUE(runUntil([] { return IClientKernel::get() != nullptr; })) << "seated again";
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(launcher()->gameType(), GAME_TYPE_PK);
}

TEST_F(LauncherE2E, AnUnreachablePlazaIsTriedThreeTimesThenTheLogonScreen) {
    // A port nobody listens on.
    IPConfig::getInstance()->setLogonServerPort(1);
    launcher()->onConnectToServer(GAME_TYPE_FISHING, 0, false);
    // 8 * 40 turns of 0.025 s make 8 s of scene time, which has to cover all the tries and the
    // waits between them.
    ASSERT_TRUE(runUntil([&] { return !posted.empty(); }, 8 * 40));
    // The first try is not counted: one try and two repeats make three. The prompt appears once,
    // after the last of them, and not at each failure.
    EXPECT_EQ(launcher()->requestCount(), 2);
    EXPECT_EQ(prompts, std::vector<std::string>{text("poor_network")});
    EXPECT_EQ(posted, std::vector<std::string>{"TO_LOGON_NOTIFY"});
}
