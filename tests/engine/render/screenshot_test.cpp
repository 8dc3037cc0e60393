// A fixed scene drawn headless and checked at probe pixels: a colour layer, a tinted
// half-transparent sprite, a turned sprite, an outlined Chinese label and a clipped node; and the
// same scene through the SDL back end's offscreen path.
#include "engine/render/Renderer.h"

#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace engine;
using namespace rendertest;

namespace {

// buildScene() fills the fixture's scene and checkProbes() reads back a finished frame, so a test
// builds, draws and then checks, in that order. The probe positions and colours are worked out
// from the numbers in buildScene(); a change to one needs a change to the other.
class ScreenshotTest : public RenderFixture {
protected:
    // Without the clip, the SDL window back end can draw the scene on the GPU; a clipped frame
    // falls back to the CPU there.
    void buildScene(bool withClip = true) {
        scene->addChild(LayerColor::create(Color4B(0, 0, 80, 255)));

        Texture2D* white = addTexture(solidImage(100, 100, {255, 255, 255, 255}), "white");
        // The sprite is 100 points wide and centred on its position, so it covers 150 to 250 on
        // both axes. The probe at (260, 200) lies just outside.
        Sprite* tinted = Sprite::createWithTexture(white);
        tinted->setPosition(200, 200);
        tinted->setColor(Color3B(255, 0, 0));
        // Opacity 128 of 255 gives red 255 × 128/255 = 128 (0x80), and leaves 80 × 127/255 ≈ 40
        // (0x28) of the blue below. That is the 0x800028FF probed at (200, 200).
        tinted->setOpacity(128);
        scene->addChild(tinted);

        Sprite* turned = Sprite::createWithTexture(addTexture(quadrantImage(100, 100), "quadrants"));
        turned->setPosition(500, 200);
        turned->setRotation(90);  // clockwise: the top-left quadrant ends top-right
        scene->addChild(turned);

        label = Label::create("中文", "Droid Sans", 48);
        label->enableOutline(Color4B(255, 0, 0, 255), 2);
        label->setPosition(800, 200);
        scene->addChild(label);

        if (!withClip) return;
        Sprite* stencil = Sprite::createWithTexture(white);
        // On screen the stencil covers 975 to 1025 by 175 to 225.
        stencil->setScale(0.5f);  // 50 × 50 around the clipping node's origin
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setPosition(1000, 200);
        LayerColor* yellow = LayerColor::create(Color4B(255, 255, 0, 255), 200, 200);
        // Moves the layer's lower left corner so that it spans 900 to 1100 by 100 to 300, well
        // beyond the stencil. Probes such as (920, 120) therefore show background only if clipping
        // works.
        yellow->setPosition(-100, -100);
        clip->addChild(yellow);
        scene->addChild(clip);
    }

    // Pixels of the frame inside a design rectangle that satisfy `test`.
    template <typename Test>
    int countPixels(Renderer& r, const Rect& box, Test test) {
        int count = 0;
        // The half-point offset samples pixel centres, which keeps a probe from falling on the
        // border between two pixels. The test's result is added as 0 or 1.
        for (float y = box.getMinY() + 0.5f; y < box.getMaxY(); y += 1)
            for (float x = box.getMinX() + 0.5f; x < box.getMaxX(); x += 1) count += test(probe(r, x, y));
        return count;
    }

