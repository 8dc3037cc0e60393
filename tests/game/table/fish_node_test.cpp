// The fish on screen: its death by kind and group (how often and how large the death plays, the
// shake of big kinds, the group or table it clears), the rewards it hands to the display, and the
// lock markers it drops when it swims out of the area.
#include "TableFixture.h"

#include "engine/resources/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/SeaLayers.h"
#include "game/world/PathManager.h"

using namespace kelp;
using tabletest::fishRecord;

namespace {

// Length of one play, read from the loaded animation so that the waits below follow the data. The
// lookup is dereferenced at once, so the name must already be in the cache.
float deathSeconds(const char* animation) {
    return engine::AnimationCache::getInstance()->getAnimation(animation)->getDuration();
}

// Puts the local player in chair 0 and a second user at the same table, so that tests can give
// rewards and locks to chair 1 as well.
class FishNodes : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        sitAt(0, {roomtest::user(2002, "two", 0, 1, US_SIT)});
    }
    // Sends the fish through the record path and runs one short tick before looking it up by id.
    // The checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a
    // value, so a failed delivery still reaches the return.
    CFishNode* spawn(uint32_t id, uint32_t kind, int32_t group = -1) {
        EXPECT_TRUE(deliver(fishRecord(id, kind, group)));
        tick(0.025f);
        return fish(id);
    }
    // Leaves the fish id at the record's default. That is enough when CatchFish is called on the
    // node itself; a test that delivers the record has to set dwFishID first.
    static CMD_S_CATCH_FISH caughtBy(uint32_t chair, int64_t coins) {
        CMD_S_CATCH_FISH record;
        record.dwChairID = chair;
        record.lCoinsWon = coins;
        return record;
    }
};

TEST_F(FishNodes, ASmallFishPlaysItsOwnDeathThreeTimes) {
    CFishNode* node = spawn(1, 12);
    node->CatchFish(caughtBy(0, 40));
    EXPECT_EQ(node->GetStatus(), FISH_STATUS_DYING);
    EXPECT_FALSE(node->body()->isVisible());
    EXPECT_TRUE(node->effect()->isVisible());
    EXPECT_FLOAT_EQ(node->effect()->getScale(), 1.3f);
    EXPECT_FALSE(game()->isShaking());
    const float once = deathSeconds("dfish_12");
    // Just past the second play. The next tick brings the total to 3 * once + 0.05, just past the
    // third, and from then on the fish is looked up by id because the node may be gone.
    tick(2.0f * once + 0.05f);
    EXPECT_EQ(node->GetStatus(), FISH_STATUS_DYING) << "two plays are not enough";
    tick(once);
    EXPECT_EQ(fish(1), nullptr) << "dead after the third play, then swept";
    EXPECT_EQ(scene()->getCoinLayer()->shown().coinWins, 1);
}

TEST_F(FishNodes, ABossPlaysTheBigDeathOnceAtFiveAndShakesTheScreen) {
    CFishNode* node = spawn(1, 20);
    node->CatchFish(caughtBy(0, 3000));
    EXPECT_FLOAT_EQ(node->effect()->getScale(), 5.0f);
    EXPECT_TRUE(game()->isShaking());
    tick(deathSeconds("effect02") + 0.05f);
    EXPECT_EQ(fish(1), nullptr);
    // The second catch of a fish already dead changes nothing.
    const int wins = scene()->getCoinLayer()->shown().coinWins;
    // The reference keeps the node valid after the table drops it; a plain pointer could dangle by
    // the second catch.
    engine::RefPtr<CFishNode> kept = spawn(2, 20);  // kept past its removal, to be caught again
    kept->CatchFish(caughtBy(0, 10));
    tick(deathSeconds("effect02") + 0.01f);
    ASSERT_TRUE(kept->IsDead());
    kept->CatchFish(caughtBy(0, 10));
    // The count was read before fish 2 was spawned, so the one extra win belongs to its first
    // catch and the repeat adds none.
    EXPECT_EQ(scene()->getCoinLayer()->shown().coinWins, wins + 1);
    EXPECT_TRUE(kept->IsDead());
}

