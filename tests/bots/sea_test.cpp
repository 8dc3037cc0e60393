// One bot's sea fed by hand: a bullet nets on the first fish it touches and names every fish
// under its net in id order, a group's members by their leader; catch records take what the
// table says died with them.
#include "tests/server/SeaTestSupport.h"
#include "tools/bots/BotFigures.h"
#include "tools/bots/BotSea.h"

#include <gtest/gtest.h>

#include <set>

namespace kelp::bots {
namespace {

using server::test::seaAssets;

class BotSeaTest : public ::testing::Test {
protected:
    BotSeaTest() {
        CMD_S_GAME_CONFIG config;
        for (int kind = 0; kind < kFishKinds; ++kind) {
            const FishBox box = seaAssets().boxes().Get(static_cast<uint32_t>(kind));
            config.fishBoxes[kind] = {box.width, box.height};
        }
        sea.hearConfig(config);
    }

    // A fish halfway along a big path (`along` units further), in a group or not.
    void spawn(uint32_t id, uint32_t kind, int32_t group = -1, float along = 0.0f) {
        CMD_S_CREATE_FISH s;
        s.dwFishID = id;
        s.dwFishKind = kind;
        s.nPathType = FISH_PATH_BIG;
        s.nGroupID = group;
        s.fTravelled = seaAssets().paths().GetPaths(FISH_PATH_BIG, 0).totalLength / 2 + along;
        sea.hearFish(s);
    }

    std::set<uint32_t> swimming() const {
        std::set<uint32_t> ids;
        for (uint32_t id : {10u, 11u, 21u, 22u, 23u, 30u, 40u, 41u, 42u, 43u})
            if (sea.fish(id)) ids.insert(id);
        return ids;
    }

    BotSea sea{seaAssets().paths()};
    std::vector<CMD_C_CATCH_FISH> nets;
};

TEST_F(BotSeaTest, ABulletNetsOnTheFirstFishItTouchesAndNamesTheFishUnderTheNetAGroupByItsLeader) {
    // Two fish and a group of three in one place, a fourth fish elsewhere.
    spawn(10, 0);
    spawn(11, 1);
    spawn(20, kGroupKindTriple, 5);
    for (uint32_t member : {21u, 22u, 23u}) spawn(member, 0, 5);
    spawn(30, 0, -1, 400.0f);
    sea.step(nets);
    ASSERT_TRUE(nets.empty());
    EXPECT_EQ(sea.leaderOf(22), 20u);

    // A bullet one frame short of the fish, flying straight at them (angle 0 is up the screen).
    const CFish* fish = sea.fish(10);
    sea.fire(1000001, 0.0f, fish->GetX(), fish->GetY() + 20.0f);
    sea.step(nets);
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_EQ(nets[0].dwBulletID, 1000001u);
    const uint32_t named[kCatchRequestFish] = {10, 11, 20, 20, 20};
    EXPECT_TRUE(std::equal(std::begin(named), std::end(named), std::begin(nets[0].dwFishIDs)));
    EXPECT_EQ(sea.bulletCount(), 0u) << "a netted bullet is gone";
}

TEST_F(BotSeaTest, ACatchTakesItsFishItsGroupTheFishItListsAndTheBombFishAllButTwoKinds) {
    spawn(10, 0);
    spawn(11, 1);
    spawn(20, kGroupKindTriple, 5);
    for (uint32_t member : {21u, 22u, 23u}) spawn(member, 0, 5);
    spawn(40, 31);  // the bomb fish
    spawn(41, 30);
    spawn(42, 32);
    spawn(43, 2);

    CMD_S_CATCH_FISH group;
    group.dwFishID = 20;  // the leader names its group
    sea.hearCatch(group);
    EXPECT_EQ(swimming(), (std::set<uint32_t>{10, 11, 40, 41, 42, 43}));

    CMD_S_CATCH_FISH listed;
    listed.nCaughtCount = 1;
    listed.dwCaughtIDs[0] = 10;
    sea.hearCatch(listed);
    EXPECT_EQ(swimming(), (std::set<uint32_t>{11, 40, 41, 42, 43}));

    CMD_S_CATCH_FISH bomb;
    bomb.dwFishID = 40;
    sea.hearCatch(bomb);
    EXPECT_EQ(swimming(), (std::set<uint32_t>{41, 42}));
}

TEST(EchoSpread, NearestRankPercentiles) {
    std::vector<float> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(static_cast<float>(i));
    const Spread s = spreadOf(hundred);
    EXPECT_EQ(s.count, 100u);
    EXPECT_EQ(s.p50, 50.0);
    EXPECT_EQ(s.p99, 99.0);
    EXPECT_EQ(s.max, 100.0);
    EXPECT_EQ(spreadOf(std::vector<float>{7.0f}).p99, 7.0);
    EXPECT_EQ(spreadOf(std::vector<float>{}).count, 0u);
}

}  // namespace
}  // namespace kelp::bots
