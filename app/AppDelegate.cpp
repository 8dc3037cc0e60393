/*
 * Brings the client up once and then relays the host's life-cycle events to the sound manager, the
 * director, the notification center and analytics. Start-up goes from search paths, settings key
 * and game profile to the window, the timers and the first scene. The background handler stores a
 * time in GlobalState that the foreground handler compares with the current one to decide whether
 * the player goes back to the hall. Two flags keep start-up and the end notice from running twice.
 */
#include "app/AppDelegate.h"

#include "app/Analytics.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/GlobalState.h"
#include "app/KelpCore.h"
#include "app/MTNotification.h"
#include "app/SettingsCipher.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/base/Clock.h"
#include "engine/events/NotificationCenter.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "kelp/BuildSettings.h"

namespace kelp {
namespace {

constexpr float kFrameInterval = 0.025f;  // 40 frames a second
// About 16.7 ms, shorter than the 25 ms frame, so the pump falls due within each frame.
constexpr float kPumpInterval = 1.0f / 60;
constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;
constexpr const char* kPumpKey = "MTNotification::post";

int32_t nowSeconds() {
    return static_cast<int32_t>(engine::currentClock().wallSeconds());
}

}  // namespace

AppDelegate::AppDelegate(HostWindow window) : window_(std::move(window)) {}

AppDelegate::~AppDelegate() {
    // The timers are registered with this object as their target and must be gone before it is. A
    // delegate that never launched has none and leaves the director alone.
    if (launched_)
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

bool AppDelegate::applicationDidFinishLaunching() {
    if (launched_)
        return true;
    // Set before the work starts, so a repeated or nested call returns at once instead of
    // scheduling the timers twice.
    launched_ = true;
    auto* director = engine::Director::getInstance();

    if (window_.requestDrawingContext)
        window_.requestDrawingContext(DrawingContextAttributes{});

    auto* files = engine::FileUtils::getInstance();
    for (const char* path : {"fonts/", "bmfonts", "config/"})
        files->addSearchPath(path);
    // Textures are decoded to 32-bit RGBA (8 bits a channel) by the engine; there are no PVR images.

    coAesSetKey(build::kSettingsAesKey);

    const std::string& appName = StringData::shared()->stringFromKey("appname");
    DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, appName.c_str());

    // Both functions are tested before use because calling an empty std::function throws. An
    // existing view is kept.
    if (window_.hasView && window_.createView && !window_.hasView())
        window_.createView(appName);

    auto* scheduler = director->getScheduler();
    // The callback looks the SDK up on each tick, so one installed after launch receives the
    // updates too.
    scheduler->scheduleUpdate(this, 0, false, [](float dt) { analytics().update(dt); });
    analytics().start(build::kAnalyticsKey, "");

    director->setAnimationInterval(kFrameInterval);

    SoundManager::shared();

    // A factory may return null; the director then gets no scene and the rest of start-up still
    // runs.
    if (engine::Scene* logon = createLogonScene())
        director->runWithScene(logon);

    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);

    MTNotification::shared();  // its observer of the scene switches listens from now on
    scheduler->schedule([](float dt) { MTNotification::shared()->post(dt); }, this, kPumpInterval, false, kPumpKey);

    KelpCore::getInstance()->initPlatform();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::NotificationCenter::getInstance()->postNotification(kAppDidEnterBackground);
    SoundManager::shared()->pause();
    engine::Director::getInstance()->stopAnimation();
    GlobalState::getInstance()->backgroundTime = nowSeconds();
    analytics().onBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::NotificationCenter::getInstance()->postNotification(kAppDidEnterForeground);
    SoundManager::shared()->resume();
    engine::Director::getInstance()->startAnimation();
    // Leaving at second 1000 and returning at 1359 gives 359, which is not above the limit, so the
    // player stays; returning at 1360 gives 360 and posts the timeout. The check comes after sound
    // and animation have been resumed.
    if (nowSeconds() - GlobalState::getInstance()->backgroundTime > kLongestShortAbsenceSeconds)
        engine::NotificationCenter::getInstance()->postNotification(kBackgroundTimeoutBackToHall);
    analytics().onForeground();
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_)
        return;
    terminated_ = true;
    analytics().end();
}

}  // namespace kelp
