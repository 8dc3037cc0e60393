// The launcher with stand-ins for the loading scene's parent (the director), the address request
// and the room session's engine: loading once per process, the three address attempts 3 s apart,
// seating by table panel or quick seat, and where a closed room leads.
#include "SessionFixture.h"
#include "app/MTData.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "room/Launcher.h"

using namespace roomtest;

namespace {

// These tests walk the launcher from entering a room to leaving it, with the director's clock
// moved by hand. enter() starts the loading scene, which asks the fake address source for a
// server; answer() then plays both the address reply and the logon, so it needs an enter() before
// it. The hooks installed in SetUp record path loads, prompts and address requests, and two
// observed notifications show where a closed room leads. Scene changes and notifications take
// effect on later frames, so most checks follow a tick().
struct FakeAddressSource : RoomAddressSource {
    IKelpGameServerMissionSink* sink = nullptr;
    std::vector<std::pair<int, int>> requests;
    void setSink(IKelpGameServerMissionSink* s) override { sink = s; }
    void onConnectToServer(GAME_TYPE type, int roomId) override { requests.push_back({type, roomId}); }
};

class LauncherTest : public SessionTest {
protected:
    // The base fixture runs first because the hooks hand out its game sink. The old launcher is
    // destroyed before launcher() creates a new one, so that its record of loaded resources does
    // not leak from one test into the next.
    void SetUp() override {
        SessionTest::SetUp();
        engine::NullAudioEngine::install();
        engine::Director::getInstance()->reset();
        Launcher::destroyInstance();
        LauncherHooks hooks;
        // The launcher owns the source and the test keeps a plain pointer to the latest one,
        // replaced whenever the hook runs again.
        hooks.makeAddressSource = [this] {
            auto source = std::make_unique<FakeAddressSource>();
            address = source.get();
            return source;
        };
        hooks.loadPaths = [this] { ++pathLoads; };
        hooks.kernelSink = [this] { return &game; };
        // The confirm callback is stored rather than run, so a test decides when the player
        // presses the button.
        hooks.connectErrorPrompt = [this](const std::string& body, std::function<void()> confirm) {
            prompts.push_back(body);
            confirmPrompt = std::move(confirm);
        };
        launcher()->setHooks(std::move(hooks));
        for (const char* name : {"TO_HALL_NOTIFY", "TO_LOGON_NOTIFY"})
            engine::NotificationCenter::getInstance()->addObserver(this, name, [this, name](engine::Ref* object) {
                // Each entry joins the notification name and its message, so one comparison covers
                // destination and text.
                posted.push_back(std::string(name) + " " + static_cast<MTData*>(object)->str1);
            });
    }
    // The observers and hooks capture this fixture, so they go before it does. The base part goes
    // last, since it destroys the session the launcher works with.
    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        Launcher::destroyInstance();
        engine::Director::getInstance()->reset();
        SessionTest::TearDown();
    }
    Launcher* launcher() { return Launcher::getInstance(); }
    void tick(float seconds) {
        // The small margin keeps float rounding from adding a frame: 0.05 s gives exactly two
        // steps of 0.025 s.
        for (float t = 0; t < seconds - 1e-4f; t += 0.025f) engine::Director::getInstance()->tick(0.025f);
    }
    // Enters a room: the loading scene comes in on the next frame and asks for the address.
    void enter(GAME_TYPE type, int value, bool quick) {
        launcher()->onConnectToServer(type, value, quick);
        tick(0.05f);
    }
    // The plaza answered: the launcher connects the session, which logs on.
    void answer() {
        // The reply makes the launcher connect, and the three deliveries below follow the same
        // order as logOn() in the fixture.
        address->sink->onAddrPortCallBack("127.0.0.1", 9000, 200);
        // The launcher's session is the fixture's: one counted reference more.
        engine = FakeEngine::last;
        ASSERT_TRUE(engine->deliver(1, 100, Bytes(8, 0)));
        ASSERT_TRUE(engine->deliver(3, 100, room::writeUserEnter(user(kMe, "me"))));
        ASSERT_TRUE(engine->deliver(1, 102, {}));
    }

