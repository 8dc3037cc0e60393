// Labels: character-map glyph cells and layout; system-font measuring, boxes, wrapping,
// alignment, outlines and Chinese text.
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"

#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace rendertest;

namespace {

class LabelTest : public RenderFixture {};

// The columns of an image that hold a visible pixel: first and last (−1 when none).
std::pair<int, int> inkColumns(const Image& image) {
    // Columns are scanned from left to right: the first hit sets first, and each later hit moves
    // last. Ink in columns 4, 5 and 9 gives {4, 9}, so gaps between glyphs do not matter.
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x) {
        for (int y = 0; y < image.height; ++y) {
            // Byte 3 of each pixel is its alpha. The threshold of 128 leaves out the faint edge
            // pixels of smoothed glyphs.
            if (image.rgba[(y * image.width + x) * 4 + 3] > 128) {
                if (first < 0) first = x;
                last = x;
                // One visible pixel is enough for a column, so the rest of it is skipped.
                break;
            }
        }
    }
    return {first, last};
}

}  // namespace

TEST_F(LabelTest, CharMapLaysOutFixedCellsFromTheFirstCharacter) {
    // "./0123456789" in cells of 18 × 24, six to a row (two rows), as "more_number.png" is cut.
    Texture2D* digits = addTexture(solidImage(108, 48, {255, 255, 255, 255}), "more_number");
    // A cell number is the character's code minus that of '.', the first character. '0' is 48 − 46
    // = 2, and with six cells to a row cell 2 starts at x = 2 × 18 = 36.
    CharMapLabel* label = CharMapLabel::create("0/1", digits, 18, 24, '.');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(54, 24));
    const auto& glyphs = label->getGlyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    struct Expected {
        Rect node, texture;
    } expected[] = {
        {Rect(0, 0, 18, 24), Rect(36, 0, 18, 24)},   // '0' is cell 2
        {Rect(18, 0, 18, 24), Rect(18, 0, 18, 24)},  // '/' is cell 1
        {Rect(36, 0, 18, 24), Rect(54, 0, 18, 24)},  // '1' is cell 3
    };
    // nodeRect is the place in the label and follows the order of the text; textureRect is the
    // place in the picture and follows the character.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].nodeRect, expected[i].node) << i;
        EXPECT_EQ(glyphs[i].textureRect, expected[i].texture) << i;
    }
    // '9' is 57 − 46 = 11. That is row 11 / 6 = 1 and column 11 % 6 = 5, so the cell starts at
    // (90, 24).
    label->setString("9");  // cell 11: second row, last column
    ASSERT_EQ(label->getGlyphs().size(), 1u);
    EXPECT_EQ(label->getGlyphs()[0].textureRect, Rect(90, 24, 18, 24));

    // A character without a cell leaves a gap but keeps its width.
    label->setString("1x1");
    EXPECT_EQ(label->getContentSize(), Size(54, 24));
    // 'x' would be cell 120 − 46 = 74, far past the 12 cells, so it gets no glyph. The second '1'
    // still starts at 2 × 18 = 36.
    ASSERT_EQ(label->getGlyphs().size(), 2u);
    EXPECT_EQ(label->getGlyphs()[1].nodeRect.origin, Vec2(36, 0));
}

TEST_F(LabelTest, CharMapDrawsItsCells) {
    // Cell 0 red, cell 1 green: "10" shows green then red.
    Image strip = solidImage(20, 10, {255, 0, 0, 255});
    // Turns the right half green by clearing the red byte and filling the green one; alpha stays
    // at 255 from the fill.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) strip.rgba[(y * 20 + x) * 4 + 0] = 0, strip.rgba[(y * 20 + x) * 4 + 1] = 255;
    CharMapLabel* label = CharMapLabel::create("10", addTexture(strip, "strip"), 10, 10, '0');
    label->setPosition(100, 100);
    // The 20 × 10 label becomes 80 × 40 and grows right and up from its position, covering x from
    // 100 to 180. The cells meet at 140, so the probes at 120 and 160 hit their centres.
    label->setScale(4);
    scene->addChild(label);
    EXPECT_PIXEL_NEAR(drawAndProbe(120, 120), 0x00FF00FF);
    EXPECT_PIXEL_NEAR(drawAndProbe(160, 120), 0xFF0000FF);
}

