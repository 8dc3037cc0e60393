// A frame of 2 000 sprites from one sheet at 1280 × 720: the traversal and batching half alone,
// the pixel filling half alone, and whole frames through the headless back end, the SDL offscreen
// (software) path and, when a display is reachable, the SDL window path. Frames per second are
// reported as the "fps" counter.
#include <benchmark/benchmark.h>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

constexpr int kSprites = 2000;
constexpr int kCell = 48;  // frames of 48 × 48 in an 8 × 8 sheet: a school of small fish

// A sheet of round pictures with soft edges: opaque centres, transparent corners, blended rims.
Texture2D* makeSheet() {
    // The sheet is 384 × 384 pixels, 8 × 8 cells, and starts fully transparent; the loop then
    // writes all four bytes of every pixel.
    Image sheet;
    sheet.width = sheet.height = kCell * 8;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            // Cells are numbered row by row from 0 to 63; pixel (100, 50) lies in column 2 of row
            // 1, so in cell 10.
            int cell = (y / kCell) * 8 + x / kCell;
            // The half pixel measures from pixel centres, so a cell runs evenly from -23.5 to 23.5
            // and the circle sits in its middle.
            float dx = (x % kCell) - kCell / 2 + 0.5f, dy = (y % kCell) - kCell / 2 + 0.5f;
            // How far the pixel lies inside a circle of radius 24: positive within it, negative in
            // the corners.
            float edge = kCell / 2 - std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &sheet.rgba[(static_cast<std::size_t>(y) * sheet.width + x) * 4];
            // The largest values still fit a byte: red 40 + 63 * 3 = 229, green 120 + 47 * 2 =
            // 214, and blue falls no lower than 200 - 94 = 106.
            p[0] = static_cast<uint8_t>(40 + cell * 3);
            p[1] = static_cast<uint8_t>(120 + (x % kCell) * 2);
            p[2] = static_cast<uint8_t>(200 - (y % kCell) * 2);
            // The rim is two pixels wide: an edge of 1 gives alpha 127. Both ends are cut off
            // before the cast, since a negative or too large float has no defined value as a byte.
            p[3] = static_cast<uint8_t>(edge <= 0 ? 0 : edge >= 2 ? 255 : edge * 127);
        }
    }
    return TextureCache::getInstance()->addImage(std::move(sheet), "bench-sheet");
}

// The scene: 2 000 sprites at fixed pseudo-random places, one in five turned, some tinted.
Scene* makeScene() {
    // Starts from a reset Director, so nothing of the benchmark before takes part in this scene.
    Director::getInstance()->reset();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->tick(0);
    Texture2D* sheet = makeSheet();
    // Every call starts from the same seed, so the benchmarks here measure the same picture. The
    // places hang on the sequence of draws: one more or one fewer call to next() moves all the
    // sprites after it.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps, so they are dropped before the
        // remainder is taken; unsigned overflow in the line above simply wraps.
        return (seed >> 8) % range;
    };
    for (int i = 0; i < kSprites; ++i) {
        int cell = static_cast<int>(next(64));
        // Cell 13 is column 5 of row 1, so its rectangle starts at (240, 48).
        Rect rect(static_cast<float>((cell % 8) * kCell), static_cast<float>((cell / 8) * kCell), kCell, kCell);
        Sprite* sprite = Sprite::createWithTexture(sheet, rect);
        sprite->setPosition(static_cast<float>(next(1280)), static_cast<float>(next(720)));
        // The three conditions overlap: 400 sprites are turned, 286 tinted and 182 made
        // translucent, and a multiple of 385 is all three at once.
        if (i % 5 == 0) sprite->setRotation(static_cast<float>(next(360)));
        if (i % 7 == 0) sprite->setColor(Color3B(255, 200, 200));
        if (i % 11 == 0) sprite->setOpacity(180);
        scene->addChild(sprite);
    }
    return scene;
}

// One iteration is one frame, so the iteration count as a rate is frames per second. Call it after
// the timing loop, when the count is complete.
void reportFps(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TraverseAndBatch(benchmark::State& state) {
    Scene* scene = makeScene();
    SceneCollector collector;
    DrawList list;
    for (auto _ : state) {
        collector.collect(scene, list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    // Taken after the loop, so it describes the last pass.
    state.counters["batches"] = static_cast<double>(list.stats().batches);
    reportFps(state);
    Director::getInstance()->reset();
}
BENCHMARK(BM_TraverseAndBatch)->Unit(benchmark::kMillisecond);

void BM_FillPixels(benchmark::State& state) {
    Scene* scene = makeScene();
    SceneCollector collector;
    DrawList list;
    // Collected once, ahead of the loop, so the timing holds the rasteriser's work alone.
    collector.collect(scene, list);
    SoftwareRasterizer rasterizer;
    Image frame;
    frame.width = 1280;
    frame.height = 720;
    for (auto _ : state) {
        rasterizer.render(list, frame, Size(1280, 720), Color4B::BLACK);
        benchmark::DoNotOptimize(frame.rgba.data());
    }
    reportFps(state);
    Director::getInstance()->reset();
}
BENCHMARK(BM_FillPixels)->Unit(benchmark::kMillisecond);

// Shared body of the whole-frame benchmarks: collecting, drawing and presenting are all inside the
// timed loop, while making the renderer and the scene is not.
void runFrames(benchmark::State& state, RenderBackend backend, SdlSurface surface, bool gpu = true) {
    RendererOptions options;
    options.surface = surface;
    options.gpuDrawing = gpu;
    std::unique_ptr<Renderer> renderer = Renderer::create(backend, options);
    // Leaves before the scene is made, so there is nothing to tear down on this path.
    if (!renderer) {
        state.SkipWithError("this back end cannot start here");
        return;
    }
    Scene* scene = makeScene();
    for (auto _ : state) {
        renderer->drawScene(scene);
        if (backend == RenderBackend::Headless) benchmark::DoNotOptimize(renderer->frame().rgba.data());
        renderer->present();
    }
    // The label is read from the renderer, so it has to be set before the renderer is let go
    // below.
    state.SetLabel(renderer->backendName());
    reportFps(state);
    // The renderer goes first, before the Director that holds the scene it drew is reset.
    renderer.reset();
    Director::getInstance()->reset();
}

void BM_HeadlessFrame(benchmark::State& state) { runFrames(state, RenderBackend::Headless, SdlSurface::Auto); }
// Wall-clock time, so that waiting and work on other threads count too; the fps rate is then taken
// over the same clock.
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlOffscreenFrame(benchmark::State& state) { runFrames(state, RenderBackend::Sdl, SdlSurface::Offscreen); }
BENCHMARK(BM_SdlOffscreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 1: GPU drawing, 0: the software rasteriser into the window.
void BM_SdlWindowFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    // An unset and an empty variable both count as no display, and the run is skipped before a
    // window is tried.
    if (!display || !*display) {
        state.SkipWithError("no display (run under xvfb-run for the window path)");
        return;
    }
    runFrames(state, RenderBackend::Sdl, SdlSurface::Window, state.range(0) != 0);
}
BENCHMARK(BM_SdlWindowFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
