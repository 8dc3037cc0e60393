// Nine-slice sprites: corners keep their size, edges and centre stretch, small sizes shrink the
// corners, and the drawn picture has its corners where they belong.
#include "engine/scene/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace rendertest;

namespace {

class Scale9SpriteTest : public RenderFixture {
protected:
    // A 30 × 30 picture: a red 10-pixel frame around a green centre.
    SpriteFrame* framedPicture() {
        Image image = solidImage(30, 30, {255, 0, 0, 255});
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x) image.rgba[(y * 30 + x) * 4] = 0, image.rgba[(y * 30 + x) * 4 + 1] = 255;
        return SpriteFrame::createWithTexture(addTexture(image, "framed"), Rect(0, 0, 30, 30));
    }
};

}  // namespace

TEST_F(Scale9SpriteTest, SlicesKeepCornersAndStretchTheRest) {
    // The daily-task background: 215 × 280 with the centre from (0, 40), 215 × 80.
    Texture2D* texture = addTexture(solidImage(215, 160, {255, 255, 255, 255}), "task");
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 215, 160)), Rect(0, 40, 215, 80));
    EXPECT_EQ(sprite->getContentSize(), Size(215, 160));
    sprite->setPreferredSize(Size(215, 280));
    std::vector<Scale9Sprite::Slice> slices = sprite->slices();
    ASSERT_EQ(slices.size(), 3u) << "no left or right column: the centre spans the width";
    EXPECT_EQ(slices[0].nodeRect, Rect(0, 0, 215, 40));      // bottom cap
    EXPECT_EQ(slices[0].pictureRect, Rect(0, 120, 215, 40));
    EXPECT_EQ(slices[1].nodeRect, Rect(0, 40, 215, 200));    // stretched middle
    EXPECT_EQ(slices[1].pictureRect, Rect(0, 40, 215, 80));
    EXPECT_EQ(slices[2].nodeRect, Rect(0, 240, 215, 40));    // top cap
    EXPECT_EQ(slices[2].pictureRect, Rect(0, 0, 215, 40));

    // Smaller than the caps together: the caps shrink in proportion, the centre vanishes.
    sprite->setPreferredSize(Size(215, 40));
    slices = sprite->slices();
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0].nodeRect, Rect(0, 0, 215, 20));
    EXPECT_EQ(slices[1].nodeRect, Rect(0, 20, 215, 20));

    // No insets: the middle third.
    Scale9Sprite* thirds = Scale9Sprite::createWithSpriteFrame(framedPicture());
    EXPECT_EQ(thirds->slices().size(), 9u);
    EXPECT_EQ(thirds->slices()[4].pictureRect, Rect(10, 10, 10, 10));
}

TEST_F(Scale9SpriteTest, DrawsCornersUnstretched) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(framedPicture(), Rect(10, 10, 10, 10));
    sprite->setPreferredSize(Size(300, 100));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    EXPECT_PIXEL_NEAR(drawAndProbe(105, 105), 0xFF0000FF);  // corner
    EXPECT_PIXEL_NEAR(drawAndProbe(115, 115), 0x00FF00FF);  // just past the 10-unit corner: centre
    EXPECT_PIXEL_NEAR(drawAndProbe(395, 195), 0xFF0000FF);
    EXPECT_PIXEL_NEAR(drawAndProbe(385, 185), 0x00FF00FF);
    EXPECT_PIXEL_NEAR(drawAndProbe(250, 105), 0xFF0000FF);  // bottom edge keeps its height
    EXPECT_PIXEL_NEAR(drawAndProbe(250, 150), 0x00FF00FF);

    ScopedLogCapture log;
    Scale9Sprite* missing = Scale9Sprite::createWithSpriteFrameName("missing_bg.png", Rect(1, 1, 1, 1));
    ASSERT_NE(missing, nullptr) << "an empty node, not null";
    EXPECT_TRUE(missing->slices().empty());
}
