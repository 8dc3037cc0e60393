// The fishing table end to end: the launcher takes the player from the room choice to a seat at a
// live table of a real kelp-server, whose sea comes in as fish that swim the generated paths; a
// late joiner gets the fish already swimming, in mid-path; a shortened scene ends in a tide that
// switches the scene; and a picture of the table is written for a person to look at.
#include "TableE2E.h"

#include "engine/render/Renderer.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/scene/FishNode.h"
#include "game/scene/SceneManagerEx.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/SeaLayers.h"
#include "game/world/FishBoxTable.h"
#include "engine/scene/Sprite.h"

#include <filesystem>
#include <map>
#include <set>

using namespace e2e;

namespace {

// Where the fish should be: the generated path of its spawn record at the distance it has swum.
void expectOnItsPath(const kelp::CFishNode& fish) {
    kelp::CFish reference;
    reference.SetPathType(fish.GetPathType());
    reference.SetPathIndex(fish.GetPathIndex());
    reference.SetOffest(fish.GetOffest());
    reference.SetTravelled(fish.GetTravelled());
    reference.CaclutePath();
    reference.OnUpdate(0.0f);
    EXPECT_FLOAT_EQ(fish.GetX(), reference.GetX()) << fish.GetId();
    EXPECT_FLOAT_EQ(fish.GetY(), reference.GetY()) << fish.GetId();
    EXPECT_EQ(fish.getPosition(), kelp::FishScreenPoint(reference.GetX(), reference.GetY())) << fish.GetId();
}

TEST_F(TableE2E, TheLauncherSeatsThePlayerAtALiveTableWhoseFishSwimTheGeneratedPaths) {
    enterTheTable();
    kelp::GameScene* scene = table();
    ASSERT_NE(scene, nullptr);
    const uint16_t me = IClientKernel::get()->GetMeChairID();
    EXPECT_TRUE(scene->getCannonLayer()->cannonOf(me)->isVisible()) << "the player's cannon is at its seat";
    EXPECT_EQ(kelp::FishBoxTable::Shared().Get(0).width, 52) << "the rules name the boxes of assets/fish_kinds.txt";
    EXPECT_EQ(kelp::FishBoxTable::Shared().Get(23).height, 230);

    runUntil([] { return false; }, 4);  // a few frames: every fish has stepped
    std::map<uint32_t, float> before;
    for (auto& [id, fish] : game()->GetFishManagerMap()) {
        EXPECT_EQ(fish->getParent(), static_cast<engine::Node*>(scene->getFishLayer()));
        if (fish->GetDelay() > 0.0f) continue;  // still held back by its start delay, off screen
        expectOnItsPath(*fish);
        before[id] = fish->GetTravelled();
    }
    ASSERT_FALSE(before.empty());
    runUntil([] { return false; }, 40);  // one second
    int followed = 0;
    for (auto& [id, fish] : game()->GetFishManagerMap()) {
        const auto it = before.find(id);
        if (it == before.end() || fish->GetStatus() != kelp::FISH_STATUS_LIVE || fish->EndPath()) continue;
        EXPECT_NEAR(fish->GetTravelled() - it->second, 100.0f * fish->GetSpeed(), 0.5f) << "100 units a second per speed";
        expectOnItsPath(*fish);
        ++followed;
    }
    EXPECT_GT(followed, 0);
}

TEST_F(TableE2E, ALateJoinerGetsTheFishAlreadySwimmingInMidPath) {
    Account firstAccount = registerOther("e2e_first");
    OtherPlayer& first = otherPlayer(firstAccount, server_->roomPort(GAME_TYPE_FISHING, 0));
    first.send(room::MDM_GR_TABLE, room::SUB_GR_USER_SITDOWN, room::writeTwoWords(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return first.got(3, 102); })) << "seated at table 0, chair 0";
    first.send(100, 1, Bytes(9, 0));  // its game option starts the sea
    ASSERT_TRUE(pumpUntil([&] { return fishRecordsHeardBy(first) >= 8; }));
    // What the first player has heard of each fish (its first record of it) up to a moment.
    auto heardByFirst = [&first] {
        std::map<uint32_t, kelp::CMD_S_CREATE_FISH> heard;
        for (const auto& r : first.received) {
            if (r.main != 200 || r.sub != kelp::SUB_S_CREATE_FISH) continue;
            kelp::CMD_S_CREATE_FISH fish;
            if (ReadRecord(r.payload.data(), static_cast<int>(r.payload.size()), fish)) heard.try_emplace(fish.dwFishID, fish);
        }
        return heard;
    };
    const auto joinAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    pumpUntil([&] { return std::chrono::steady_clock::now() >= joinAt; }, 1000);
    const std::map<uint32_t, kelp::CMD_S_CREATE_FISH> beforeTheJoin = heardByFirst();

    Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, 0, false);
    ASSERT_TRUE(runUntilEntered([] { return Launcher::getInstance()->loadingScene()->isTableShown(); }));
    Launcher::getInstance()->onSitDown(0, 1);
    ASSERT_TRUE(runUntilEntered([] { return game()->isSceneReady() && game()->GetFishManagerMap().size() >= 8; }));
    runUntil([] { return false; }, 2);  // every fish has stepped
    // The same sea: every fish of the late joiner is one the first player hears of too (news of a
    // fish born meanwhile reaches both, the first's over its own connection).
    auto sameSea = [&] {
        const auto heard = heardByFirst();
        for (auto& [id, fish] : game()->GetFishManagerMap())
            if (!heard.count(id)) return false;
        return true;
    };
    ASSERT_TRUE(pumpUntil(sameSea, 2000));

    int older = 0;
    for (auto& [id, fish] : game()->GetFishManagerMap()) {
        const auto before = beforeTheJoin.find(id);
        // Fish that swam before the join; one held back by a start delay counts from its end.
        if (before == beforeTheJoin.end() || before->second.fDelay > 0) continue;
        if (fish->GetStatus() != kelp::FISH_STATUS_LIVE || fish->EndPath()) continue;
        EXPECT_GT(fish->GetTravelled(), before->second.fTravelled + 30.0f * before->second.fSpeed)
            << "the late joiner's fish have swum on";
        expectOnItsPath(*fish);
        ++older;
    }
    EXPECT_GT(older, 0);
}