TEST_F(LabelTest, SystemFontMeasuresBoxesAndWraps) {
    Label* one = Label::create("8", "Droid Sans", 24);
    Label* three = Label::create("888", "Droid Sans", 24);
    // A width of 0 would make the ratio below meaningless, so the test stops here. Glyph sizes
    // depend on the font, hence bounds and not exact numbers in these checks.
    ASSERT_GT(one->getContentSize().width, 0);
    EXPECT_GT(three->getContentSize().width, 2.5f * one->getContentSize().width);
    EXPECT_NEAR(one->getContentSize().height, 24, 8) << "about the font size";
    EXPECT_GT(Label::create("8", "Droid Sans", 48)->getContentSize().height, 1.8f * one->getContentSize().height);

    // A box fixes the content size whatever the text; long text wraps inside it.
    Label* boxed = Label::create("one two three four five six", "Droid Sans", 20, Size(120, 200));
    EXPECT_EQ(boxed->getContentSize(), Size(120, 200));
    // Repeats the size and box of the label above, so that the line breaks can be read straight
    // from the renderer.
    TextStyle style;
    style.fontSize = 20;
    style.dimensions = Size(120, 200);
    std::vector<std::string> lines = TextRenderer::instance().layoutLines("one two three four five six", style);
    EXPECT_GT(lines.size(), 1u);
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ') << "breaks fall on spaces";
    }
    // Chinese has no spaces: it wraps between characters.
    std::vector<std::string> chinese = TextRenderer::instance().layoutLines("捕鱼达人捕鱼达人捕鱼达人", style);
    EXPECT_GT(chinese.size(), 1u);
    // A newline breaks the line by itself, however short the text is.
    EXPECT_EQ(TextRenderer::instance().layoutLines("a\nb", TextStyle()).size(), 2u);
}

TEST_F(LabelTest, ChineseTextRendersWithAlignmentInItsBox) {
    Label* chinese = Label::create("金币", "Droid Sans", 32);
    EXPECT_NE(inkColumns(chinese->getRenderedText().fill).first, -1) << "the font has Chinese glyphs";

    struct Case {
        TextHAlignment alignment;
        bool inkNearLeft, inkNearRight;
    } cases[] = {{TextHAlignment::Left, true, false}, {TextHAlignment::Center, false, false},
                 {TextHAlignment::Right, false, true}};
    // Two characters at size 32 are about 64 wide in a box of 300. Centred they start near 118 and
    // end near 182, far from both 10-pixel margins.
    for (const Case& c : cases) {
        Label* label = Label::create("金币", "Droid Sans", 32, Size(300, 60), c.alignment, TextVAlignment::Center);
        auto [first, last] = inkColumns(label->getRenderedText().fill);
        // Without this stop an empty picture would pass as left-aligned, since −1 is below 10.
        ASSERT_NE(first, -1);
        EXPECT_EQ(first < 10, c.inkNearLeft) << first;
        EXPECT_EQ(last > 290, c.inkNearRight) << last;
    }
}

TEST_F(LabelTest, OutlineKeepsItsColourWhileTheTextIsTinted) {
    Label* label = Label::create("HH", "Droid Sans", 40);
    Size plain = label->getContentSize();
    label->enableOutline(Color4B(0, 0, 255, 255), 3);
    // An outline of 3 adds 3 on every side, so width and height both grow by 6.
    EXPECT_EQ(label->getContentSize(), Size(plain.width + 6, plain.height + 6));
    // If the red tint were also multiplied into the blue outline, the outline would turn black and
    // the blue count below would stay at 0.
    label->setColor(Color3B(255, 0, 0));
    label->setPosition(640, 360);
    scene->addChild(label);
    renderer->drawScene(scene);
    int red = 0, blue = 0, other = 0;
    Size size = label->getContentSize();
    // Probes the label's whole box, which is centred on its position, one point per unit.
    for (float y = 360 - size.height / 2; y < 360 + size.height / 2; y += 1) {
        for (float x = 640 - size.width / 2; x < 640 + size.width / 2; x += 1) {
            uint32_t p = probe(*renderer, x, y);
            if (near(p, 0xFF0000FF, 10)) ++red;
            else if (near(p, 0x0000FFFF, 10)) ++blue;
            else if (!near(p, 0x000000FF, 10)) ++other;
        }
    }
    EXPECT_GT(red, 100) << "the glyphs take the label's colour";
    EXPECT_GT(blue, 100) << "the outline keeps its own";
    label->disableOutline();
    // The size must come back exactly, with no outline margin left behind.
    EXPECT_EQ(label->getContentSize(), plain);
}