    FakeAddressSource* address = nullptr;
    int pathLoads = 0;
    std::vector<std::string> prompts;
    std::function<void()> confirmPrompt;
    std::vector<std::string> posted;
};

}  // namespace

TEST_F(LauncherTest, TheAddressIsAskedThreeTimesThreeSecondsApart) {
    enter(GAME_TYPE_FISHING, 2, false);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->requests, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(DF::shared()->gameType, 1u);

    for (size_t attempt = 2; attempt <= 3; ++attempt) {
        // Each failure starts one wait. After 2.9 s the count is unchanged, and 0.15 s more passes
        // the 3 s mark and brings the next request.
        address->sink->onReqShut();
        tick(2.9f);
        EXPECT_EQ(address->requests.size(), attempt - 1);
        tick(0.15f);
        EXPECT_EQ(address->requests.size(), attempt);
    }
    // The third failure uses up the attempts: 4 s later there is still no fourth request, and the
    // prompt appears instead.
    address->sink->onReqShut();
    tick(4.0f);
    EXPECT_EQ(address->requests.size(), 3u);
    ASSERT_EQ(prompts, std::vector<std::string>{text("poor_network")});
    // Confirming sets intermit code 1, which sends the player to the logon screen on a following
    // frame.
    confirmPrompt();
    EXPECT_EQ(DF::shared()->intermitCode, 1u);
    tick(0.05f);
    EXPECT_EQ(posted, std::vector<std::string>{"TO_LOGON_NOTIFY " + text("network_time_out")});
}

TEST_F(LauncherTest, AClosedMissionAfterTheAddressCausesNoRetry) {
    enter(GAME_TYPE_FISHING, 0, false);
    answer();
    // The address has already arrived, so this end of the mission must neither start the 3 s wait
    // nor show a prompt.
    address->sink->onReqShut();
    tick(4.0f);
    EXPECT_EQ(address->requests.size(), 1u);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LauncherTest, FishingRoomsShowTheTablesAndOthersSitAtOnce) {
    enter(GAME_TYPE_FISHING, 0, false);
    answer();
    EXPECT_TRUE(launcher()->loadingScene()->isTableShown());
    EXPECT_EQ(engine->count(300, 15), 1);
    EXPECT_EQ(engine->count(3, 10), 0);
    // Choosing a seat hides the panel, moves the progress to 0.9 and sends the seat request.
    launcher()->onSitDown(4, 2);
    EXPECT_FALSE(launcher()->loadingScene()->isTableShown());
    EXPECT_FLOAT_EQ(launcher()->loadingScene()->getProgress(), 0.9f);
    EXPECT_EQ(engine->count(300, 13), 1);

    for (GAME_TYPE type : {GAME_TYPE_MATCH, GAME_TYPE_PK}) {
        // The previous room has to be closed first, because a session that is still alive turns a
        // new connect away.
        IServerItem::get()->IntermitConnect(true);
        // These baselines separate this round's packets from those of earlier rounds.
        const int quickSits = engine->count(3, 10), tableRequests = engine->count(300, 15);
        enter(type, 7, false);
        answer();
        EXPECT_FALSE(launcher()->loadingScene()->isTableShown()) << type;
        EXPECT_EQ(engine->count(3, 10) - quickSits, 1) << type;
        EXPECT_EQ(engine->count(300, 15) - tableRequests, 0) << type;
    }
}