TEST_F(TableE2E, AShortenedSceneEndsInATideThatSwitchesTheScene) {
    tables.sea.scenePeriodSeconds = 1.0;
    tables.sea.tideWarningSeconds = 0.3;
    tables.sea.tideSeconds = 0.5f;
    TearDown();  // the server again, with the shortened scene
    SetUp();
    enterTheTable();
    kelp::SceneManagerEx* sea = table()->getSceneManager();
    const int before = sea->getCurrentScene();
    ASSERT_TRUE(runUntil([&] { return sea->tideWarning()->isVisible(); })) << "the tide is announced";
    ASSERT_TRUE(runUntil([&] { return sea->isSwitching(); })) << "the tide comes";
    EXPECT_FLOAT_EQ(sea->getSceneUnit(), 0.5f);
    const int next = sea->getNextScene();
    EXPECT_NE(next, before);
    runUntil([] { return false; }, 2);
    EXPECT_EQ(game()->GetFishManagerMap().size(), 0u) << "the tide sweeps the old fish away";
    ASSERT_TRUE(runUntil([&] { return !sea->isSwitching(); }, 40));
    EXPECT_EQ(sea->getCurrentScene(), next);
    EXPECT_EQ(sea->currentBackground()->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kelp::SceneManagerEx::backgroundFrameOf(next)));
    ASSERT_TRUE(runUntil([] { return !game()->GetFishManagerMap().empty(); })) << "the new scene's fish come in";
}

TEST_F(TableE2E, APictureOfTheTableWithItsSea) {
    enterTheTable();
    runUntil([] { return false; }, 80);  // the fish come into view
    kelp::GamerNode* mine = table()->getGamerLayer()->panelOf(IClientKernel::get()->GetMeChairID());
    EXPECT_FALSE(mine->getChildByTag(kelp::GamerNode::kWaiting)->isVisible()) << "no waiting sign on the player's seat";
    auto renderer = engine::Renderer::create(engine::RenderBackend::Headless);
    ASSERT_NE(renderer, nullptr);
    renderer->drawRunningScene();
    std::filesystem::create_directories(KELP_E2E_SHOTS_DIR);
    const std::string path = std::string(KELP_E2E_SHOTS_DIR) + "/table.png";
    ASSERT_TRUE(renderer->saveFrame(path));
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    const engine::Image& frame = renderer->frame();
    std::set<uint32_t> colours;
    for (int y = 0; y < 720; y += 40)
        for (int x = 0; x < 1280; x += 40) colours.insert(frame.pixelAt(x, y));
    EXPECT_GT(colours.size(), 50u) << "a sea with its fish, not an empty frame";
}

}  // namespace
