// The fishing table end to end: a real kelp-server in this process running the development
// server's own fishing tables (their pace set by the test before SetUp), and the launcher that
// takes the player from the room choice to a seat, with the game's animations and fish paths.
#pragma once

#include "../room/RoomServerFixture.h"

#include "engine/audio/null/NullAudioEngine.h"
#include "engine/scene/Director.h"
#include "game/logic/ClientKernelSink.h"
#include "game/logic/FishingGame.h"
#include "game/logic/GameConfig.h"
#include "game/scene/GameScene.h"
#include "game/world/PathFile.h"
#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"
#include "room/Launcher.h"
#include "server/game/FishingTable.h"
#include "server/game/SeaAssets.h"

namespace e2e {

using kelp::ClientKernelSink;

// The client's side of a table: silent audio, the game's assets, a fresh launcher with the fishing
// game and the generated fish paths; `kernelSink` stands between the room and the game when given.
inline void prepareTheTableClient(std::function<IClientKernelSink*()> kernelSink = {}) {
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
    hooks.kernelSink = std::move(kernelSink);
    Launcher::getInstance()->setHooks(std::move(hooks));
}

class TableE2E : public RoomServerTest {
protected:
    void SetUp() override {
        RoomServerTest::SetUp();
        prepareTheTableClient();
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
    static ClientKernelSink* game() { return ClientKernelSink::GetInstance(); }
    static kelp::GameScene* table() {
        return dynamic_cast<kelp::GameScene*>(engine::Director::getInstance()->getRunningScene());
    }
    // Frames and the socket queue until `done`, bounded; each frame pumps the socket for up to
    // `pumpMs` of wall time.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 600, int pumpMs = 2) {
        for (int i = 0; i < maxFrames; ++i) {
            engine::Director::getInstance()->tick(0.025f);
            if (pumpUntil(done, pumpMs)) return true;
        }
        return done();
    }
    // The road to a table waits on the server, the sheets' decoding and the sea, which a busy
    // machine slows in wall time: up to 20 s of it, in fewer frames than the loading scene's
    // 58 s warning.
    bool runUntilEntered(const std::function<bool()>& done) { return runUntil(done, 2000, 10); }
    // The launcher's road into a fishing room, quick seat, up to the fish of the sea.
    void enterTheTable() {
        Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, 0, true);
        ASSERT_TRUE(runUntilEntered([] { return table() != nullptr && game()->isSceneReady(); }))
            << "seated at the table";
        ASSERT_TRUE(runUntilEntered([] { return game()->GetFishManagerMap().size() >= 8; })) << "the sea came in";
    }
    int fishRecordsHeardBy(const OtherPlayer& player) const { return player.count(200, kelp::SUB_S_CREATE_FISH); }

    kelp::server::game::TableSettings tables;
};

}  // namespace e2e
