/*
 * Writes small pictures into a test directory and loads them through the shared TextureCache,
 * checking pixels, caching, removal and delayed delivery. A synchronous load returns its texture
 * at once. An asynchronous one goes through three steps: the request, the decode that
 * waitForPendingDecodes waits for, and processAsyncCompletions, which runs the callbacks on the
 * calling thread in a frame after the request. The tests wait for the decode first, so a callback
 * that has not run yet was held back by the frame rule and not by a slow decoder.
 */
#include "engine/resources/TextureCache.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <thread>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/resources/ResourcesTestSupport.h"

using engine::Texture2D;
using engine::TextureCache;
using namespace std::chrono_literals;

namespace {

class TextureCacheTest : public kelp_test::ResourcesTest {
protected:
    TextureCache& cache() { return *TextureCache::getInstance(); }
};

TEST_F(TextureCacheTest, DecodesPngPixelsExactly) {
    writePng("pictures/fish.png", 5, 3);
    Texture2D* texture = cache().addImage("pictures/fish.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 5);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getContentSize(), engine::Size(5, 3));
    EXPECT_EQ(texture->getImage().pixelAt(0, 0), 0x000007C8u);
    // pixelAt packs red into the top byte and alpha into the lowest, so at (4, 2) this reads red
    // 4, green 2, blue 7, alpha 200. With an alpha below 255, the exact match also shows that
    // loading does not premultiply the colours.
    EXPECT_EQ(texture->getImage().pixelAt(4, 2), 0x040207C8u);
    EXPECT_EQ(texture->getPath(), dir.file("pictures/fish.png"));

    engine::Image image;
    // The first four bytes match the PNG signature and the rest do not, so a look at the leading
    // bytes alone would take this for a picture.
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(engine::decodeImage(garbage, sizeof garbage, image));
    EXPECT_TRUE(image.empty());
}

TEST_F(TextureCacheTest, DecodesJpegPictures) {
    // The game's background is a JPEG; write a flat orange one and read it back.
    engine::Image flat = makePicture(16, 8);
    for (size_t i = 0; i < flat.rgba.size(); i += 4) {
        flat.rgba[i] = 250;
        flat.rgba[i + 1] = 120;
        flat.rgba[i + 2] = 10;
        flat.rgba[i + 3] = 255;
    }
    // The surface borrows flat's pixels instead of copying them, so flat must outlive it and
    // SDL_FreeSurface leaves them alone. The pitch is 16 pixels of 4 bytes, 64 bytes a row.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(flat.rgba.data(), 16, 8, 32, 16 * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SaveJPG(surface, dir.file("background.jpg").c_str(), 95), 0);
    SDL_FreeSurface(surface);

    Texture2D* texture = cache().addImage("background.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), engine::Size(16, 8));
    const uint32_t pixel = texture->getImage().pixelAt(8, 4);
    // JPEG is lossy, so each colour may be off by up to 6. It stores no alpha, so that byte must
    // come back as exactly 255.
    EXPECT_NEAR(static_cast<int>(pixel >> 24), 250, 6);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 120, 6);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 10, 6);
    EXPECT_EQ(pixel & 0xFF, 255u);
}

TEST_F(TextureCacheTest, CachesByPathAndRemovesWhatIsUnused) {
    writePng("a.png", 2, 2);
    writePng("b.png", 2, 2);
    Texture2D* a = cache().addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache().addImage("a.png"), a);
    EXPECT_EQ(cache().addImage(dir.file("a.png")), a);  // the same file by its full path
    EXPECT_EQ(cache().getTextureForKey("a.png"), a);
    Texture2D* b = cache().addImage("b.png");

    // The pool may still hold references to the loaded textures, which would make both look used.
    // Clearing it before inUse takes its own reference leaves b.png to the cache alone, so
    // removeUnusedTextures drops it while a.png stays.
    engine::AutoreleasePool::current().clear();
    engine::RefPtr<Texture2D> inUse(a);
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureForKey("a.png"), a);
    // Asked by key, because the pointer b must not be followed once its texture has been dropped.
    EXPECT_EQ(cache().getTextureForKey("b.png"), nullptr);
    (void)b;

    // Unlike removeUnusedTextures, this takes the entry out even while someone holds the texture.
    cache().removeTextureForKey("a.png");
    EXPECT_EQ(cache().getTextureCount(), 0u);
    EXPECT_EQ(inUse->getPixelsWide(), 2);  // still alive for its holder
}

TEST_F(TextureCacheTest, MissingOrUndecodableFilesGiveNullAndOneLogLine) {
    dir.write("text.png", "not a picture");
    for (const char* name : {"missing.png", "text.png"}) {
        // A new capture for each name keeps the counts apart; a shared one would hold two lines in
        // the second round.
        engine::ScopedLogCapture log;
        EXPECT_EQ(cache().addImage(name), nullptr) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
    }
}

