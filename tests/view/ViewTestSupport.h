// The front-end fixture: a fresh Director with a running scene, the game's generated pictures and
// authored tables on the search paths, a null audio engine that records what plays, a settings
// store in a folder of its own, a manual clock, and touches and keys through the event dispatcher.
#pragma once

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/StringData.h"
#include "plaza/RoomData.h"
#include "room/Launcher.h"
#include "room/LoadingSceneBase.h"
#include "audio/SoundManager.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/events/NotificationCenter.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "kelp/BuildSettings.h"
#include "tests/support/TempDir.h"
#include "view/ui/BackKeyHandler.h"
#include "view/ui/KelpDialog.h"
#include "view/ui/TipBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace viewtest {

inline constexpr float kFrame = 0.025f;

// A loading scene that only records: it does not start the launcher's loading.
class QuietLoadingScene : public LoadingSceneBase {
public:
    static QuietLoadingScene* create() { return engine::createAutoreleased<QuietLoadingScene>(); }
    void onEnterTransitionDidFinish() override { engine::Scene::onEnterTransitionDidFinish(); }
};

// The host's account SDK, counting what the screens ask of it.
struct FakeAccountSdk : Kelp::IHostAccountSdk {
    int logins = 0;
    int exits = 0;
    void onBaiduLogin() override { ++logins; }
    void onBaiduExit() override { ++exits; }
};

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({kelp::build::kGeneratedAssetsDir, kelp::build::kAuthoredAssetsDir});
        files->setWritablePath(dataDir_.path());
        engine::UserDefault::destroyInstance();
        audio = engine::NullAudioEngine::install();
        SoundManager::purge();
        BackKeyHandlerMgr::getInstance()->clear();
        director = engine::Director::getInstance();
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->tick(0);
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
        RoomData::getInstance()->reset();
        DF::shared()->showDailyPanels = 0;
        GlobelDef::Hall_Into_type = -1;
        // Rooms entered in a test go no further than a recording loading scene.
        LauncherHooks hooks;
        hooks.makeLoadingScene = []() -> LoadingSceneBase* { return QuietLoadingScene::create(); };
        Launcher::getInstance()->setHooks(std::move(hooks));
        Kelp::Device::setHostAccountSdk(&sdk);
    }
    void TearDown() override {
        Kelp::Device::setHostAccountSdk(nullptr);
        Launcher::destroyInstance();
        director->reset();
        BackKeyHandlerMgr::getInstance()->clear();
        engine::NotificationCenter::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        // Loads still waiting belong to this test's frames (the next test counts frames from 0).
        engine::TextureCache::destroyInstance();
        SoundManager::purge();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
    }

    // Frames of 0.025 s (the clock moves with them).
    void ticks(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            clock.advanceMillis(static_cast<int64_t>(dt * 1000.0f + 0.5f));
            director->tick(dt);
        }
    }
    void seconds(float s) { ticks(static_cast<int>(s / kFrame + 0.5f)); }
    // Puts a scene up and lets it enter.
    void show(engine::Scene* next) {
        scene = next;
        director->replaceScene(next);
        director->tick(0);
    }

    // Touches at engine-frame points (y up).
    engine::Vec2 view(const engine::Vec2& p) const { return {p.x, director->getWinSize().height - p.y}; }
    void down(const engine::Vec2& p, int id = 0) { director->getEventDispatcher()->handleTouchBegan(id, view(p)); }
    void move(const engine::Vec2& p, int id = 0) { director->getEventDispatcher()->handleTouchMoved(id, view(p)); }
    void up(const engine::Vec2& p, int id = 0) { director->getEventDispatcher()->handleTouchEnded(id, view(p)); }
    void tap(const engine::Vec2& p) {
        down(p);
        up(p);
    }
    // A tap on the middle of a node, wherever it is on screen.
    void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void backKey() {
        director->getEventDispatcher()->dispatchKey(engine::KeyCode::Escape, true);
        director->getEventDispatcher()->dispatchKey(engine::KeyCode::Escape, false);
    }
    int effects(const std::string& file) const {
        int n = 0;
        for (const auto& call : audio->calls()) n += call.op == "playEffect" && call.path == file;
        return n;
    }
    std::string text(const char* key) { return StringData::shared()->stringFromKey(key); }

    // What is on top of the running scene.
    template <typename T>
    T* onTop() const {
        engine::Scene* running = director->getRunningScene();
        if (running == nullptr) return nullptr;
        T* found = nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) found = t;
        return found;
    }
    std::string toastText() const {
        TipBox* box = onTop<TipBox>();
        return box ? box->getText() : "";
    }
    // A fishing room of the room list.
    static void addFishingRoom(int id, int enterScore, int minCannon, int online = 0) {
        RoomInfo room;
        room.roomID = id;
        room.roomType = 1;
        room.enterScore = enterScore;
        room.minCannonMultiple = minCannon;
        room.onlineCount = online;
        RoomData::getInstance()->insertRoomInfo(room);
    }
    static tagGlobalUserData& user() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }

    FakeAccountSdk sdk;
    engine::ManualClock clock;
    engine::ScopedClock scopedClock{clock};
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::NullAudioEngine* audio = nullptr;
    testsupport::TempDir dataDir_{"kelp-view"};
};

}  // namespace viewtest
