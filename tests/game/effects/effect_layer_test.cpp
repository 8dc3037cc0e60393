// The effect layer: the boss warning (a blinking frame for 5 s, the boss's picture by its kind,
// the warning sound and the boss music) and the ice of a freeze; each ignores a second start
// while it runs.
#include "EffectsFixture.h"

#include "engine/scene/Sprite.h"

using namespace kelp;
using effectstest::EffectsTest;

namespace {

class EffectLayer : public EffectsTest {
protected:
    // The base set-up has to come first, since it makes the scene that the effect layer is added
    // to.
    void SetUp() override {
        EffectsTest::SetUp();
        effects = GameEffectLayerEx::create();
        scene->addChild(effects, 2);
    }
    // Counts stop calls whatever sound they end, so a test has to know which effects may have
    // stopped one by then.
    int stops() const { return audio->count("stopEffect"); }
    GameEffectLayerEx* effects = nullptr;
};

TEST_F(EffectLayer, TheWarningFrameHasAMirroredPictureInEachCorner) {
    engine::Node* frame = effects->warningFrame();
    EXPECT_FALSE(frame->isVisible());
    ASSERT_EQ(frame->getChildrenCount(), 4u);
    struct Corner {
        engine::Vec2 anchor, position;
        bool flipX, flipY;
    };
    // Each picture is anchored at the screen corner it stands in, so it lies wholly inward. With y
    // up the order is top left, top right, bottom left, bottom right; the right-hand ones are
    // flipped in x and the lower ones in y.
    const Corner corners[] = {{{0, 1}, {0, 720}, false, false},
                              {{1, 1}, {1280, 720}, true, false},
                              {{0, 0}, {0, 0}, false, true},
                              {{1, 0}, {1280, 0}, true, true}};
    for (int i = 0; i < 4; ++i) {
        engine::Node* corner = frame->getChildren()[i];
        EXPECT_TRUE(shows(corner, "ge_warning.png"));
        EXPECT_EQ(corner->getAnchorPoint(), corners[i].anchor) << i;
        EXPECT_EQ(corner->getPosition(), corners[i].position) << i;
        EXPECT_EQ(corner->isFlippedX(), corners[i].flipX) << i;
        EXPECT_EQ(corner->isFlippedY(), corners[i].flipY) << i;
    }
}

TEST_F(EffectLayer, ABossWarningBlinksForFiveSecondsAndASecondBossMeanwhileShowsNothingNew) {
    effects->onShowBossAnim(19);
    EXPECT_TRUE(effects->isBossShowing());
    EXPECT_TRUE(shows(effects->title(), "ge_boss_coming.png"));
    EXPECT_TRUE(effects->title()->isVisible());
    EXPECT_TRUE(effects->warningFrame()->isVisible());
    engine::Node* boss = effects->getChildByTag(GameEffectLayerEx::kBossPicture);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(shows(boss, "ge_boss_0.png")) << "kind 19 has no picture of its own";
    EXPECT_EQ(boss->getPosition(), engine::Vec2(490, 360));
    EXPECT_EQ(boss->getLocalZOrder(), 10);
    engine::Node* light = effects->getChildByTag(GameEffectLayerEx::kBossLight);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(shows(light, "icon_light.png"));
    EXPECT_FLOAT_EQ(light->getScale(), 2.0f);
    EXPECT_EQ(played("warning"), 1);
    EXPECT_EQ(audio->currentMusic(), "music/boss_come.wav");

    // Kind 20 has a picture of its own, ge_boss_2.png, so a second start that was let through
    // would show as a changed picture as well as a second count and sound.
    effects->onShowBossAnim(20);
    EXPECT_TRUE(shows(effects->getChildByTag(GameEffectLayerEx::kBossPicture), "ge_boss_0.png"));
    EXPECT_EQ(effects->bossWarnings(), 1);
    EXPECT_EQ(played("warning"), 1);

    seconds(0.5f);
    EXPECT_FALSE(effects->warningFrame()->isVisible()) << "the frame blinks every 0.5 s";
    seconds(0.5f);
    EXPECT_TRUE(effects->warningFrame()->isVisible());
    // This reaches 4.95 s, just short of the end, and the next 0.1 s crosses 5 s. The margins on
    // both sides keep the test clear of the exact frame in which the warning ends.
    seconds(3.95f);
    EXPECT_TRUE(effects->isBossShowing());
    EXPECT_EQ(stops(), 0);
    seconds(0.1f);
    EXPECT_FALSE(effects->isBossShowing());
    EXPECT_FALSE(effects->warningFrame()->isVisible());
    EXPECT_FALSE(effects->title()->isVisible());
    EXPECT_EQ(effects->getChildByTag(GameEffectLayerEx::kBossPicture), nullptr);
    EXPECT_EQ(effects->getChildByTag(GameEffectLayerEx::kBossLight), nullptr);
    EXPECT_EQ(stops(), 1) << "the warning sound stops";

    // The same kind that was ignored before is accepted once the first warning has ended, which
    // shows that the end really releases the layer.
    effects->onShowBossAnim(20);
    EXPECT_TRUE(shows(effects->getChildByTag(GameEffectLayerEx::kBossPicture), "ge_boss_2.png"));
}

TEST_F(EffectLayer, EachBossKindHasItsPicture) {
    // The picture numbers do not follow the kinds: 20 has picture 2 and 21 has picture 1. Kinds 19
    // and 24 lie just outside the run from 20 to 23 and fall back to picture 0.
    const std::pair<int, int> cases[] = {{20, 2}, {21, 1}, {22, 3}, {23, 4}, {35, 5}, {19, 0}, {24, 0}};
    for (const auto& [kind, picture] : cases)
        EXPECT_EQ(GameEffectLayerEx::getBossFileNamebyFishType(kind), "ge_boss_" + std::to_string(picture) + ".png")
            << kind;
}

TEST_F(EffectLayer, TheIceFadesInOverTwoSecondsStaysThreeAndFadesOutInOne) {
    // A warning is started first so that the ice has a sound to cut. The stop is counted at once,
    // because the warning's own end at 5 s adds another.
    effects->onShowBossAnim(20);
    effects->onShowIceAnim();
    engine::Sprite* ice = effects->ice();
    EXPECT_TRUE(shows(ice, "ge_ice.png"));
    EXPECT_TRUE(ice->isVisible());
    EXPECT_EQ(ice->getOpacity(), 0);
    EXPECT_FLOAT_EQ(ice->getScale(), 2.5f);
    EXPECT_EQ(ice->getPosition(), engine::Vec2(640, 360));
    EXPECT_EQ(stops(), 1) << "the ice cuts the warning short";
    EXPECT_EQ(played("frozen"), 1);

    // One frame past the 2 s fade-in. The second start is tried here, at full opacity, because an
    // accepted one would set the opacity back to 0 and break the checks that follow.
    seconds(2.025f);
    EXPECT_EQ(ice->getOpacity(), 255);
    effects->onShowIceAnim();
    EXPECT_EQ(effects->iceShows(), 1) << "ignored while the ice shows";
    EXPECT_EQ(played("frozen"), 1);
    seconds(2.95f);
    EXPECT_EQ(ice->getOpacity(), 255) << "for 3 s";
    // The time is now 5.95 s, so 0.05 s of the last second's fade is left and the opacity is about
    // 255 × 0.05, or 13. The whole show takes 2 + 3 + 1 = 6 s.
    seconds(0.975f);
    EXPECT_TRUE(effects->isIceShowing());
    EXPECT_LT(ice->getOpacity(), 20);
    seconds(0.1f);
    EXPECT_FALSE(effects->isIceShowing());
    EXPECT_FALSE(ice->isVisible());
    // The end puts opacity and scale back to their plain values although the sprite is hidden, so
    // each start has to set 0 and 2.5 again.
    EXPECT_EQ(ice->getOpacity(), 255);
    EXPECT_FLOAT_EQ(ice->getScale(), 1.0f);
    effects->onShowIceAnim();
    EXPECT_EQ(effects->iceShows(), 2);
}

}  // namespace
