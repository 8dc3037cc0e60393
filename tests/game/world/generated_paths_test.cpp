// The generated path files, read with the game's own loader.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"
#include "tests/game/world/WorldTestSupport.h"

namespace kelp {
namespace {

// The rim counts as on screen, so a path has to start and end strictly outside it.
bool OnScreen(const SPoint& p) { return p.x >= 0 && p.x <= 1280 && p.y >= 0 && p.y <= 720; }

// The path sets are loaded once and shared by the tests, which read them and change nothing. The
// load's log lines are kept beside them, since loading happens before the first test runs.
class GeneratedPaths : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        store = new CPathManager();
        store->SetFileSource(FolderFileSource(kelp::build::kGeneratedAssetsDir));
        test::CapturedLog log;
        store->InitialisePath("path/");
        // The capture ends with this function, so its lines are copied out for the test that
        // checks them.
        logLines = new std::vector<std::string>(log.lines);
    }
    static void TearDownTestSuite() {
        delete store;
        delete logLines;
    }
    static CPathManager* store;
    static std::vector<std::string>* logLines;
};
CPathManager* GeneratedPaths::store = nullptr;
std::vector<std::string>* GeneratedPaths::logLines = nullptr;

TEST_F(GeneratedPaths, EverySetIsFullAndLoadsWithoutComplaint) {
    // The streamed text is evaluated on failure alone, so front() is not called on an empty log.
    EXPECT_TRUE(logLines->empty()) << logLines->front();
    for (int type : {0, 1, 2, 3, 7, 11}) {
        ASSERT_EQ(store->Set(type).size(), static_cast<size_t>(CPathManager::NominalSize(type))) << type;
        for (const auto& path : store->Set(type)) EXPECT_GE(path->points.size(), 100u) << type;
    }
}

TEST_F(GeneratedPaths, PathsEnterCrossAndLeaveTheScreenWithinSaneBounds) {
    for (int type : {0, 1, 2, 3, 7}) {
        for (size_t i = 0; i < store->Set(type).size(); ++i) {
            const MovePoints& path = *store->Set(type)[i];
            EXPECT_FALSE(OnScreen(path.points.front().position)) << type << "/" << i;
            EXPECT_FALSE(OnScreen(path.points.back().position)) << type << "/" << i;
            bool crosses = false;
            for (const CMovePoint& p : path.points) {
                crosses = crosses || OnScreen(p.position);
                // Allows 700 units beyond the screen on each side: 1280 + 700 = 1980 and 720 + 700
                // = 1420.
                ASSERT_TRUE(p.position.x > -700 && p.position.x < 1980 && p.position.y > -700 && p.position.y < 1420)
                    << type << "/" << i;
            }
            EXPECT_TRUE(crosses) << type << "/" << i;
            EXPECT_GT(path.totalLength, 1000.0f) << type << "/" << i;
        }
    }
}

TEST_F(GeneratedPaths, StoredAnglesFollowTheCurve) {
    // angle = 90 − heading: the direction (sin angle, cos angle) points to the next point.
    for (int type : {0, 1, 2, 3, 7}) {
        for (const auto& path : store->Set(type)) {
            // Compares against the point three further on. Adding to i, not subtracting from the
            // unsigned size, keeps a path of fewer than three points from wrapping around.
            for (size_t i = 0; i + 3 < path->points.size(); i += 3) {
                const CMovePoint& a = path->points[i];
                const CMovePoint& b = path->points[i + 3];
                const double rad = a.angle * M_PI / 180;
                const double dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
                // Cosine between the stored direction and the step actually taken. An angle of 90
                // with a step of (5, 0) gives 1; the limit of 0.8 allows about 37 degrees. Two
                // equal points would give NaN, which fails the check as well.
                const double cosine = (std::sin(rad) * dx + std::cos(rad) * dy) / std::hypot(dx, dy);
                ASSERT_GT(cosine, 0.8) << type << " point " << i;
            }
        }
    }
}

TEST_F(GeneratedPaths, TheTrimmedHugeSetStartsEveryPathInsideTheInnerBox) {
    for (const auto& path : store->Set(FISH_PATH_HUGE_INSIDE)) {
        // Must be fatal, because front() on an empty path is undefined.
        ASSERT_FALSE(path->points.empty());
        const SPoint& p = path->points.front().position;
        EXPECT_TRUE(p.x >= 150 && p.x <= 900 && p.y >= 100 && p.y <= 600);
    }
}

}  // namespace
}  // namespace kelp
