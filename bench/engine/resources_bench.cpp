// Load-time costs of the resource layer: reading a sprite-sheet property list, adding a sheet's
// frames to the cache, and decoding a PNG.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "engine/resources/Image.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace {

// Builds the property list of a sheet with `count` frames on a grid of 32 pixels, 32 to a row.
// Frame 33 lands at (32, 32); frame 999 at (224, 992), so 1 000 frames stay within a 1024 × 1024
// picture.
engine::ValueMap sheetWithFrames(int count) {
    engine::ValueMap frames;
    for (int i = 0; i < count; ++i) {
        const int x = (i % 32) * 32, y = (i / 32) * 32;
        frames["fish_" + std::to_string(i) + ".png"] = engine::ValueMap{
            {"frame", engine::Value("{{" + std::to_string(x) + "," + std::to_string(y) + "},{30,30}}")},
            {"offset", engine::Value("{0,0}")},
            {"rotated", engine::Value(i % 3 == 0)},
            {"sourceSize", engine::Value("{32,32}")}};
    }
    // The texture name must match the picture that BM_AddSpriteSheet writes beside the list.
    return {{"frames", engine::Value(frames)},
            {"metadata", engine::Value(engine::ValueMap{{"format", engine::Value(2)},
                                                        {"textureFileName", engine::Value("sheet.png")}})}};
}

engine::Image picture(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    // The cast keeps the low byte. i * 7 alone would repeat every 256 bytes; i / 1024 shifts the
    // pattern by one after each 1024 bytes, so byte 0 is 0 and byte 1024 is 1.
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 7 + i / 1024);
    return image;
}

void BM_ParseSpriteSheetPlist(benchmark::State& state) {
    // The text is written once, outside the loop, so only parsing is timed, together with making
    // and freeing the value it fills.
    const std::string text = engine::plist::write(engine::Value(sheetWithFrames(static_cast<int>(state.range(0)))));
    for (auto _ : state) {
        engine::Value value;
        benchmark::DoNotOptimize(engine::plist::parse(text, value));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSpriteSheetPlist)->Arg(100)->Arg(1000);

void BM_AddSpriteSheet(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "kelp-resources-bench";
    std::filesystem::create_directories(dir);
    // With the folder as search path, the short names "sheet.plist" and "sheet.png" are found
    // below.
    engine::FileUtils::getInstance()->setSearchPaths({dir.string()});
    engine::FileUtils::getInstance()->writeValueMapToFile(sheetWithFrames(static_cast<int>(state.range(0))),
                                                          (dir / "sheet.plist").string());
    engine::saveImageAsPng(picture(1024, 1024), (dir / "sheet.png").string());
    engine::TextureCache::getInstance()->addImage("sheet.png");  // measure the frames, not the decode

    for (auto _ : state) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        // Undoing the step is not timed, but it is needed: without the removal, later passes would
        // add frames that are already there.
        state.PauseTiming();
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("sheet.plist");
        // Autoreleased objects go here, off the clock, and do not pile up over the passes.
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
    // Both sizes use the same file names, so the caches are dropped at the end and the next run
    // cannot meet this run's sheet.
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::AutoreleasePool::current().clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AddSpriteSheet)->Arg(100)->Arg(1000);

void BM_DecodePng(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const auto path = std::filesystem::temp_directory_path() / "kelp-resources-bench.png";
    engine::saveImageAsPng(picture(side, side), path.string());
    std::vector<uint8_t> bytes;
    // The file is read into memory beforehand, which keeps disk access out of the decoding time.
    engine::FileUtils::readFileAtPath(path.string(), bytes);
    for (auto _ : state) {
        engine::Image image;
        benchmark::DoNotOptimize(engine::decodeImage(bytes.data(), bytes.size(), image));
    }
    // Items are pixels, 65 536 a pass at side 256 and 1 048 576 at side 1024, so the rates of the
    // two sizes can be compared directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * side * side);
    std::filesystem::remove(path);
}
BENCHMARK(BM_DecodePng)->Arg(256)->Arg(1024);

}  // namespace
