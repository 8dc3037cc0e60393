// Sprites: what a missing frame does, trimmed and turned frames, flips and texture rectangles.
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace rendertest;

namespace {
class SpriteTest : public RenderFixture {};
}  // namespace

TEST_F(SpriteTest, MissingFrameLeavesAValidSpriteAndLogsOnce) {
    // Clears the names already logged, so that a message logged by an earlier test cannot swallow
    // the one counted here.
    resetLogOnceKeys();
    ScopedLogCapture log;
    Sprite* empty = Sprite::createWithSpriteFrameName("no_such_fish.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size());
    empty->setPosition(100, 100);
    scene->addChild(empty);

    Texture2D* texture = addTexture(solidImage(8, 8, {255, 0, 0, 255}), "sheet");
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8));
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "fish.png");
    Sprite* fish = Sprite::createWithSpriteFrameName("fish.png");
    fish->setSpriteFrame("no_such_fish.png");
    EXPECT_EQ(fish->getSpriteFrame(), frame) << "the sprite keeps showing what it showed";
    // setSpriteFrame also takes a name, so the cast selects the pointer overload. A null frame
    // leaves the current one in place.
    fish->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_TRUE(fish->isFrameDisplayed(frame));
    // The name was asked for twice, by the creation and by setSpriteFrame, but must be logged
    // once.
    EXPECT_EQ(log.count("no_such_fish.png"), 1);

    renderer->drawScene(scene);  // an empty sprite draws nothing and does not fail
    // Only the empty sprite was added to the scene; fish was not, so any quad counted here would
    // be an error.
    EXPECT_EQ(renderer->getLastFrameStats().quads, 0u);
}

TEST_F(SpriteTest, TrimmedFrameSitsWhereTheOriginalHadIt) {
    // A 20 × 10 picture trimmed out of a 40 × 40 original, moved 5 right and 5 up from the centre.
    Texture2D* texture = addTexture(solidImage(64, 64, {0, 255, 0, 255}), "sheet");
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(4, 4, 20, 10), false, Vec2(5, 5), Size(40, 40));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 40));
    // The centre of the original is (20, 20); the offset moves it to (25, 25), and half of 20 × 10
    // taken off gives the corner (15, 20).
    EXPECT_EQ(sprite->getPictureRectInNode(), Rect(15, 20, 20, 10));

    // With the anchor in the corner the node starts at (100, 100), so the picture covers x 115 to
    // 135 and y 120 to 130.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    EXPECT_PIXEL_NEAR(drawAndProbe(125, 125), 0x00FF00FF);
    EXPECT_PIXEL_NEAR(drawAndProbe(105, 105), 0x000000FF);
    // An offset applied downwards would put the picture at y 110 to 120 and colour this point.
    EXPECT_PIXEL_NEAR(drawAndProbe(125, 115), 0x000000FF);
}

TEST_F(SpriteTest, TurnedSheetFramesAndFlipsShowThePictureRightWayRound) {
    // The quadrant picture stored turned a quarter clockwise in a sheet: the frame must still
    // show red top-left, green top-right, blue bottom-left, white bottom-right.
    Image upright = quadrantImage(20, 10);
    Image stored;
    // Width and height change places, because a quarter turn makes the 20 × 10 picture 10 × 20.
    stored.width = 10;
    stored.height = 20;
    stored.rgba.resize(10 * 20 * 4);
    // The top-left pixel (0, 0) goes to (9, 0), the top-right corner, and the bottom-left (0, 9)
    // goes to (0, 0), which is a clockwise turn.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            // (x, y) of the upright picture lands at (9 − y, x) in the turned one.
            for (int c = 0; c < 4; ++c) stored.rgba[((x * 10) + (9 - y)) * 4 + c] = upright.rgba[(y * 20 + x) * 4 + c];
        }
    }
    Texture2D* sheet = addTexture(stored, "turned");
    // The rectangle gives the upright size, 20 × 10, although the area in the sheet is 10 × 20;
    // the true flag marks the turn.
    SpriteFrame* turnedFrame = SpriteFrame::create(sheet, Rect(0, 0, 20, 10), true, Vec2(), Size(20, 10));
    Texture2D* plain = addTexture(quadrantImage(20, 10), "plain");

    struct Case {
        const char* name;
        bool turned, flipX, flipY;
        // Three corners are enough: the four quadrants have different colours, so every flip or
        // turn changes at least one of them.
        uint32_t topLeft, topRight, bottomLeft;
    } cases[] = {
        {"upright", false, false, false, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF},
        {"turned in the sheet", true, false, false, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF},
        {"flipped x", false, true, false, 0x00FF00FF, 0xFF0000FF, 0xFFFFFFFF},
        {"flipped y", false, false, true, 0x0000FFFF, 0xFFFFFFFF, 0xFF0000FF},
        {"turned and flipped x", true, true, false, 0x00FF00FF, 0xFF0000FF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        // All the sprites stand at the same place, so the one before must go or it could be probed
        // instead.
        scene->removeAllChildren();
        Sprite* sprite = c.turned ? Sprite::createWithSpriteFrame(turnedFrame) : Sprite::createWithTexture(plain);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setScale(10);  // 200 × 100 around (400, 300)
        sprite->setPosition(400, 300);
        scene->addChild(sprite);
        // The quadrants are 100 × 50 on screen and y points up, so (350, 325) is the centre of the
        // top-left one.
        EXPECT_PIXEL_NEAR(drawAndProbe(350, 325), c.topLeft) << c.name;
        EXPECT_PIXEL_NEAR(drawAndProbe(450, 325), c.topRight) << c.name;
        EXPECT_PIXEL_NEAR(drawAndProbe(350, 275), c.bottomLeft) << c.name;
    }
}

TEST_F(SpriteTest, TextureRectangleShowsThatPartOnly) {
    // Texture rectangles count from the top-left of the picture, so (10, 0) selects the top-right
    // quadrant.
    Sprite* sprite = Sprite::createWithTexture(addTexture(quadrantImage(20, 20), "quad"), Rect(10, 0, 10, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    sprite->setScale(10);
    sprite->setPosition(300, 300);
    scene->addChild(sprite);
    // The sprite covers 250 to 350 both ways. With the whole picture squeezed in, this probe would
    // hit the blue bottom-left quadrant.
    EXPECT_PIXEL_NEAR(drawAndProbe(270, 270), 0x00FF00FF);  // the green top-right quadrant, all over
    EXPECT_PIXEL_NEAR(drawAndProbe(330, 330), 0x00FF00FF);
}