TEST_F(TextureCacheTest, AsyncCompletionRunsOnTheMainThreadInALaterFrame) {
    writePng("async.png", 4, 4);
    uint64_t frame = 10;
    // The lambda refers to the local frame, so the cache sees the later ++frame. The request is
    // made in frame 10 and may be delivered from frame 11 on.
    cache().setFrameCounter([&] { return frame; });

    std::vector<std::pair<uint64_t, std::thread::id>> calls;
    Texture2D* delivered = nullptr;
    cache().processAsyncCompletions();  // this frame's delivery may come before or after the request
    cache().addImageAsync("async.png", [&](Texture2D* texture) {
        calls.emplace_back(frame, std::this_thread::get_id());
        delivered = texture;
    });
    ASSERT_TRUE(cache().waitForPendingDecodes(10s));
    cache().processAsyncCompletions();  // decoded, but still the frame of the request
    EXPECT_TRUE(calls.empty());

    ++frame;
    cache().processAsyncCompletions();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 11u);
    EXPECT_EQ(calls[0].second, std::this_thread::get_id());
    ASSERT_NE(delivered, nullptr);
    EXPECT_EQ(delivered->getPixelsWide(), 4);
    EXPECT_EQ(cache().getTextureForKey("async.png"), delivered);

    cache().processAsyncCompletions();
    EXPECT_EQ(calls.size(), 1u);  // delivered once
}

// With no counter to tell frames apart, the first processAsyncCompletions after the request holds
// the texture back and the second delivers it, even though the decode ended before both.
TEST_F(TextureCacheTest, WithoutAFrameCounterDeliveryWaitsForTheSecondCall) {
    writePng("async.png", 1, 1);
    int calls = 0;
    cache().addImageAsync("async.png", [&](Texture2D* texture) { calls += texture != nullptr; });
    ASSERT_TRUE(cache().waitForPendingDecodes(10s));
    cache().processAsyncCompletions();
    EXPECT_EQ(calls, 0);
    cache().processAsyncCompletions();
    EXPECT_EQ(calls, 1);
}

TEST_F(TextureCacheTest, AsyncRequestsCompleteInOrderWithNullForFailures) {
    writePng("cached.png", 1, 1);
    writePng("fresh.png", 3, 1);
    Texture2D* cached = cache().addImage("cached.png");
    uint64_t frame = 0;
    cache().setFrameCounter([&] { return frame; });

    std::vector<std::string> order;
    // Builds a callback that adds its name, followed by :null when the load failed. The name is
    // captured by value because record's parameter is gone by the time the callback runs.
    auto record = [&](const char* name) {
        return [&order, name](Texture2D* texture) { order.push_back(std::string(name) + (texture ? "" : ":null")); };
    };
    Texture2D* twice = nullptr;
    cache().addImageAsync("fresh.png", record("fresh"));
    cache().addImageAsync("missing.png", record("missing"));
    // This picture is in the cache already, yet its callback must wait for the next frame and for
    // its turn behind fresh and missing.
    cache().addImageAsync("cached.png", [&](Texture2D* texture) {
        order.push_back(texture == cached ? "cached" : "cached:wrong");
    });
    // A second request for the same path gets its own callback, with the same texture as the
    // first.
    cache().addImageAsync("fresh.png", [&](Texture2D* texture) { twice = texture; });
    ASSERT_TRUE(cache().waitForPendingDecodes(10s));

    // The capture starts after the decodes have ended, so the one line about missing.png has to
    // come from processAsyncCompletions.
    engine::ScopedLogCapture log;
    cache().processAsyncCompletions();
    EXPECT_TRUE(order.empty());
    ++frame;
    cache().processAsyncCompletions();
    EXPECT_EQ(order, (std::vector<std::string>{"fresh", "missing:null", "cached"}));
    EXPECT_EQ(twice, cache().getTextureForKey("fresh.png"));
    EXPECT_EQ(log.count("missing.png"), 1);
}

TEST_F(TextureCacheTest, UnboundCallbacksAreDroppedButTheTextureStillArrives) {
    writePng("later.png", 2, 1);
    bool called = false;
    cache().addImageAsync("later.png", [&](Texture2D*) { called = true; });
    cache().unbindAllImageAsync();
    ASSERT_TRUE(cache().waitForPendingDecodes(10s));
    // Two calls are needed because this test sets no frame counter, so the first one would deliver
    // nothing even with the callback still bound.
    cache().processAsyncCompletions();
    cache().processAsyncCompletions();
    EXPECT_FALSE(called);
    EXPECT_NE(cache().getTextureForKey("later.png"), nullptr);
}

}  // namespace

// The game asks for textures from inside a frame (a timer, a touch, a network answer).
TEST_F(TextureCacheTest, TheDirectorDeliversAsyncLoadsInTheNextFrame) {
    writePng("frame.png", 2, 2);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->tick(0.025f);

    int calls = 0;
    // With a delay of 0 the timer fires in the next tick, so the request is made in the middle of
    // a frame. Waiting for the decode right there makes the texture ready before that frame ends.
    // A failed ASSERT_TRUE leaves just this lambda, not the test.
    scene->scheduleOnce([&](float) {
        cache().addImageAsync("frame.png", [&](Texture2D* texture) { calls += texture != nullptr; });
        ASSERT_TRUE(cache().waitForPendingDecodes(10s));
    }, 0.0f, "load");
    director->tick(0.025f);
    EXPECT_EQ(calls, 0);  // decoded already, but this is the frame of the request
    director->tick(0.025f);
    EXPECT_EQ(calls, 1);
    director->tick(0.025f);
    EXPECT_EQ(calls, 1);
    director->reset();
}
