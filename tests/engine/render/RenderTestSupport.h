// Helpers for the rendering and sprite tests: in-memory pictures, a headless renderer over a
// fresh Director, and probes of the frame at design coordinates.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/Image.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace rendertest {

struct Rgba {
    uint8_t r, g, b, a;
};

// A picture of one colour.
inline engine::Image solidImage(int width, int height, Rgba c) {
    engine::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
    return image;
}

// A picture in four quadrants: top-left red, top-right green, bottom-left blue, bottom-right
// white — enough to see flips and turns.
inline engine::Image quadrantImage(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool right = x >= width / 2, bottom = y >= height / 2;
            Rgba c = !bottom ? (right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255})
                             : (right ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255});
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return image;
}

inline engine::Texture2D* addTexture(engine::Image image, const std::string& key) {
    return engine::TextureCache::getInstance()->addImage(std::move(image), key);
}

// The frame's pixel under a design point (y up), as 0xRRGGBBAA.
inline uint32_t probe(engine::Renderer& renderer, float x, float y) {
    const engine::Image& frame = renderer.frame();
    engine::Vec2 pixel = renderer.designToWindow({x, y});
    return frame.pixelAt(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

// Whether two 0xRRGGBBAA colours differ by at most `tolerance` in every channel.
inline bool near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

#define EXPECT_PIXEL_NEAR(actual, expected) \
    EXPECT_PRED3(::rendertest::near, (actual), (expected), 2) << std::hex << "got 0x" << (actual)

// A fresh Director with a running scene and a headless renderer of the design size.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->tick(0);
        renderer = engine::Renderer::create(engine::RenderBackend::Headless);
        ASSERT_TRUE(renderer);
    }
    void TearDown() override {
        renderer.reset();
        director->reset();
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::current().clear();
    }
    // Draws the running scene and returns the pixel under a design point.
    uint32_t drawAndProbe(float x, float y) {
        renderer->drawScene(scene);
        return probe(*renderer, x, y);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

}  // namespace rendertest
