// The client's game session through a hostile network, against a real kelp-server: a stream split
// and merged anywhere is played as it came; floods of heartbeats and records are answered and
// played through; a stall shorter than the heartbeat time-out goes unnoticed, a longer one shows
// the bad-network warning until the stream comes back, and confirming the warning enters the room
// again; a bad size, a refused record or a connection cut inside a packet ends the room, and the
// launcher takes the player back to the hall with the room's closing text.
#include "FaultsE2E.h"

#include "game/scene/GameDialogs.h"

using namespace e2e;
using namespace std::chrono_literals;
using Bytes = FaultyLink::Bytes;

namespace {

class GameSessionFaults : public FaultsE2E {
protected:
    void TearDown() override {
        kelp::setGameDialogFactory(nullptr);
        FaultsE2E::TearDown();
    }
    static Bytes repeated(const Bytes& packet, int times) {
        Bytes out;
        for (int i = 0; i < times; ++i) out.insert(out.end(), packet.begin(), packet.end());
        return out;
    }
    std::string backToTheHall() const { return "TO_HALL_NOTIFY " + roomtest::text("room_close_for_waitting"); }
};

TEST_F(GameSessionFaults, AStreamSplitAndMergedAnywhereIsPlayedAsItCame) {
    link->splitAndMerge(7, 40);  // pieces of 1 to 40 bytes from the first byte on
    enterThroughTheTablePanel();
    playFor(1500ms);
    expectPlaying();
    link->splitAndMerge(11, 6000);  // writes that hold many packets and end inside one
    playFor(1500ms);
    expectPlaying();
    EXPECT_TRUE(everyHeartbeatAnswered());
}

TEST_F(GameSessionFaults, AFloodOfHeartbeatsAndRecordsIsAnsweredAndPlayedThrough) {
    link->splitAndMerge(3, 5000);
    enterThroughTheTablePanel();
    const int answered = link->fromClient(400, 1);
    // Heartbeats, and game records the client takes and ignores, packed as tightly as they go.
    Bytes flood = repeated(FaultyLink::packet(400, 1), 3000);
    const Bytes ignored = repeated(FaultyLink::packet(200, 300, Bytes(120, 0x5A)), 2000);
    flood.insert(flood.end(), ignored.begin(), ignored.end());
    link->inject(flood);
    ASSERT_TRUE(waitFor([&] { return link->fromClient(400, 1) >= answered + 3000; }, 10s))
        << link->fromClient(400, 1) - answered << " of 3000 heartbeats answered";
    ASSERT_TRUE(waitFor([&] { return link->toClient(200, 300) >= 2000; }, 10s)) << "the records went through";
    expectPlaying();  // its answer comes behind the flood
    EXPECT_TRUE(everyHeartbeatAnswered());
}

TEST_F(GameSessionFaults, AShortStallGoesUnnoticedAndALongerOneShowsTheWarningUntilTheStreamComesBack) {
    enterThroughTheTablePanel();
    // Under the 4 s time-out, counted from the last game record before it (they come well under a
    // second apart).
    link->stall(2500ms);
    playFor(2800ms);
    EXPECT_FALSE(table()->isNetworkTipShown());
    expectPlaying();

    link->stall(5500ms);  // the time-out comes 4 s after the last heartbeat or game record
    ASSERT_TRUE(waitFor([] { return table()->isNetworkTipShown(); }, 5500ms)) << "the bad-network warning";
    ASSERT_TRUE(waitFor([] { return !table()->isNetworkTipShown(); }, 3s)) << "gone with the next game record";
    expectPlaying();
    EXPECT_TRUE(everyHeartbeatAnswered());
}

TEST_F(GameSessionFaults, ConfirmingTheWarningEntersTheRoomAgain) {
    std::function<void()> confirm;
    kelp::setGameDialogFactory([&](const kelp::GameDialogSpec& spec, engine::Node* parent, int zOrder) {
        confirm = spec.confirm;
        engine::Node* dialog = engine::Node::create();
        if (parent) parent->addChild(dialog, zOrder);
        return dialog;
    });
    enterThroughTheTablePanel();
    link->stall(10s);
    ASSERT_TRUE(waitFor([] { return table() && table()->isNetworkTipShown(); }, 6s)) << "the bad-network warning";
    ASSERT_TRUE(confirm);
    confirm();  // the kernel closes the game with code 2: reconnect
    link->stall(0ms);  // the network is back for the new connection
    ASSERT_TRUE(waitFor([] { return Launcher::getInstance()->loadingScene()->isTableShown(); }, 5s))
        << "the table panel of the same room";
    EXPECT_EQ(link->connections(), 2);
    Launcher::getInstance()->onSitDown(0, 1);
    ASSERT_TRUE(waitFor([] { return table() != nullptr && game()->isSceneReady(); }, 5s)) << "seated again";
    EXPECT_EQ(IClientKernel::get()->GetMeChairID(), 1);
    expectPlaying();
}

TEST_F(GameSessionFaults, ABadSizeOrARefusedRecordEndsTheRoomAndTheLauncherGoesBackToTheHall) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes tooLarge = FaultyLink::headerWithSize(16385);
    tooLarge.resize(200, 0x33);
    const Case cases[] = {
        {"a size below the header's", FaultyLink::headerWithSize(7)},
        {"a size above the limit", tooLarge},
        {"a fish record one byte short", FaultyLink::packet(200, kelp::SUB_S_CREATE_FISH, Bytes(47, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterThroughTheTablePanel();
        link->inject(c.bytes);
        ASSERT_TRUE(waitFor([&] { return !notices.empty(); }, 5s));
        EXPECT_EQ(notices, std::vector<std::string>{backToTheHall()});
        EXPECT_TRUE(waitFor([&] { return link->lastClosed(); }, 2s)) << "the client closed the connection";
        EXPECT_EQ(IClientKernel::get(), nullptr) << "the game closed";
        EXPECT_EQ(IServerItem::get()->GetServiceStatus(), ServiceStatus_NetworkDown);
        TearDown();  // a fresh server and client for the next case
        SetUp();
    }
}

TEST_F(GameSessionFaults, AConnectionCutInsideAPacketEndsTheRoomLikeAClose) {
    struct Case {
        const char* what;
        int bytes;
        bool reset;
    };
    const Case cases[] = {
        {"reset inside a header", 5, true},
        {"reset inside a payload", 30, true},
        {"closed inside a header", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterThroughTheTablePanel();
        link->cutNextPacket(c.bytes, c.reset);
        ASSERT_TRUE(waitFor([&] { return !notices.empty(); }, 5s));
        EXPECT_EQ(notices, std::vector<std::string>{backToTheHall()});
        EXPECT_EQ(IClientKernel::get(), nullptr) << "the game closed";
        TearDown();
        SetUp();
    }
}

}  // namespace
