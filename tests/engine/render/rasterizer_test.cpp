// The software rasteriser on hand-made draw lists: blending and tint arithmetic, exact coverage
// (no gaps or double cover on shared edges), stretching, and the clip masks.
#include "engine/render/SoftwareRasterizer.h"

#include "engine/render/DrawList.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace engine;
using rendertest::Rgba;

namespace {

DrawVertex vertex(float x, float y, float u, float v, Color4B c = Color4B::WHITE) { return {{x, y}, {u, v}, c}; }

// A node-free quad over the design rectangle r showing the whole of a w × h texture.
void addRect(DrawList& list, Texture2D* texture, const Rect& r, Color4B color = Color4B::WHITE,
             BlendMode blend = BlendMode::Alpha) {
    float w = texture ? texture->getContentSize().width : 0, h = texture ? texture->getContentSize().height : 0;
    DrawVertex quad[4] = {vertex(r.getMinX(), r.getMinY(), 0, h, color), vertex(r.getMaxX(), r.getMinY(), w, h, color),
                          vertex(r.getMaxX(), r.getMaxY(), w, 0, color), vertex(r.getMinX(), r.getMaxY(), 0, 0, color)};
    list.addQuad(texture, quad, blend);
}

Image render(const DrawList& list, int width = 100, int height = 100, Size design = {100, 100},
             Color4B clear = Color4B::BLACK) {
    Image image;
    image.width = width;
    image.height = height;
    SoftwareRasterizer().render(list, image, design, clear);
    return image;
}

class RasterizerTest : public ::testing::Test {
protected:
    void TearDown() override {
        TextureCache::destroyInstance();
        AutoreleasePool::current().clear();
    }
};

}  // namespace

TEST_F(RasterizerTest, BlendsAndTintsAsStraightAlpha) {
    struct Case {
        Rgba texel;
        Color4B tint;
        BlendMode blend;
        uint32_t expected;  // over an opaque white frame
    } cases[] = {
        {{255, 0, 0, 255}, Color4B::WHITE, BlendMode::Alpha, 0xFF0000FF},
        {{255, 0, 0, 128}, Color4B::WHITE, BlendMode::Alpha, 0xFF7F7FFF},
        {{255, 255, 255, 255}, Color4B(255, 0, 0, 128), BlendMode::Alpha, 0xFF7F7FFF},  // tint and opacity
        {{200, 100, 50, 255}, Color4B(128, 128, 128, 255), BlendMode::Alpha, 0x643219FF},
        {{0, 0, 0, 0}, Color4B::WHITE, BlendMode::Alpha, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        DrawList list;
        Texture2D* texture = Texture2D::createWithImage(rendertest::solidImage(4, 4, c.texel));
        addRect(list, texture, Rect(10, 10, 20, 20), c.tint, c.blend);
        Image image = render(list, 100, 100, {100, 100}, Color4B::WHITE);
        EXPECT_PIXEL_NEAR(image.pixelAt(20, 80), c.expected);
        EXPECT_EQ(image.pixelAt(50, 50), 0xFFFFFFFFu);
    }
    // Additive light brightens a dark frame by colour × alpha.
    DrawList list;
    addRect(list, Texture2D::createWithImage(rendertest::solidImage(2, 2, {100, 50, 0, 255})), Rect(0, 0, 100, 100),
            Color4B(255, 255, 255, 128), BlendMode::Additive);
    Image image = render(list, 10, 10, {100, 100}, Color4B(20, 20, 20, 255));
    EXPECT_PIXEL_NEAR(image.pixelAt(5, 5), 0x462D14FF);
}

TEST_F(RasterizerTest, CoversEachPixelOnceWhereTrianglesMeet) {
    // A half-transparent quad turned 30°, drawn whole and as two triangles: any pixel blended
    // twice along the shared diagonal would come out brighter than the rest, a gap would show black.
    Vec2 corners[4] = {{-30, -20}, {30, -20}, {30, 20}, {-30, 20}};
    DrawVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = corners[i].rotatedAround(Vec2(), degreesToRadians(30)) + Vec2(50, 50);
        quad[i] = vertex(p.x, p.y, 0, 0, Color4B(255, 255, 255, 128));
    }
    DrawList whole;
    whole.addQuad(nullptr, quad, BlendMode::Alpha);
    DrawList halves;
    DrawVertex triangles[6] = {quad[0], quad[1], quad[2], quad[2], quad[3], quad[0]};
    halves.addTriangles(nullptr, triangles, 6, BlendMode::Alpha);
    Image a = render(whole), b = render(halves);
    EXPECT_EQ(a.rgba, b.rgba);
    std::set<uint32_t> colours;
    int covered = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            uint32_t p = b.pixelAt(x, y);
            colours.insert(p);
            if (p != 0x000000FFu) ++covered;
        }
    }
    EXPECT_EQ(colours.size(), 2u) << "background and one blended colour";
    EXPECT_NEAR(covered, 60 * 40, 60) << "the area of the quad";

    // The diagonal of an upright square split into two triangles runs through pixel centres:
    // each of those pixels must go to exactly one triangle.
    DrawVertex square[6] = {vertex(10, 10, 0, 0), vertex(50, 10, 0, 0), vertex(50, 50, 0, 0),
                            vertex(50, 50, 0, 0), vertex(10, 50, 0, 0), vertex(10, 10, 0, 0)};
    for (DrawVertex& corner : square) corner.color = Color4B(255, 255, 255, 128);
    DrawList split;
    split.addTriangles(nullptr, square, 6, BlendMode::Alpha);
    Image splitImage = render(split);
    int grey = 0, other = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            uint32_t p = splitImage.pixelAt(x, y);
            if (p == 0x808080FFu) ++grey;
            else if (p != 0x000000FFu) ++other;
        }
    }
    EXPECT_EQ(grey, 40 * 40);
    EXPECT_EQ(other, 0);

    // Two quads side by side share an edge on a pixel boundary: no gap, no overlap.
    DrawList pair;
    addRect(pair, nullptr, Rect(10, 10, 20, 20), Color4B(255, 255, 255, 128));
    addRect(pair, nullptr, Rect(30, 10, 20, 20), Color4B(255, 255, 255, 128));
    Image joined = render(pair);
    for (int x = 10; x < 50; ++x) EXPECT_PIXEL_NEAR(joined.pixelAt(x, 80), 0x808080FF);
    EXPECT_EQ(joined.pixelAt(9, 80), 0x000000FFu);
    EXPECT_EQ(joined.pixelAt(50, 80), 0x000000FFu);
}