    void checkProbes(Renderer& r) {
        // Colours are written as 0xRRGGBBAA: 0x50 is the 80 of the blue layer, 0xFF its full
        // alpha.
        const uint32_t background = 0x000050FF;
        EXPECT_PIXEL_NEAR(probe(r, 20, 20), background);
        EXPECT_PIXEL_NEAR(probe(r, 200, 200), 0x800028FF);  // red at half opacity over the blue
        EXPECT_PIXEL_NEAR(probe(r, 260, 200), background);
        // Design y grows upwards, so y = 225 is the upper half of the sprite centred at (500, 200)
        // and y = 175 the lower half.
        EXPECT_PIXEL_NEAR(probe(r, 525, 225), 0xFF0000FF);  // top-left red, turned to the top-right
        EXPECT_PIXEL_NEAR(probe(r, 525, 175), 0x00FF00FF);  // top-right green, now bottom-right
        EXPECT_PIXEL_NEAR(probe(r, 475, 175), 0xFFFFFFFF);
        EXPECT_PIXEL_NEAR(probe(r, 475, 225), 0x0000FFFF);
        EXPECT_PIXEL_NEAR(probe(r, 1000, 200), 0xFFFF00FF);  // inside the stencil
        EXPECT_PIXEL_NEAR(probe(r, 1020, 220), 0xFFFF00FF);
        EXPECT_PIXEL_NEAR(probe(r, 1030, 230), background);  // on the yellow layer, outside the stencil
        EXPECT_PIXEL_NEAR(probe(r, 920, 120), background);

        // The label has to exist by now, so buildScene() must have run. Its box is centred on the
        // position given there, (800, 200).
        Size size = label->getContentSize();
        Rect box(800 - size.width / 2, 200 - size.height / 2, size.width, size.height);
        // Glyph shapes are checked by lower bounds on nearly pure white and red pixels, not by
        // single probes, which would depend on the exact strokes of the font.
        int white = countPixels(r, box, [](uint32_t p) { return near(p, 0xFFFFFFFF, 8); });
        int red = countPixels(r, box, [](uint32_t p) { return near(p, 0xFF0000FF, 8); });
        EXPECT_GT(white, 150) << "the glyphs";
        EXPECT_GT(red, 100) << "the outline";
    }

    // Set by buildScene() and null before it; a second buildScene() points it at the newer label.
    Label* label = nullptr;
};

}  // namespace

TEST_F(ScreenshotTest, HeadlessFrameShowsTheSceneAndSavesAsPng) {
    buildScene();
    renderer->drawScene(scene);
    checkProbes(*renderer);
    EXPECT_EQ(renderer->getLastFrameStats().clips, 1u);

    char path[] = "/tmp/kelp-frame-XXXXXX.png";
    // mkstemps creates the file and replaces the six X in place, which is why path is a writable
    // array. The 4 is the length of ".png", the suffix it must keep. The descriptor is closed at
    // once because saveFrame() takes the name.
    int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(renderer->saveFrame(path));
    std::FILE* file = std::fopen(path, "rb");
    ASSERT_TRUE(file);
    std::vector<uint8_t> bytes;
    // c is an int so that the byte 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    std::remove(path);
    Image decoded;
    ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), decoded));
    EXPECT_EQ(decoded.width, 1280);
    // PNG is lossless, so the decoded bytes must match exactly, without a tolerance.
    EXPECT_EQ(decoded.rgba, renderer->frame().rgba);
}

TEST_F(ScreenshotTest, SdlOffscreenPathDrawsTheSameFrame) {
    RendererOptions options;
    options.surface = SdlSurface::Offscreen;
    std::unique_ptr<Renderer> sdl = Renderer::create(RenderBackend::Sdl, options);
    ASSERT_TRUE(sdl) << "SDL's offscreen video driver should always start";
    EXPECT_STREQ(sdl->backendName(), "sdl-offscreen");
    buildScene();
    sdl->drawScene(scene);
    sdl->present();
    checkProbes(*sdl);
    renderer->drawScene(scene);
    EXPECT_EQ(sdl->frame().rgba, renderer->frame().rgba);
}

