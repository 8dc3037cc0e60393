// The gold fountain: a gold a frame for 89 frames from its foot, each rising and falling under
// gravity, hanging still, then flying into the target; the fountain goes after its last gold.
#include "EffectsFixture.h"

#include "engine/scene/Sprite.h"
#include "game/effects/GoldFountain.h"

using effectstest::EffectsTest;

namespace {

class Fountain : public EffectsTest {};

TEST_F(Fountain, EightyNineGoldsRiseFallHangAndFlyIntoTheTarget) {
    engine::RefPtr<GoldFountain> fountain(GoldFountain::StartPlay({300, 250}, {300, 50}));
    ASSERT_EQ(fountain->getParent(), scene);
    EXPECT_EQ(fountain->getLocalZOrder(), GoldFountain::kZOrder);
    EXPECT_EQ(fountain->getPosition(), engine::Vec2(300, 250));
    EXPECT_EQ(fountain->getTarget(), engine::Vec2(0, -200));

    frames(1);
    ASSERT_EQ(fountain->getGoldsMade(), 1) << "the first frame makes a gold";
    engine::RefPtr<engine::Sprite> first(fountain->getGolds()[0].sprite);
    EXPECT_FLOAT_EQ(first->getScale(), 0.8f);
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u) << "it spins";
    const float life = fountain->getGolds()[0].life;
    EXPECT_GE(life, 1.5f - 0.025f);
    EXPECT_LT(life, 2.0f);

    // Up and back under gravity while its life is 1 s or more, then still.
    float highest = 0;
    while (fountain->getGolds()[0].life >= 1.0f) {
        frames(1);
        highest = std::max(highest, first->getPositionY());
    }
    EXPECT_GT(highest, 50.0f);
    const engine::Vec2 still = first->getPosition();
    seconds(0.45f);
    EXPECT_EQ(first->getPosition(), still) << "it hangs between life 1 and 0.5";

    frames(88);
    EXPECT_EQ(fountain->getGoldsMade(), 89);
    EXPECT_FALSE(fountain->isEmitting());
    frames(1);
    EXPECT_EQ(fountain->getGoldsMade(), 89) << "89 in all";
    EXPECT_EQ(first->getParent(), nullptr) << "the first has flown into the target";

    seconds(2.6f);
    EXPECT_EQ(fountain->getParent(), nullptr) << "gone after its last gold";
}

}  // namespace