// Asks each node for its death without catching it, so no animation has to run. Kind 3 appears
// twice: alone it plays its own death three times, in group 8 it gets the single big one. Kinds 18
// and 19 lie on either side of a change.
TEST_F(FishNodes, DeathByKindAndGroup) {
    struct Case {
        uint32_t kind;
        int32_t group;
        const char* animation;
        float scale;
        int times;
    };
    const Case cases[] = {
        {3, -1, "dfish_%d", 1.3f, 3},  {18, -1, "dfish_%d", 1.3f, 3}, {19, -1, "effect02", 5.0f, 1},
        {26, -1, "effect02", 5.0f, 1}, {31, -1, "effect00", 10.0f, 1}, {30, -1, "effect01", 5.0f, 1},
        {41, -1, "effect01", 5.0f, 1}, {3, 8, "effect02", 5.0f, 1},    {50, -1, "effect01", 5.0f, 1},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        CFishNode* node = spawn(id++, c.kind, c.group);
        ASSERT_NE(node, nullptr) << c.kind;
        const CFishNode::Death death = node->deathOf();
        // Compares the text, not the pointers. For an ordinary kind this is still the pattern with
        // %d, before the kind is filled in.
        EXPECT_STREQ(death.animation, c.animation) << c.kind;
        EXPECT_FLOAT_EQ(death.scale, c.scale) << c.kind;
        EXPECT_EQ(death.times, c.times) << c.kind;
    }
}

// Fish 3 has the same kind but another group, so it shows that the clearing goes by group and not
// by kind.
TEST_F(FishNodes, ACaughtGroupMemberHidesAndThenClearsItsGroup) {
    CFishNode* caught = spawn(1, 3, 12);
    spawn(2, 3, 12);
    spawn(3, 3, 14);
    caught->CatchFish(caughtBy(0, 10));
    EXPECT_FALSE(fish(2)->body()->isVisible());
    EXPECT_TRUE(caught->effect()->isVisible()) << "its own death stays on screen";
    // A group member plays effect02 once, so this wait covers the whole death. Until then fish 2
    // is hidden but still on the table.
    tick(deathSeconds("effect02") + 0.05f);
    EXPECT_EQ(fish(2), nullptr);
    EXPECT_NE(fish(3), nullptr);
}

// The server takes every fish but the map and card fish with the screen-clearing one; the screen
// clears of them when its death ends. A fish born in between still swims on the server, and here.
TEST_F(FishNodes, TheScreenClearingFishClearsTheFishOfItsCatchWhenItsDeathEnds) {
    spawn(1, kScreenClearKind);
    spawn(2, 3);
    spawn(3, kCardFishKind);
    CMD_S_CATCH_FISH record = caughtBy(0, 900);
    record.dwFishID = 1;
    // Delivered as a record instead of calling CatchFish, so that the game's own handling of the
    // catch runs; it finds the fish by the id set above.
    ASSERT_TRUE(deliver(record));
    EXPECT_EQ(scene()->getCoinLayer()->shown().lastCount, CGameConfig::GetInstance()->GetFishMultiple(31))
        << "the screen-clearing win shows its kind's coins";
    // Spawned while the death is still playing, so it is on the table when the clearing happens
    // but was not there at the catch.
    spawn(4, 5);
    tick(deathSeconds("effect00") + 0.05f);
    EXPECT_EQ(fish(1), nullptr);
    EXPECT_EQ(fish(2), nullptr);
    EXPECT_NE(fish(3), nullptr) << "the card fish is still the server's, and catchable";
    EXPECT_NE(fish(4), nullptr) << "born after the catch";
}

