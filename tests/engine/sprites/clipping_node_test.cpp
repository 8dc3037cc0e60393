// Clipping nodes: the stencil follows the node on and off the screen (so its actions run), and a
// picture-shaped inverted clip cuts a hole in a dark layer, as the beginner guide draws it.
#include "engine/scene/ClippingNode.h"

#include "engine/actions/IntervalActions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace rendertest;

namespace {
class ClippingNodeTest : public RenderFixture {};
}  // namespace

TEST_F(ClippingNodeTest, StencilEntersLeavesAndMovesWithTheNode) {
    RefPtr<Sprite> stencil = Sprite::createWithTexture(addTexture(solidImage(40, 40, {255, 255, 255, 255}), "hole"));
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil.get());
    LayerColor* content = LayerColor::create(Color4B(255, 0, 0, 255), 400, 400);
    clip->addChild(content);
    scene->addChild(clip.get());
    EXPECT_TRUE(stencil->isRunning());

    stencil->setPosition(100, 100);
    stencil->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    director->tick(1.0f);
    EXPECT_PIXEL_NEAR(drawAndProbe(200, 100), 0xFF0000FF);
    EXPECT_PIXEL_NEAR(drawAndProbe(100, 100), 0x000000FF) << "the mask moved with the stencil";

    RefPtr<Sprite> other = Sprite::create();
    clip->setStencil(other.get());
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(other->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(other->isRunning());
}

TEST_F(ClippingNodeTest, InvertedPictureShapedClipCutsAHole) {
    // A round-ish picture: opaque inside a circle of radius 20, transparent in its corners.
    Image disc = solidImage(40, 40, {255, 255, 255, 255});
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x - 19.5f) * (x - 19.5f) + (y - 19.5f) * (y - 19.5f) > 400) disc.rgba[(y * 40 + x) * 4 + 3] = 0;
    Sprite* stencil = Sprite::createWithTexture(addTexture(disc, "disc"));
    stencil->setPosition(640, 360);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0);
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, 150)));
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    scene->addChild(clip);
    EXPECT_PIXEL_NEAR(drawAndProbe(640, 360), 0xFFFFFFFF) << "the hole";
    EXPECT_PIXEL_NEAR(drawAndProbe(622, 342), 0x696969FF) << "a transparent corner of the picture stays dark";
    EXPECT_PIXEL_NEAR(drawAndProbe(100, 100), 0x696969FF);
}
