// The fishing table end to end: a real kelp-server whose rooms play the development server's own
// fishing tables (their pace set by the test before SetUp), the launcher with the fishing game
// plugged in, and frames of the Director run together with the main-thread pump.
#pragma once

#include "../room/RoomServerFixture.h"

#include "engine/audio/null/NullAudioEngine.h"
#include "engine/render/Renderer.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/logic/ClientKernelSink.h"
#include "game/logic/FishingGame.h"
#include "game/logic/GameConfig.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameAnimations.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneManagerEx.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/SeaLayers.h"
#include "game/world/FishBoxTable.h"
#include "engine/scene/Sprite.h"
#include "game/world/PathFile.h"
#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"
#include "room/Launcher.h"
#include "server/game/FishingTable.h"
#include "server/game/SeaAssets.h"

#include <functional>

namespace e2e {

class TableE2E : public RoomServerTest {
protected:
    void SetUp() override {
        RoomServerTest::SetUp();
        engine::NullAudioEngine::install();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths({kelp::build::kGeneratedAssetsDir, KELP_E2E_ASSETS_DIR});
        kelp::CGameConfig::GetInstance()->Reset();
        Launcher::destroyInstance();
        kelp::installFishingGame();
        LauncherHooks hooks;
        hooks.loadPaths = [] {
            kelp::CPathManager::GetInstance()->SetFileSource(kelp::FolderFileSource(kelp::build::kGeneratedAssetsDir));
            kelp::CPathManager::GetInstance()->InitialisePath("path/");
        };
        Launcher::getInstance()->setHooks(std::move(hooks));
    }
    void TearDown() override {
        game()->CloseGameClient();
        Launcher::destroyInstance();
        engine::Director::getInstance()->reset();
        RoomServerTest::TearDown();
    }
    // The development server's own fishing tables, their pace set by the test before SetUp.
    kelp::server::room::TableSimulationFactory tableSimulation() override {
        std::string why;
        auto assets = kelp::server::game::loadSeaAssets(tables.pathFolder, tables.fishKindsFile, &why);
        EXPECT_NE(assets, nullptr) << why;
        return kelp::server::game::fishingTables(assets, tables, 7);
    }
    static kelp::ClientKernelSink* game() { return kelp::ClientKernelSink::GetInstance(); }
    static kelp::GameScene* table() {
        return dynamic_cast<kelp::GameScene*>(engine::Director::getInstance()->getRunningScene());
    }
    // Frames and the socket queue until `done`, bounded.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            engine::Director::getInstance()->tick(0.025f);
            if (pumpUntil(done, 2)) return true;
        }
        return done();
    }
    // The launcher's road into a fishing room, quick seat, up to the fish of the sea.
    void enterTheTable() {
        Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, 0, true);
        ASSERT_TRUE(runUntil([] { return table() != nullptr && game()->isSceneReady(); })) << "seated at the table";
        ASSERT_TRUE(runUntil([] { return game()->GetFishManagerMap().size() >= 8; })) << "the sea came in";
    }
    int fishRecordsHeardBy(const OtherPlayer& player) const { return player.count(200, kelp::SUB_S_CREATE_FISH); }

    kelp::server::game::TableSettings tables;
};

}  // namespace e2e
