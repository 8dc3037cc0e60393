// The frame-animation action: frame times at the 0.025 s tick, loops, the end frame, restoring
// the original frame, endless play, and targets that are not sprites.
#include "engine/actions/Animate.h"

#include "engine/actions/CompositeActions.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace rendertest;

namespace {

class AnimateTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Texture2D* texture = addTexture(solidImage(40, 10, {255, 255, 255, 255}), "frames");
        for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::createWithTexture(texture, Rect(i * 10.0f, 0, 10, 10)));
    }
    // Frames 0, 1, 2 at 0.05 s a unit, the middle one two units long.
    Animation* makeAnimation(unsigned loops) {
        Animation* animation = Animation::create();
        animation->addSpriteFrame(frames[0].get());
        animation->addSpriteFrame(frames[1].get(), 2);
        animation->addSpriteFrame(frames[2].get());
        animation->setDelayPerUnit(0.05f);
        animation->setLoops(loops);
        return animation;
    }
    int shownFrame(Sprite* sprite) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (sprite->getSpriteFrame() == frames[i]) return static_cast<int>(i);
        return -1;
    }

    std::vector<RefPtr<SpriteFrame>> frames;  // kept across the frames' pool drains
};

}  // namespace

TEST_F(AnimateTest, ShowsEachFrameForItsDelayUnitsAndEndsOnTheLast) {
    Sprite* sprite = Sprite::createWithSpriteFrame(frames[3].get());
    scene->addChild(sprite);
    Animate* animate = Animate::create(makeAnimation(2));
    EXPECT_NEAR(animate->getDuration(), 0.4f, 1e-6);
    sprite->runAction(animate);
    // Ticks of 0.025 s: frame 0 for 2 ticks, frame 1 for 4, frame 2 for 2; then the second loop.
    std::vector<int> seen;
    for (int i = 0; i < 16; ++i) {
        director->tick(0.025f);
        seen.push_back(shownFrame(sprite));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 1, 1, 2, 2, 0, 0, 1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shownFrame(sprite), 2);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameAndPlaysForeverWithoutLoops) {
    Sprite* sprite = Sprite::createWithSpriteFrame(frames[3].get());
    scene->addChild(sprite);
    Animation* restoring = makeAnimation(1);
    restoring->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(restoring));
    for (int i = 0; i < 3; ++i) director->tick(0.025f);
    EXPECT_EQ(shownFrame(sprite), 1);
    for (int i = 0; i < 5; ++i) director->tick(0.025f);
    EXPECT_EQ(shownFrame(sprite), 3) << "back to the frame it had";

    Sprite* looping = Sprite::create();
    scene->addChild(looping);
    looping->runAction(Animate::create(makeAnimation(0)));
    for (int i = 0; i < 8 * 10 + 1; ++i) director->tick(0.025f);  // ten loops and a tick
    EXPECT_EQ(shownFrame(looping), 0);
    EXPECT_EQ(looping->getNumberOfRunningActions(), 1u);
    looping->runAction(RepeatForever::create(Animate::create(makeAnimation(1))));
    EXPECT_EQ(looping->getNumberOfRunningActions(), 2u);

    EXPECT_EQ(Animate::create(nullptr), nullptr) << "a missing animation gives no action";
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(makeAnimation(1)));
    for (int i = 0; i < 10; ++i) director->tick(0.025f);  // nothing to show it on, nothing breaks
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}