TEST_F(FishNodes, RewardsGoToTheCatchersCannonAndASecondPlayer) {
    CFishNode* node = spawn(1, 8);
    CMD_S_CATCH_FISH record = caughtBy(0, 90);
    record.wSecondChair = 1;
    record.lSecondCoins = 30;
    record.lDiamondsWon = 2;
    node->CatchFish(record);
    const FishCoinLayer::Shown& shown = scene()->getCoinLayer()->shown();
    // One win for the catcher and one for the second chair. The second is shown last, which is why
    // the last coins are 30 and the last target is the cannon of chair 1.
    EXPECT_EQ(shown.coinWins, 2);
    EXPECT_EQ(shown.lastCoins, 30);
    EXPECT_EQ(shown.diamondWins, 1);
    const SPoint cannon = scene()->getCannonLayer()->getCannonPos(1, false);
    EXPECT_EQ(shown.lastTo.x, cannon.x);
    EXPECT_EQ(shown.lastTo.y, cannon.y);
    // The comparison turns into 1 or 0: one stack is expected when the multiple of kind 8 is above
    // 4, and none otherwise.
    EXPECT_EQ(scene()->getGamerLayer()->panelOf(0)->queuedStacks(), CGameConfig::GetInstance()->GetFishMultiple(8) > 4);
}

TEST_F(FishNodes, ALockedFishLeavingTheAreaDropsEveryLock) {
    CMD_S_CREATE_FISH r = fishRecord(1, 3);
    // Starts the fish halfway along its path, because a fish at the very start could still be
    // outside the area and lose its locks too early.
    r.fTravelled = CPathManager::GetInstance()->GetPaths(r.nPathType, r.nPathIndex).totalLength / 2;  // mid-screen
    ASSERT_TRUE(deliver(r));
    tick(0.025f);
    CFishNode* node = fish(1);
    ASSERT_GT(node->GetX(), 1.0f);
    ASSERT_LT(node->GetX(), 1279.0f);
    for (uint16_t chair : {0, 1}) {
        CMD_S_LOCK_FISH lock;
        lock.wChairID = chair;
        lock.dwFishID = 1;
        ASSERT_TRUE(deliver(lock));
    }
    // Automatic fire has to be running here, or the last check of the test would pass without
    // anything having stopped it.
    game()->onStartAutoFire();
    ASSERT_TRUE(node->isLocked());
    ASSERT_NE(node->lockMarker(0), nullptr);
    EXPECT_EQ(scene()->getCannonLayer()->trackedFish(1), 1u);
    tick(0.05f);
    ASSERT_TRUE(node->isLocked()) << "still inside the area";

    // Pushed so that it swims at x ≥ 1279: out of the area.
    node->SetOffest({1279.0f - node->GetX() + node->GetOffest().x + 10.0f, 0.0f});
    // SetOffest replaces the old offset, so that is added back in. With x at 640 and no offset the
    // new one is 1279 - 640 + 0 + 10 = 649, which puts the fish near 1289; the extra 10 leaves
    // room for what it swims in this tick.
    tick(0.025f);
    EXPECT_FALSE(node->isLocked());
    EXPECT_EQ(node->lockMarker(0), nullptr);
    EXPECT_EQ(node->lockMarker(1), nullptr);
    EXPECT_EQ(game()->lockedFishOf(0), 0u);
    EXPECT_EQ(game()->lockedFishOf(1), 0u);
    EXPECT_EQ(scene()->getCannonLayer()->trackedFish(1), 0u);
    EXPECT_FALSE(scene()->isAutoFire()) << "the local player's automatic fire stops with the lock";
}

TEST_F(FishNodes, ANewLockOfAChairReleasesItsEarlierFish) {
    CFishNode* first = spawn(1, 3);
    CFishNode* second = spawn(2, 3);
    CMD_S_LOCK_FISH lock;
    lock.wChairID = 1;
    lock.dwFishID = 1;
    ASSERT_TRUE(deliver(lock));
    lock.dwFishID = 2;
    ASSERT_TRUE(deliver(lock));
    EXPECT_EQ(first->lockMarker(1), nullptr);
    EXPECT_NE(second->lockMarker(1), nullptr);
    EXPECT_EQ(game()->lockedFishOf(1), 2u);
    lock.dwFishID = 99;  // a fish the client does not have
    // The record is still accepted, but an unknown fish must not cost the chair the lock it holds.
    ASSERT_TRUE(deliver(lock));
    EXPECT_EQ(game()->lockedFishOf(1), 2u);
}

}  // namespace
