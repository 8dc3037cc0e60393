/*
 * Drives the application through launch, background, foreground and scene switches, with a null
 * audio engine, a manual clock and recording analytics in place of the real ones. The fixture
 * prepares resources and replaces the process-wide services, launch starts the application, and
 * tick moves the director on by frames. Scene changes and queued notifications take effect during
 * a tick, so tests tick before looking at them. What happened is read from three lists:
 * notifications heard, toasts shown and analytics calls.
 */
#include "app/Analytics.h"
#include "app/AppDelegate.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/GlobalState.h"
#include "app/KelpCore.h"
#include "app/MTData.h"
#include "app/MTNotification.h"
#include "app/SettingsCipher.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "kelp/BuildSettings.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kelp::AppDelegate;

class RecordingAnalytics : public kelp::Analytics {
public:
    // Notes whether the build's key was passed instead of the key itself, so a normal launch is
    // recorded as "start key []".
    void start(const std::string& key, const std::string& channel) override {
        calls.push_back("start " + std::string(key == kelp::build::kAnalyticsKey ? "key" : "other") + " [" +
                        channel + "]");
    }
    // Frames are counted apart from the calls, so that the last entry of the list is still the
    // latest life-cycle report after any number of ticks.
    void update(float) override { ++frames; }
    void onBackground() override { calls.push_back("background"); }
    void onForeground() override { calls.push_back("foreground"); }
    void signIn(const std::string& id) override { calls.push_back("signIn " + id); }
    void event(const std::string& name) override { calls.push_back("event " + name); }
    void end() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    int frames = 0;
};

// A host that leaves version and version code unanswered, so launching must cope with missing
// values.
class FixedDevice : public IKelpDeviceHelper {
public:
    std::optional<std::string> getDeviceID() override { return std::string("device-1"); }
    std::optional<std::string> getDeviceName() override { return std::string("desk"); }
    std::optional<std::string> getPackageName() override { return std::string("pkg"); }
    std::optional<std::string> getVersion() override { return std::nullopt; }
    std::optional<std::string> getVersionCode() override { return std::nullopt; }
    void showMessage(const std::string&, const std::string&) override {}
};

