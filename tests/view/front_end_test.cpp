/*
 * Checks the real front end once installFrontEnd() has wired it into the factories and handlers
 * that lower layers call. The tests go in through those lower entry points, such as a toast, a
 * notification or a launcher request, and look at the scene or dialog that results. The longest
 * one follows a room request from the loading scene through repeated failures to the prompt and on
 * to the logon notification.
 */
#include "tests/view/ViewTestSupport.h"

#include "app/MTData.h"
#include "app/MTNotification.h"
#include "engine/events/NotificationCenter.h"
#include "engine/resources/TextureCache.h"
#include "plaza/ConnectErrorDialog.h"
#include "room/RoomAddressSource.h"
#include "view/FrontEnd.h"
#include "view/hall/HallScene.h"
#include "view/logon/LogonScene.h"
#include "view/table/LoadingScene.h"

namespace {

// A game-server request that the plaza always drops.
struct DroppedRequests : RoomAddressSource {
    // Must be set before the first request, since onConnectToServer calls straight through it.
    IKelpGameServerMissionSink* sink = nullptr;
    int asked = 0;
    void setSink(IKelpGameServerMissionSink* s) override { sink = s; }
    void onConnectToServer(GAME_TYPE, int) override {
        ++asked;
        // The failure is reported inside the call, so a request is already dropped when
        // onConnectToServer returns.
        sink->onReqShut();
    }
};

class FrontEndTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        kelp::view::installFrontEnd();
        // The dialogs' pictures, which the logon scene brings.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/hall_scene/notice/notice.plist");
    }
    void TearDown() override {
        // These hooks are shared by the whole process. They are emptied before the base class
        // takes down the director and the singletons behind them, so the next test starts without
        // this front end.
        kelp::plaza::setConnectErrorDialogFactory(nullptr);
        kelp::setLogonSceneFactory({});
        kelp::setHallSceneFactory({});
        kelp::setToastHandler({});
        ViewFixture::TearDown();
    }
};

TEST_F(FrontEndTest, TheScreensAndTheToastAreTheFrontEndsOwn) {
    EXPECT_NE(dynamic_cast<LogonScene*>(kelp::createLogonScene()), nullptr);
    EXPECT_NE(dynamic_cast<HallScene*>(kelp::createHallScene()), nullptr);
    kelp::showToast("来自下面的消息");
    EXPECT_EQ(toastText(), "来自下面的消息");
}

TEST_F(FrontEndTest, WhyAGameClosedIsToldOnTheHallThatReplacesIt) {
    MTNotification::shared();  // the observer of the scene switches
    engine::NotificationCenter::getInstance()->postNotification("TO_HALL_NOTIFY", MTData::create(0, 0, 0, "房间已关闭"));
    ticks(2);
    auto* hall = dynamic_cast<HallScene*>(director->getRunningScene());
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(toastText(), "房间已关闭") << "the toast came with the hall, not with the screen it replaced";
}

TEST_F(FrontEndTest, TheBalancersFailureIsOneModalDialogThatOnlyCloses) {
    const kelp::plaza::ConnectErrorDialogText failure{"", text("poor_network"), "notice_yes.png"};
    EXPECT_TRUE(kelp::plaza::showConnectErrorDialog(failure));
    // The first dialog is still on the scene, so the second request is turned down and reports
    // false.
    EXPECT_FALSE(kelp::plaza::showConnectErrorDialog(failure)) << "one at a time";
    auto* dialog = scene->getChildByTag<KelpDialog>(kelp::plaza::kConnectErrorDialogTag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getText(), text("poor_network"));
    EXPECT_EQ(dialog->getCancelButton(), nullptr);
    ticks(1);
    tap(dialog->getCommitButton());
    // The tap itself takes the dialog off the scene, with no frame in between, which is what lets
    // the next call show one again.
    EXPECT_EQ(scene->getChildByTag(kelp::plaza::kConnectErrorDialogTag), nullptr);
    EXPECT_TRUE(kelp::plaza::showConnectErrorDialog(failure));
}

TEST_F(FrontEndTest, ARoomThatCannotBeAskedForEndsInAPoorNetworkDialogThatLeadsToLogon) {
    // The front end's own loading scene and prompt, with a plaza that never gives the address.
    DroppedRequests* requests = nullptr;
    // Starts from the hooks already installed and replaces two of them, so the front end's own
    // loading scene and failure prompt stay in use.
    LauncherHooks hooks = Launcher::getInstance()->hooks();
    hooks.makeAddressSource = [&requests] {
        auto source = std::make_unique<DroppedRequests>();
        // Kept only to read the count; the returned pointer hands ownership to the launcher.
        requests = source.get();
        return source;
    };
    hooks.loadPaths = [] {};
    Launcher::getInstance()->setHooks(std::move(hooks));
    int logons = 0;
    engine::NotificationCenter::getInstance()->addObserver(this, "TO_LOGON_NOTIFY", [&](engine::Ref*) { ++logons; });

    Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, 0, false);
    ticks(2);
    ASSERT_NE(dynamic_cast<LoadingScene*>(director->getRunningScene()), nullptr);
    // The game's sheets, then three requests 3 s apart.
    ASSERT_TRUE(engine::TextureCache::getInstance()->waitForPendingDecodes(std::chrono::seconds(20)));
    // 400 frames of 25 ms give 10 s on the test clock, while three requests 3 s apart span 6 s,
    // which leaves 4 s for loading. The null test covers the frames before the launcher makes its
    // source. Waiting for decodes takes real time and uses up no frames.
    for (int i = 0; i < 400 && (requests == nullptr || requests->asked < 3); ++i) {
        engine::TextureCache::getInstance()->waitForPendingDecodes(std::chrono::seconds(20));
        ticks(1);
    }
    ASSERT_NE(requests, nullptr) << "loaded " << Launcher::getInstance()->resourcesLoaded() << " progress "
                                 << (Launcher::getInstance()->loadingScene() ? Launcher::getInstance()->loadingScene()->getProgress() : -1.0f);
    EXPECT_EQ(requests->asked, 3);
    KelpDialog* prompt = onTop<KelpDialog>();
    ASSERT_NE(prompt, nullptr) << "a modal dialog, not a toast";
    EXPECT_EQ(prompt->getText(), text("poor_network"));
    EXPECT_EQ(prompt->getLocalZOrder(), 200);
    // The prompt alone must not switch screens; the count may rise only with the tap on the commit
    // button.
    EXPECT_EQ(logons, 0) << "nothing happens before the player confirms";
    ticks(1);
    tap(prompt->getCommitButton());
    EXPECT_EQ(logons, 1);
    EXPECT_EQ(DF::shared()->intermitCode, 1u);
    // The observer refers to the local logons, so it has to go before the test returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

}  // namespace