TEST_F(LauncherTest, ASecondEntrySkipsLoadingAndStartsAtFullProgress) {
    enter(GAME_TYPE_FISHING, 0, false);
    EXPECT_TRUE(launcher()->resourcesLoaded());
    EXPECT_EQ(pathLoads, 1);
    answer();
    IServerItem::get()->IntermitConnect(true);

    // The old pointer is kept for comparing addresses and is not dereferenced after the second
    // entry.
    LoadingSceneBase* first = launcher()->loadingScene();
    enter(GAME_TYPE_FISHING, 1, false);
    EXPECT_NE(launcher()->loadingScene(), first);
    EXPECT_EQ(pathLoads, 1);
    EXPECT_FLOAT_EQ(launcher()->loadingScene()->getProgress(), 1.0f);
    EXPECT_EQ(address->requests.back(), (std::pair<int, int>{1, 1}));
}

TEST_F(LauncherTest, AClosedRoomLeadsByTheIntermitCode) {
    // Code 0 leads to the hall and 1 to the logon screen, while a code with no destination, such
    // as 7, posts nothing.
    struct Case {
        uint32_t code;
        const char* notification;
    } cases[] = {{0, "TO_HALL_NOTIFY "}, {1, "TO_LOGON_NOTIFY "}, {7, nullptr}};
    for (const auto& c : cases) {
        posted.clear();
        enter(GAME_TYPE_FISHING, 0, false);
        answer();
        // The code has to be in place before the close arrives, since the close is what reads it.
        DF::shared()->intermitCode = c.code;
        engine->peerClose();
        launcher()->OnGFServerClose("again");  // a second close of the same connection is ignored
        tick(0.05f);
        // Comparing the whole list also proves that the second close posted nothing of its own.
        if (c.notification)
            EXPECT_EQ(posted, std::vector<std::string>{c.notification + text("room_close_for_waitting")});
        else
            EXPECT_TRUE(posted.empty());
    }
}

TEST_F(LauncherTest, IntermitCodeTwoEntersTheSameRoomAgain) {
    // With a sink that accepts setup, the game counts as started, as it would when a player loses
    // the connection in play.
    game.setupResult = true;
    enter(GAME_TYPE_FISHING, 3, false);
    answer();
    launcher()->onSitDown(5, 1);
    status(kMe, 5, 1, US_SIT);
    ASSERT_NE(IClientKernel::get(), nullptr);
    LoadingSceneBase* first = launcher()->loadingScene();

    // The game's network warning chose to reconnect.
    IClientKernel::get()->Intermit(2);
    // The new scene exists at once, but it needs the following frames to become the running scene
    // and ask for an address.
    EXPECT_NE(launcher()->loadingScene(), first) << "the loading screen is shown anew";
    tick(0.05f);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), launcher()->loadingScene());
    ASSERT_EQ(address->requests.size(), 2u);
    EXPECT_EQ(address->requests.back(), (std::pair<int, int>{1, 3}));
    // The code is cleared on re-entry, so a later close is not taken for another reconnect.
    EXPECT_EQ(DF::shared()->intermitCode, 0u);
}

TEST_F(LauncherTest, AHeartbeatTimeOutWhileLoadingShowsTheBackPrompt) {
    enter(GAME_TYPE_FISHING, 0, false);
    answer();
    // No kernel exists before the user sits, so the time-out goes to the loading scene.
    session->onEventTCPSocketError(1024);
    EXPECT_EQ(launcher()->loadingScene()->backTipCount(), 1);
}

TEST_F(LauncherTest, LogonFailureLeadsToTheHallWithTheMessage) {
    enter(GAME_TYPE_FISHING, 0, false);
    address->sink->onAddrPortCallBack("127.0.0.1", 9000, 200);
    // answer() does not fit here because it completes the logon, so the engine pointer is
    // refreshed by hand before the refusal is delivered.
    engine = FakeEngine::last;
    ASSERT_TRUE(engine->deliver(1, 101, room::writeFailure(3, "验证失败")));
    tick(0.05f);
    EXPECT_EQ(posted, std::vector<std::string>{"TO_HALL_NOTIFY 验证失败"});
}
