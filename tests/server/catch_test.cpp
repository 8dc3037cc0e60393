// Catches at a fishing table stepped by hand: a catch needs the sender's own bullet, once, and
// fish the table's own sea has near that bullet; a taken fish pays its multiple times the
// bullet's and leaves the sea; a group is named by its leader and dies whole; the electric fish,
// the ring fish and the bomb fish take what the game shows dying with them; and over many
// catches the table pays back its return rate.
#include "TableRig.h"

#include <algorithm>
#include <set>

namespace kelp::server::test {
namespace {

// Every fish named and near is taken.
game::TableSettings sureCatches(float tolerance = 120.0f) {
    game::TableSettings settings = TableRig::quietTable();
    settings.economy.returnRate = 1e9;
    settings.economy.netTolerance = tolerance;
    return settings;
}

int multipleOf(uint16_t kind) { return seaAssets().kinds().multiple(kind); }

TEST(Catches, OnlyTheSendersOwnFlyingBulletCatchesAndOnlyOnce) {
    TableRig rig(sureCatches(), 10);
    rig.seat(0, 1000);
    rig.seat(1, 1000);
    const std::vector<uint32_t> fish = rig.place({1, 1});

    rig.fireAt(1, 2000001, fish[0]);
    rig.catchWith(0, 2000001, {fish[0]});  // Bob's bullet
    rig.catchWith(0, 1000009, {fish[0]});  // never fired
    EXPECT_NE(rig.sea().find(fish[0]), nullptr);

    rig.fireAt(0, 1000001, fish[0]);
    rig.catchWith(0, 1000001, {fish[0]});
    rig.catchWith(0, 1000001, {fish[1]});  // the same bullet again
    rig.endTurn();
    const auto caught = rig.received<CMD_S_CATCH_FISH>(1);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].dwChairID, 0u);
    EXPECT_EQ(caught[0].dwFishID, fish[0]);
    EXPECT_EQ(caught[0].lCoinsWon, multipleOf(1) * 10);
    EXPECT_EQ(caught[0].lCoins, 1000 - 10 + multipleOf(1) * 10);
    EXPECT_EQ(rig.storedGold(0), caught[0].lCoins);
    EXPECT_EQ(rig.sea().find(fish[0]), nullptr);
    EXPECT_NE(rig.sea().find(fish[1]), nullptr);
    EXPECT_EQ(rig.table().bulletsFlying(1), 1u) << "Bob's bullet is still his";
    EXPECT_EQ(rig.logLines.size(), 2u) << "another's bullet, a bullet not flying";
}

TEST(Catches, FishTheSeaDoesNotHaveOrThatAreFarFromTheBulletAreNotTaken) {
    TableRig rig(sureCatches(), 10);
    rig.seat(0, 1000);
    const std::vector<uint32_t> near = rig.place({2, 2});
    const uint32_t far = rig.place({2}, 0, 0.0f, -400.0f)[0];
    ASSERT_GT(std::hypot(rig.sea().find(far)->GetX() - rig.sea().find(near[0])->GetX(),
                         rig.sea().find(far)->GetY() - rig.sea().find(near[0])->GetY()),
              300.0f);

    rig.fireAt(0, 1000001, near[0]);
    rig.catchWith(0, 1000001, {near[0]});
    rig.fireAt(0, 1000002, near[1]);
    // A fish caught a moment ago, one that never swam, one far away, and one under the net.
    rig.catchWith(0, 1000002, {near[0], 777777, far, near[1]});
    rig.endTurn();
    std::vector<uint32_t> taken;
    for (const auto& c : rig.received<CMD_S_CATCH_FISH>(0)) taken.push_back(c.dwFishID);
    EXPECT_EQ(taken, (std::vector<uint32_t>{near[0], near[1]}));
    EXPECT_NE(rig.sea().find(far), nullptr);
    EXPECT_EQ(rig.logLines.size(), 2u) << "a dead fish, a far fish";
}

// The shooter's screen may be a frame ahead of the table's: a fish that shows up on screen at the
// start of its path counts there a moment before the table lets it go (a wave's fish before the
// table's next step, a fish at the end of its start delay), never while it is held back for longer
// than the shooter's clock can differ.
TEST(Catches, AFishAboutToShowUpCountsWhereItsPathStarts) {
    struct Case {
        float delayFramesLeft;  // when the catch comes; 0: a fish without delay, not stepped yet
        bool taken;
    };
    for (const Case c : {Case{0, true}, Case{2, true}, Case{40, false}}) {
        TableRig rig(sureCatches(), 10);
        rig.seat(0, 1000);
        const game::WorldPoint pivot = game::cannonPivot(1, 0);
        const float angle = std::atan2(640.0f - pivot.x, -(360.0f - pivot.y));
        const game::WorldPoint muzzle = game::cannonMuzzle(1, 0, angle);
        rig.fire(0, 1000001, angle);
        for (int i = 0; i < static_cast<int>(std::hypot(640.0f - muzzle.x, 360.0f - muzzle.y) / 25.0f); ++i)
            rig.table().step();

        // The bullet is in the middle of the screen, where the new fish's path starts.
        std::vector<game::FishSpawn> spawns = {TableRig::spawnOf(2, -1)};
        spawns[0].fDelay = c.delayFramesLeft > 0 ? 10.0f : 0.0f;  // 1200 travel units
        rig.sea().launch(spawns);
        CFish* fish = rig.sea().find(spawns[0].dwFishID);
        ASSERT_NE(fish, nullptr);
        const SPoint start = fish->GetPath().points.front().position;
        fish->SetOffest({640.0f - start.x, 360.0f - start.y});
        if (c.delayFramesLeft > 0) fish->SetTravelled(1200.0f - 2.5f * c.delayFramesLeft);
        rig.catchWith(0, 1000001, {spawns[0].dwFishID});
        rig.endTurn();
        EXPECT_EQ(rig.received<CMD_S_CATCH_FISH>(0).size(), c.taken ? 1u : 0u) << c.delayFramesLeft << " frames left";
    }
}