TEST_F(ScreenshotTest, FrameKeepsItsPicturesAfterTheNodesGo) {
    // The headless back end rasterises later than it collects: the textures of a frame must stay
    // alive when the nodes (and with them the last references) are gone by then.
    Image red = solidImage(10, 10, {255, 0, 0, 255});
    // No local pointer is kept to the texture, so that removing the sprite and clearing the pool
    // below can drop the last outside references.
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(red));
    sprite->setPosition(640, 360);
    scene->addChild(sprite);
    renderer->drawRunningScene();
    sprite->removeFromParent();
    AutoreleasePool::current().clear();
    EXPECT_PIXEL_NEAR(probe(*renderer, 640, 360), 0xFF0000FF);
}

TEST_F(ScreenshotTest, MapsWindowPixelsToDesignPoints) {
    renderer->setFrameSize(1920, 1080);
    // The scale is 1920 / 1280 = 1.5 and y is flipped: pixel (960, 270) becomes (960 / 1.5, 720 −
    // 270 / 1.5) = (640, 540).
    struct Case {
        Vec2 pixel, design;
    } cases[] = {{{0, 0}, {0, 720}}, {{1920, 1080}, {1280, 0}}, {{960, 270}, {640, 540}}};
    for (const Case& c : cases) {
        EXPECT_TRUE(renderer->windowToDesign(c.pixel).fuzzyEquals(c.design, 1e-3f));
        EXPECT_TRUE(renderer->designToWindow(c.design).fuzzyEquals(c.pixel, 1e-3f));
    }
    renderer->drawScene(scene);
    EXPECT_EQ(renderer->frame().width, 1920);
    EXPECT_EQ(renderer->frame().height, 1080);
}

TEST_F(ScreenshotTest, BatchesConsecutivePicturesOfOneSheet) {
    Texture2D* sheet = addTexture(solidImage(64, 64, {255, 255, 255, 255}), "sheet");
    Texture2D* other = addTexture(solidImage(8, 8, {255, 255, 255, 255}), "other");
    // The sprites overlap at one spot, so drawing order matters: the last "sheet" sprite cannot
    // join the first three without passing below "other".
    for (Texture2D* texture : {sheet, sheet, sheet, other, sheet}) {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 8, 8));
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
    }
    renderer->drawScene(scene);
    EXPECT_EQ(renderer->getLastFrameStats().quads, 5u);
    EXPECT_EQ(renderer->getLastFrameStats().batches, 3u) << "sheet ×3, other, sheet";
}

TEST_F(ScreenshotTest, SdlWindowPathDrawsTheSceneOnTheGpu) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to try the window path)";
    RendererOptions options;
    options.surface = SdlSurface::Window;
    std::unique_ptr<Renderer> window = Renderer::create(RenderBackend::Sdl, options);
    ASSERT_TRUE(window);
    auto* sdl = static_cast<SdlRenderer*>(window.get());
    buildScene(false);
    sdl->drawScene(scene);
    if (!sdl->lastFrameOnGpu()) GTEST_SKIP() << "no accelerated SDL renderer here";
    // The pixels are read before present(), since SDL leaves the back buffer undefined after
    // presenting.
    Image drawn = sdl->readWindowPixels();
    ASSERT_FALSE(drawn.empty());
    const Image& software = sdl->frame();
    // Counts pixels, not channels: the break stops at the first channel that is off by more than
    // 8, and alpha is left out. Fewer than one pixel in a hundred may differ, which is 9216 for a
    // 1280 × 720 picture.
    int differing = 0;
    for (std::size_t i = 0; i < drawn.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(drawn.rgba[i + c] - software.rgba[i + c]) > 8) {
                ++differing;
                break;
            }
        }
    }
    // Edges and the anti-aliased glyphs may round differently; the pictures must agree.
    EXPECT_LT(differing, static_cast<int>(drawn.rgba.size() / 4 / 100));
    sdl->present();
    // A clipped frame goes through the CPU.
    buildScene(true);
    // The scene now holds both sets of nodes. The second opaque colour layer hides the first set,
    // so the half-transparent red still blends over plain blue and the probes hold.
    sdl->drawScene(scene);
    EXPECT_FALSE(sdl->lastFrameOnGpu());
    checkProbes(*sdl);
}
