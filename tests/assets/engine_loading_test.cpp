// The generated sheets read back through the engine's own sprite-frame cache, as the screens
// load them: every frame of every sheet (PNG and the JPEG background) by name, at its size.
#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "kelp/BuildSettings.h"
#include "tools/assetgen/Generator.h"

namespace {

TEST(EngineLoading, EveryGeneratedSheetLoadsWithAllItsFrames) {
    assetgen::GeneratorOptions o;
    o.manifestDir = std::string(kelp::build::kAuthoredAssetsDir) + "/art";
    o.fishKinds = std::string(kelp::build::kAuthoredAssetsDir) + "/fish_kinds.txt";
    assetgen::Manifest manifest;
    assetgen::FishCatalog catalog;
    std::string error;
    ASSERT_TRUE(assetgen::loadInputs(o, manifest, catalog, error)) << error;

    engine::FileUtils::getInstance()->setSearchPaths({kelp::build::kGeneratedAssetsDir, kelp::build::kAuthoredAssetsDir});
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const auto& sheet : manifest.sheets) {
        std::string plist = sheet.path + ".plist";
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist)) << plist;
        for (const auto& f : sheet.frames) {
            engine::SpriteFrame* frame = cache->getSpriteFrameByName(f.name);
            ASSERT_NE(frame, nullptr) << f.name << " of " << plist;
            EXPECT_EQ(frame->getOriginalSize(), engine::Size(float(f.width), float(f.height))) << f.name;
        }
        cache->removeSpriteFramesFromFile(plist);  // one sheet at a time, as the screens hold them
    }
    for (const auto& c : manifest.charMaps) {
        EXPECT_NE(engine::TextureCache::getInstance()->addImage(c.file), nullptr) << c.file;
    }
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
}

}  // namespace