TEST(Catches, ARequestNamesAtMostTenFishAndTheEleventhCannotFollow) {
    TableRig rig(sureCatches(), 1);
    rig.seat(0, 1000);
    const std::vector<uint32_t> school = rig.place(std::vector<uint16_t>(11, 0), 0, 4.0f);
    rig.fireAt(0, 1000001, school[5]);
    rig.catchWith(0, 1000001, std::vector<uint32_t>(school.begin(), school.begin() + 10));
    rig.catchWith(0, 1000001, {school[10]});
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_CATCH_FISH>(0).size(), 10u);
    EXPECT_NE(rig.sea().find(school[10]), nullptr);
}

TEST(Catches, AGroupIsNamedByItsLeaderAndDiesWhole) {
    TableRig rig(sureCatches(), 10);
    rig.seat(0, 1000);
    rig.seat(1, 1000);
    // A mark of three and its members: the leader id is the mark's.
    const std::vector<uint32_t> triple = rig.place({1, 1, 1}, 27, 10.0f);
    const uint32_t leader = triple[0];
    rig.fireAt(0, 1000001, triple[2]);
    rig.catchWith(0, 1000001, {leader, leader, leader});  // three members under the net
    const std::vector<uint32_t> quad = rig.place({0, 0, 0, 0}, 28, 10.0f, 200.0f);
    rig.fireAt(1, 2000001, quad[3]);
    rig.catchWith(1, 2000001, {quad[3]});  // a member named by its own id stands for its group
    rig.endTurn();

    const auto caught = rig.received<CMD_S_CATCH_FISH>(1);
    ASSERT_EQ(caught.size(), 2u);
    EXPECT_EQ(caught[0].dwFishID, leader);
    EXPECT_EQ(caught[0].lCoinsWon, (multipleOf(27) + 3 * multipleOf(1)) * 10);
    EXPECT_EQ(caught[1].dwFishID, quad[0]);
    EXPECT_EQ(caught[1].wSecondChair, 0);
    for (uint32_t id : triple) EXPECT_EQ(rig.sea().find(id), nullptr);
    for (uint32_t id : quad) EXPECT_EQ(rig.sea().find(id), nullptr);
    EXPECT_EQ(rig.sea().fishCount(), 0u);
}

TEST(Catches, TheElectricAndTheRingFishTakeTheOrdinaryFishAroundThem) {
    TableRig rig(sureCatches(), 10);
    rig.seat(0, 1000);
    // The electric fish (a group of one behind the orb mark) amid two small fish and a big one.
    const std::vector<uint32_t> orb = rig.place({12}, 36);
    const std::vector<uint32_t> around = rig.place({0, 3, 24}, 0, 40.0f, 40.0f);
    const uint32_t distant = rig.place({0}, 0, 0.0f, 400.0f)[0];
    rig.fireAt(0, 1000001, orb[1]);
    rig.catchWith(0, 1000001, {orb[0]});
    rig.endTurn();
    auto caught = rig.received<CMD_S_CATCH_FISH>(0);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].dwFishID, orb[0]);
    ASSERT_EQ(caught[0].nCaughtCount, 3);
    EXPECT_EQ(caught[0].dwCaughtIDs[0], orb[1]) << "the lightning starts at the electric fish";
    EXPECT_EQ(std::set<uint32_t>(caught[0].dwCaughtIDs + 1, caught[0].dwCaughtIDs + 3),
              (std::set<uint32_t>{around[0], around[1]}));
    EXPECT_EQ(caught[0].lCoinsWon, (multipleOf(36) + multipleOf(12) + multipleOf(0) + multipleOf(3)) * 10);
    EXPECT_NE(rig.sea().find(around[2]), nullptr) << "big fish stand the lightning";
    EXPECT_NE(rig.sea().find(distant), nullptr);

    const uint32_t ring = rig.place({38})[0];
    const std::vector<uint32_t> school = rig.place({1, 2}, 0, 30.0f, 30.0f);
    const std::vector<uint32_t> group = rig.place({0}, 36, 0.0f, 60.0f);
    rig.fireAt(0, 1000002, ring);
    rig.catchWith(0, 1000002, {ring});
    rig.endTurn();
    caught = rig.received<CMD_S_CATCH_FISH>(0);
    ASSERT_EQ(caught.size(), 2u);
    EXPECT_EQ(caught[1].dwFishID, ring);
    EXPECT_EQ(std::set<uint32_t>(caught[1].dwCaughtIDs, caught[1].dwCaughtIDs + caught[1].nCaughtCount),
              (std::set<uint32_t>{school[0], school[1]}));
    EXPECT_NE(rig.sea().find(group[1]), nullptr) << "a group's fish dies only with its group";
}

