// Pictures of the reward effects over a seated table, drawn headless: the big win's wheel, the
// level-up panel, the gold rain and the ice. Each is written to the effect-shots folder of the build tree for a
// person to look at, and must change the part of the frame where it stands.
#include "TableFixture.h"

#include "engine/render/Renderer.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/RewardLayers.h"

#include <filesystem>
#include <string>

using namespace kelp;

namespace {

class EffectPictures : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        renderer = engine::Renderer::create(engine::RenderBackend::Headless);
        ASSERT_NE(renderer, nullptr);
        std::filesystem::create_directories(KELP_EFFECT_SHOTS_DIR);
        sitAt(0, {roomtest::user(2002, "two", 0, 1, US_SIT)});
    }
    engine::Image frame() {
        renderer->drawRunningScene();
        return renderer->frame();
    }
    // Writes the picture and says how much of the box (design frame, y up) differs from `before`.
    double changedAndSaved(const engine::Image& before, const engine::Rect& box, const std::string& name) {
        renderer->drawRunningScene();
        EXPECT_TRUE(renderer->saveFrame(std::string(KELP_EFFECT_SHOTS_DIR) + "/" + name));
        const engine::Image& after = renderer->frame();
        int changed = 0, all = 0;
        for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); y += 4)
            for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); x += 4) {
                ++all;
                changed += before.pixelAt(x, 719 - y) != after.pixelAt(x, 719 - y);
            }
        return all ? static_cast<double>(changed) / all : 0;
    }
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(EffectPictures, TheBigWinTheLevelUpPanelTheGoldRainAndTheIce) {
    FishCoinLayer* rewards = scene()->getCoinLayer();
    const engine::Image quiet = frame();
    const SPoint cannon = scene()->getCannonLayer()->getCannonPos(0, false);
    rewards->onShowFishCoin(88000, {640.0f, 330.0f}, cannon, 120, false);
    tick(0.5f);
    EXPECT_GT(changedAndSaved(quiet, engine::Rect(560, 310, 160, 160), "big-win.png"), 0.5) << "the wheel";
    rewards->removeAllChildren();

    rewards->onShowLevelUp(12, 5000, 10);
    tick(0.6f);
    EXPECT_GT(changedAndSaved(quiet, engine::Rect(500, 280, 280, 160), "level-up.png"), 0.5) << "the panel";
    rewards->removeAllChildren();
    tick(0.9f);  // the rain the level-up started, well under way
    EXPECT_GT(changedAndSaved(quiet, engine::Rect(0, 0, 1280, 720), "gold-rain.png"), 0.05) << "the golds";
    tick(4.0f);

    scene()->getEffectLayer()->onShowIceAnim();
    tick(2.1f);
    EXPECT_GT(changedAndSaved(quiet, engine::Rect(340, 200, 600, 320), "ice.png"), 0.5) << "the ice";
}

}  // namespace