class StartupTest : public app_test::FreshStoreTest {
protected:
    // The base class goes first because it points the file lookup at the temporary directory. The
    // property lists are written next, and StringData and SoundManager are purged after that, so
    // that neither keeps content loaded by an earlier test.
    void SetUp() override {
        FreshStoreTest::SetUp();
        dir.write("res/strings.plist", app_test::plist("<dict><key>appname</key><string>海藻捕鱼</string></dict>"));
        dir.write("res/music.plist", app_test::plist("<dict><key>room</key><string>music/room.ogg</string></dict>"));
        dir.write("res/sounds.plist", app_test::plist("<dict/>"));
        StringData::purge();
        SoundManager::purge();
        audio = engine::NullAudioEngine::install();
        engine::Director::getInstance()->reset();
        // Analytics, device helper and toast handler refer to members of this fixture, so they
        // must be in place before launch and be taken out again in TearDown.
        kelp::setAnalytics(&sdk);
        KelpCore::getInstance()->setDeviceHelper(&device);
        kelp::setToastHandler([this](const std::string& text) { toasts.push_back(text); });
        listen(kelp::kAppDidEnterBackground);
        listen(kelp::kAppDidEnterForeground);
        listen(kelp::kBackgroundTimeoutBackToHall);
    }
    // The application goes first, while the services it was launched with still exist. The
    // observers and the pump follow, then the factories and handlers that refer to this fixture,
    // and the base class last, because it destroys the file and settings stores the others may
    // use.
    void TearDown() override {
        app.reset();
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        MTNotification::purge();
        engine::Director::getInstance()->reset();
        kelp::setLogonSceneFactory(nullptr);
        kelp::setHallSceneFactory(nullptr);
        kelp::setToastHandler(nullptr);
        kelp::setAnalytics(nullptr);
        KelpCore::getInstance()->setDeviceHelper(nullptr);
        SoundManager::purge();
        engine::AudioEngine::destroyInstance();
        StringData::purge();
        // The message lives in the DF singleton and would otherwise show up as a toast in a later
        // test.
        DF::shared()->closeMessage.clear();
        FreshStoreTest::TearDown();
    }
    void listen(const std::string& name) {
        engine::NotificationCenter::getInstance()->addObserver(this, name,
                                                               [this, name](engine::Ref*) { heard.push_back(name); });
    }
    // A failed ASSERT leaves this helper but not the calling test, which would carry on with an
    // application that did not start.
    void launch() {
        app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    engine::Director* director() { return engine::Director::getInstance(); }
    // Ticks the director for `frames` frames of 0.025 s.
    void tick(int frames) {
        for (int i = 0; i < frames; ++i)
            director()->tick(0.025f);
    }

    // The clock comes before the scope that installs it, so that it outlives the scope on
    // destruction.
    engine::ManualClock clock{1'700'000'000.0};
    engine::ScopedClock scopedClock{clock};
    RecordingAnalytics sdk;
    FixedDevice device;
    engine::NullAudioEngine* audio = nullptr;
    std::unique_ptr<AppDelegate> app;
    std::vector<std::string> heard;
    std::vector<std::string> toasts;
};

TEST_F(StartupTest, LaunchSetsUpProfileKeyPathsSoundAnalyticsAndTheFirstScene) {
    launch();
    DF* df = DF::shared();
    EXPECT_STREQ(df->GetGameName(), "海藻捕鱼");
    EXPECT_EQ(df->GetGameKindID(), 890);
    EXPECT_EQ(df->GetGamePlayer(), 4);
    EXPECT_EQ(df->GetGameVersion(), 0x06060003);

    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[1], "fonts/");
    EXPECT_EQ(paths[2], "bmfonts/");
    EXPECT_EQ(paths[3], "config/");

    // The cipher has no getter for its key, so the key set by launch is seen through its effect:
    // the same text must encipher differently once the key is replaced. The build key is then put
    // back.
    const std::string underBuildKey = encode("1");
    coAesSetKey("");
    EXPECT_NE(encode("1"), underBuildKey);
    coAesSetKey(kelp::build::kSettingsAesKey);

    // 0.025 seconds is 40 frames a second, the same step that tick uses.
    EXPECT_FLOAT_EQ(static_cast<float>(director()->getAnimationInterval()), 0.025f);
    tick(1);  // the first scene comes in with the first frame
    ASSERT_NE(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getRunningScene()->getName(), kelp::kLogonPlaceholderName);
    EXPECT_EQ(audio->count("playBackgroundMusic"), 1);  // the sound manager started its music
    EXPECT_EQ(KelpCore::getInstance()->getDeviceID(), "device-1");
    ASSERT_FALSE(sdk.calls.empty());
    EXPECT_EQ(sdk.calls.front(), "start key []");
    tick(3);
    // One frame was ticked before the scene check and three here, so update has run 4 times, once
    // per frame.
    EXPECT_EQ(sdk.frames, 4);
}

TEST_F(StartupTest, ALogonSceneThatFailsToInitialiseLeavesNoSceneRunning) {
    // A factory may return null. Launch still succeeds, as the helper asserts, and the director
    // simply has nothing to run.
    kelp::setLogonSceneFactory([]() -> engine::Scene* { return nullptr; });
    launch();
    tick(1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(StartupTest, ThePumpRunsOnItsTimer) {
    launch();
    listen("queued");
    MTNotification::shared()->postNotify("queued");
    // Posting only queues the item; delivery waits for the pump's timer, which the director
    // drives.
    EXPECT_TRUE(std::find(heard.begin(), heard.end(), "queued") == heard.end());
    // Two frames are 0.05 seconds, enough for the timer to fire. A count of exactly 1 also shows
    // that an item is not delivered again by a later run.
    tick(2);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "queued"), 1);
}

TEST_F(StartupTest, ReturningAfter359SecondsStaysWhereItWas) {
    launch();
    app->applicationDidEnterBackground();
    // The time comes from the manual clock, which still stands at its starting value. The return
    // measures the absence against this stored time.
    EXPECT_EQ(GlobalState::getInstance()->backgroundTime, 1'700'000'000);
    EXPECT_TRUE(audio->isPaused());
    EXPECT_FALSE(director()->isAnimationRunning());
    clock.advanceSeconds(359);
    app->applicationWillEnterForeground();
    EXPECT_FALSE(audio->isPaused());
    EXPECT_TRUE(director()->isAnimationRunning());
    // The list has no third entry: after 359 seconds the timeout notification is not sent.
    EXPECT_EQ(heard, (std::vector<std::string>{kelp::kAppDidEnterBackground, kelp::kAppDidEnterForeground}));
    EXPECT_EQ(sdk.calls.back(), "foreground");
}

TEST_F(StartupTest, ReturningAfter360SecondsGoesBackToTheHall) {
    launch();
    app->applicationDidEnterBackground();
    // The limit itself counts as too long: 360 seconds trigger the return to the hall, one second
    // less does not. The timeout notification comes after the foreground one, so observers of both
    // see the return first.
    clock.advanceSeconds(360);
    app->applicationWillEnterForeground();
    EXPECT_EQ(heard, (std::vector<std::string>{kelp::kAppDidEnterBackground, kelp::kAppDidEnterForeground,
                                               kelp::kBackgroundTimeoutBackToHall}));
    app->applicationWillTerminate();
    EXPECT_EQ(sdk.calls.back(), "end");
}

TEST_F(StartupTest, ToHallShowsThePayloadMessageAndKeepsTheCloseMessage) {
    launch();
    MTNotification::shared();  // its observer of the scene switches
    DF::shared()->closeMessage = "房间已关闭";
    // A message in the payload takes precedence over the stored close message, which is neither
    // shown nor cleared and so remains for the next switch.
    engine::NotificationCenter::getInstance()->postNotification("TO_HALL_NOTIFY", MTData::create(0, 0, 0, "网络断开"));
    // The new scene replaces the running one at the next frame, so its name can be checked only
    // after a tick.
    tick(1);
    ASSERT_NE(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getRunningScene()->getName(), kelp::kHallPlaceholderName);
    EXPECT_EQ(toasts, (std::vector<std::string>{"网络断开"}));
    EXPECT_EQ(DF::shared()->closeMessage, "房间已关闭");

    // Without a payload the stored close message is shown once and cleared. The repeat below finds
    // neither message and adds no toast, so the count stays at 2.
    engine::NotificationCenter::getInstance()->postNotification("TO_HALL_NOTIFY");
    EXPECT_EQ(toasts, (std::vector<std::string>{"网络断开", "房间已关闭"}));
    EXPECT_EQ(DF::shared()->closeMessage, "");
    engine::NotificationCenter::getInstance()->postNotification("TO_HALL_NOTIFY");
    EXPECT_EQ(toasts.size(), 2u);

    engine::NotificationCenter::getInstance()->postNotification("TO_LOGON_NOTIFY");
    tick(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), kelp::kLogonPlaceholderName);
}

}  // namespace