TEST(Catches, TheBombFishClearsEveryFishButTheMapAndTheCardFish) {
    TableRig rig(sureCatches(5000.0f), 10);
    rig.seat(0, 100000);
    const std::vector<uint32_t> fish = rig.place({31, 30, 32, 0, 5, 12});
    const std::vector<uint32_t> group = rig.place({1, 1, 1}, 27, 10.0f, 400.0f);
    rig.fireAt(0, 1000001, fish[0]);
    rig.catchWith(0, 1000001, {fish[0], fish[3]});
    rig.endTurn();
    const auto caught = rig.received<CMD_S_CATCH_FISH>(0);
    ASSERT_EQ(caught.size(), 1u) << "the small fish went with the bomb fish";
    EXPECT_EQ(caught[0].dwFishID, fish[0]);
    EXPECT_EQ(caught[0].lCoinsWon, (multipleOf(31) + multipleOf(0) + multipleOf(5) + multipleOf(12) + 3 * multipleOf(1)) * 10);
    EXPECT_EQ(rig.sea().fishCount(), 2u);
    EXPECT_NE(rig.sea().find(fish[1]), nullptr);
    EXPECT_NE(rig.sea().find(fish[2]), nullptr);
}

TEST(Catches, ATakenFishDropsAnItemForItsCatcherWhereItDies) {
    game::TableSettings settings = sureCatches(5000.0f);
    settings.economy.dropPercent = 100;
    settings.economy.dropItems = {1004};
    TableRig rig(settings, 10);
    rig.seat(0, 1000);
    rig.seat(1, 1000);
    const uint32_t fish = rig.place({3})[0];
    const std::vector<uint32_t> group = rig.place({1, 1, 1}, 27, 10.0f, 300.0f);
    rig.fire(0, 1000001);
    rig.catchWith(0, 1000001, {fish, group[0]});
    rig.endTurn();
    const auto drops = rig.received<CMD_S_DROP_ITEM>(1);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].dwChairID, 0u);
    EXPECT_EQ(drops[0].nItemID, 1004);
    EXPECT_EQ(drops[0].nCount, 1);
    EXPECT_EQ(drops[0].dwFishID, fish);
    EXPECT_EQ(drops[1].dwFishID, group[1]) << "a group dies on its first member";
    EXPECT_EQ(drops[1].nCount, 2) << "the catcher's new count, which its screen shows";
    EXPECT_EQ(rig.itemCount(0, 1004), 2) << "kept in the store";
    std::vector<uint16_t> order;  // what chair 1 heard of the two catches
    for (const SentRecord& r : rig.sent)
        if (r.chair == 1 && (r.sub == SUB_S_CATCH_FISH || r.sub == SUB_S_DROP_ITEM)) order.push_back(r.sub);
    EXPECT_EQ(order, (std::vector<uint16_t>{106, 143, 106, 143})) << "each drop after the catch it came from";

    // Without a backpack to keep it, nothing drops.
    rig.keepsItems = false;
    const uint32_t another = rig.place({3})[0];
    rig.fire(0, 1000002);
    rig.catchWith(0, 1000002, {another});
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_DROP_ITEM>(1).size(), 2u);
    EXPECT_EQ(rig.received<CMD_S_CATCH_FISH>(1).size(), 3u);
}

TEST(Catches, OverManyCatchesTheTablePaysBackItsReturnRate) {
    game::TableSettings settings = TableRig::quietTable();
    settings.economy.returnRate = 0.95;
    TableRig rig(settings);
    rig.seat(0, 1);
    game::SeaRandom luck(4);
    for (int named : {1, 3}) {
        int64_t fired = 0, won = 0;
        uint32_t fish = rig.place({4})[0];
        for (int shot = 0; shot < 20000; ++shot) {
            fired += 1;
            if (auto caught = game::drawCatch(rig.sea(), {fish, false}, named, luck, settings.economy)) {
                won += caught->multiple;
                fish = rig.place({4})[0];
            }
        }
        // One of `named` fish: its share of what the shot may bring back.
        const double rate = static_cast<double>(won) * named / static_cast<double>(fired);
        EXPECT_NEAR(rate, 0.95, 0.08) << named << " fish named";
    }
}

}  // namespace
}  // namespace kelp::server::test
