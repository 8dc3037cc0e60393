// The fish world in the game reads its path files from the resource search paths and logs to the
// engine log.
#include "game/resources/WorldResources.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/world/WorldLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class WorldResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setSearchPaths({dir.file("missing"), dir.path()}); }
    void TearDown() override {
        kelp::SetWorldLogSink(nullptr);
        engine::FileUtils::destroyInstance();
    }
    void write(const std::string& relative, const std::string& text) { dir.write(relative, text); }
    testsupport::TempDir dir{"kelp-world"};
};

TEST_F(WorldResourcesTest, PathFilesComeFromTheSearchPathsAndBadTokensReachTheEngineLog) {
    write("path/small/0.dat", "head\n(1,2,90,0)\n(5,2,90,0)\n");
    write("path/small/1.dat", "head\n(0,0,90,0)\nnot-a-point\n(9,0,90,0)\n");

    kelp::useEngineForWorld();
    engine::ScopedLogCapture log;
    kelp::PathSet set;
    kelp::ReadPath("path/small/", 3, set, kelp::engineFileSource());

    ASSERT_EQ(set.size(), 2u);  // the third file is missing
    EXPECT_EQ(set[0]->points.size(), 2u);
    EXPECT_EQ(set[1]->points.size(), 2u);
    EXPECT_EQ(log.count("not-a-point"), 1);
}

}  // namespace
