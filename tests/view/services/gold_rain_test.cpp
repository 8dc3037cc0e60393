// The gold rain: one gold a frame for 101 frames from above the top edge, each bouncing once at the
// bottom; the rain leaves 3 s after its last gold was made.
#include "tests/view/ViewTestSupport.h"

#include "engine/resources/SpriteFrameCache.h"
#include "game/effects/GoldFallen.h"

namespace viewtest {
namespace {

class GoldRainTest : public ViewFixture {};

TEST_F(GoldRainTest, A101GoldRainBouncesOnceAndLeaves) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("animations/gold2/gold2.plist");
    engine::RefPtr<GoldFallen> rain(GoldFallen::StartPlay());
    ASSERT_EQ(rain->getParent(), scene);
    EXPECT_EQ(rain->getLocalZOrder(), GoldFallen::kZOrder);
    EXPECT_EQ(effects("sounds/gold_down.wav"), 1);

    ticks(1);
    EXPECT_EQ(rain->getGoldsMade(), 1) << "the first frame makes a gold";
    EXPECT_NEAR(rain->getGolds()[0]->getPositionY(), 740 - kFrame * (200 + 3000 * kFrame), 0.01);
    // Golds fall past the bottom edge, come back up from it once, and then leave.
    bool bounced = false;
    for (int frame = 0; frame < 100; ++frame) {
        ticks(1);
        for (OneGold* gold : rain->getGolds()) bounced = bounced || gold->bounced;
    }
    EXPECT_TRUE(bounced);
    EXPECT_LT(rain->getGolds().size(), 101u) << "bounced golds leave";
    EXPECT_EQ(rain->getGoldsMade(), 101);
    EXPECT_FALSE(rain->isStopped());
    ticks(1);
    EXPECT_TRUE(rain->isStopped()) << "the 102nd frame stops it";
    EXPECT_EQ(rain->getGoldsMade(), 101);

    seconds(2.9f);
    EXPECT_EQ(rain->getParent(), scene);
    seconds(0.15f);
    EXPECT_EQ(rain->getParent(), nullptr) << "3 s after the rain stopped";
}

}  // namespace
}  // namespace viewtest