TEST_F(RasterizerTest, StretchesTheDesignAreaExactlyOntoTheFrame) {
    // 1280 × 720 onto 1920 × 1080 and onto 640 × 480 (the aspect ratio is not kept).
    struct Case {
        int width, height;
        int expectedColumns, expectedRows;
    } cases[] = {{1920, 1080, 150, 150}, {640, 480, 50, 66}};
    for (const Case& c : cases) {
        DrawList list;
        addRect(list, nullptr, Rect(100, 100, 100, 100));
        Image image = render(list, c.width, c.height, {1280, 720});
        int columns = 0, rows = 0;
        for (int x = 0; x < c.width; ++x) columns += image.pixelAt(x, c.height - 1 - c.height * 150 / 720) == 0xFFFFFFFFu;
        for (int y = 0; y < c.height; ++y) rows += image.pixelAt(c.width * 150 / 1280, y) == 0xFFFFFFFFu;
        EXPECT_NEAR(columns, c.expectedColumns, 1) << c.width;
        EXPECT_NEAR(rows, c.expectedRows, 1) << c.width;
    }
}

TEST_F(RasterizerTest, FarOffAndInfiniteCornersAreClippedNotOverflowed) {
    // White rectangles over a black 100 × 100 frame: one reaching far beyond the right edge
    // (upright), the same turned a little, and one with an infinite corner (drawn nowhere).
    const float far = 3e9f, inf = INFINITY;
    DrawList list;
    addRect(list, nullptr, Rect(10, 10, far, 10));
    DrawVertex turned[4] = {vertex(10, 40, 0, 0), vertex(far, 40.5f, 0, 0), vertex(far, 50.5f, 0, 0), vertex(10, 50, 0, 0)};
    list.addQuad(nullptr, turned, BlendMode::Alpha);
    addRect(list, nullptr, Rect(-inf, 70, inf, 10));
    Image image = render(list);
    // Rows are counted from the top: design y 10 … 20 is rows 80 … 89.
    EXPECT_EQ(image.pixelAt(99, 85), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixelAt(10, 85), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixelAt(9, 85), 0x000000FFu);
    EXPECT_EQ(image.pixelAt(99, 55), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixelAt(50, 25), 0x000000FFu);
}

TEST_F(RasterizerTest, ClipsToTheStencilInvertedAndNested) {
    Texture2D* halfClear = rendertest::addTexture([] {
        // Left half opaque, right half transparent.
        Image image = rendertest::solidImage(10, 10, {255, 255, 255, 255});
        for (int y = 0; y < 10; ++y)
            for (int x = 5; x < 10; ++x) image.rgba[(y * 10 + x) * 4 + 3] = 0;
        return image;
    }(), "half-clear");
    struct Case {
        const char* name;
        bool inverted;
        float threshold;
        bool insideLeft, insideRight, outside;  // is the red content visible there?
    } cases[] = {
        {"whole quad", false, 1.0f, true, true, false},
        {"opaque texels only", false, 0.0f, true, false, false},
        {"inverted", true, 1.0f, false, false, true},
        {"inverted shape", true, 0.0f, false, true, true},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.beginStencil(c.inverted, c.threshold);
        addRect(list, halfClear, Rect(20, 20, 40, 40));
        list.beginClippedContent();
        addRect(list, nullptr, Rect(0, 0, 100, 100), Color4B(255, 0, 0, 255));
        list.endClip();
        addRect(list, nullptr, Rect(90, 90, 10, 10), Color4B(0, 0, 255, 255));  // after the clip: unmasked
        Image image = render(list);
        auto red = [&](int x, int designY) { return image.pixelAt(x, 99 - designY) == 0xFF0000FFu; };
        EXPECT_EQ(red(30, 40), c.insideLeft) << c.name;
        EXPECT_EQ(red(50, 40), c.insideRight) << c.name;
        EXPECT_EQ(red(5, 5), c.outside) << c.name;
        EXPECT_EQ(image.pixelAt(95, 4), 0x0000FFFFu) << c.name << ": the stencil itself never shows";
    }

    // A clip inside a clip shows only where both stencils cover.
    DrawList nested;
    nested.beginStencil(false, 1);
    addRect(nested, nullptr, Rect(0, 0, 60, 100));
    nested.beginClippedContent();
    nested.beginStencil(false, 1);
    addRect(nested, nullptr, Rect(40, 0, 60, 100));
    nested.beginClippedContent();
    addRect(nested, nullptr, Rect(0, 0, 100, 100), Color4B(0, 255, 0, 255));
    nested.endClip();
    nested.endClip();
    Image image = render(nested);
    EXPECT_EQ(image.pixelAt(30, 50), 0x000000FFu);
    EXPECT_EQ(image.pixelAt(50, 50), 0x00FF00FFu);
    EXPECT_EQ(image.pixelAt(70, 50), 0x000000FFu);
}
