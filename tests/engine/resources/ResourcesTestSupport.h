// Fixture for the resource tests: a temporary resource folder on the search path, small PNG
// pictures written into it, and clean caches and autorelease pool around every test.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/Image.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "tests/support/TempDir.h"

namespace kelp_test {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setSearchPaths({dir.path()}); }
    void TearDown() override {
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::current().clear();
        engine::FileUtils::destroyInstance();
    }

    // A picture whose pixel (x, y) is (x, y, 7, 200) in RGBA, saved as a PNG below the folder.
    engine::Image makePicture(int width, int height) const {
        engine::Image image;
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 200});
            }
        }
        return image;
    }
    std::string writePng(const std::string& relative, int width, int height) const {
        const std::string path = dir.write(relative, "");
        EXPECT_TRUE(engine::saveImageAsPng(makePicture(width, height), path));
        return path;
    }
    void writePlist(const std::string& relative, const engine::ValueMap& root) const {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(root, dir.file(relative)));
    }

    testsupport::TempDir dir;
};

}  // namespace kelp_test
