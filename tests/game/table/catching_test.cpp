// Catching: the server's verdict makes fish die (listed fish with their shares, a group through its
// first member, a ring fish after the fish it takes), lets go of the locks on them, and leaves the
// totals — the seat's coins and diamonds, the cannon's state at the minimum coins; item drops fly
// to the catcher's cannon.
#include "TableFixture.h"

#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/MenuLayers.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/SeaLayers.h"

using namespace kelp;
using tabletest::fishRecord;

namespace {

// The local player sits on chair 0 and user 2002 on chair 1, so a result for chair 0 takes the
// local player's path and one for chair 1 the path of any other player.
class Catching : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        sitAt(0, {roomtest::user(2002, "two", 0, 1, US_SIT)});
    }
    // Uses EXPECT, since a fatal assertion cannot stand in a function that returns a value; a
    // refused record therefore still reaches the lookup by id, and the pointer may be null.
    CFishNode* spawn(uint32_t id, uint32_t kind = 3, int32_t group = -1) {
        EXPECT_TRUE(deliver(fishRecord(id, kind, group)));
        return fish(id);
    }
    // `won` is what this one catch pays and `coins` the seat's total after it, not a sum to add:
    // with 100 and 5000 the seat ends at 5000.
    static CMD_S_CATCH_FISH caught(uint32_t chair, uint32_t fishId, int64_t won, int64_t coins) {
        CMD_S_CATCH_FISH r;
        r.dwChairID = chair;
        r.dwFishID = fishId;
        r.lCoinsWon = won;
        r.lCoins = coins;
        return r;
    }
    // Appends behind the ids already there and raises the count with each one, so the count
    // matches the list; the ids have to fit the record's array.
    static void list(CMD_S_CATCH_FISH& r, std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) r.dwCaughtIDs[r.nCaughtCount++] = id;
    }
    const FishCoinLayer::Shown& shown() { return scene()->getCoinLayer()->shown(); }
    int64_t seatCoins(uint16_t chair) { return scene()->getGamerLayer()->onGetBulletScore(chair); }
};

TEST_F(Catching, FishIdZeroKillsTheListedFishWithEqualShares) {
    for (uint32_t id : {1u, 2u, 3u, 4u}) spawn(id);
    CMD_S_CATCH_FISH r = caught(1, 0, 100, 5000);
    list(r, {1, 2, 3});
    ASSERT_TRUE(deliver(r));
    // Read before any frame runs, while the dying fish can still be found by id.
    for (uint32_t id : {1u, 2u, 3u}) EXPECT_EQ(fish(id)->GetStatus(), FISH_STATUS_DYING) << id;
    EXPECT_EQ(fish(4)->GetStatus(), FISH_STATUS_LIVE);
    EXPECT_EQ(shown().coinWins, 3);
    // lastCoins is the share of a single fish, not the sum: 100 / 3 gives 33, and the odd coin is
    // not shown.
    EXPECT_EQ(shown().lastCoins, 33) << "100 in three whole shares";
    EXPECT_EQ(seatCoins(1), 5000);
}

TEST_F(Catching, ARingFishTakesTheListedFishFirstThenDiesItself) {
    CMD_S_CREATE_FISH ring = fishRecord(10, 8);
    ring.dwRing = 1;
    ASSERT_TRUE(deliver(ring));
    spawn(11);
    spawn(12);
    CMD_S_CATCH_FISH r = caught(0, 10, 90, 1090);
    list(r, {11, 12});
    ASSERT_TRUE(deliver(r));
    for (uint32_t id : {10u, 11u, 12u}) EXPECT_EQ(fish(id)->GetStatus(), FISH_STATUS_DYING) << id;
    EXPECT_EQ(shown().coinWins, 3);
    // lastCoins keeps only the latest win, so 90 here also proves the order: the listed fish paid
    // out before the ring fish.
    EXPECT_EQ(shown().lastCoins, 90) << "the ring fish's own reward comes last";

    // An ordinary fish does not take the fish listed with it.
    spawn(20);
    spawn(21);
    // Fish 20 was made without setting dwRing, so the list that worked for fish 10 has no effect
    // on 21.
    r = caught(0, 20, 5, 1095);
    list(r, {21});
    ASSERT_TRUE(deliver(r));
    EXPECT_EQ(fish(21)->GetStatus(), FISH_STATUS_LIVE);
}

TEST_F(Catching, AGroupIsCaughtThroughItsFirstMemberAndItsLocksLetGo) {
    // Id 100 carries the group kind and stands for group 7; the three fish that follow join it by
    // the same group number, and the verdict below names 100, not a member.
    ASSERT_TRUE(deliver(fishRecord(100, kGroupKindTriple, 7)));
    for (uint32_t id : {101u, 102u, 103u}) spawn(id, 3, 7);
    // The lock is on 102, neither the id in the verdict nor the first member, so its release shows
    // that the locks on the whole group are looked at.
    ASSERT_TRUE(deliver(CMD_S_LOCK_FISH{1, 102, {}}));
    ASSERT_EQ(scene()->getCannonLayer()->trackedFish(1), 102u);
    ASSERT_TRUE(deliver(caught(0, 100, 300, 1300)));
    EXPECT_EQ(fish(101)->GetStatus(), FISH_STATUS_DYING) << "the first member stands for the group";
    EXPECT_EQ(scene()->getCannonLayer()->trackedFish(1), 0u) << "the chair that locked a member lets go";
    // Long enough for the dying to finish; after that the lookup by id gives null for each member.
    tick(2.0f);
    for (uint32_t id : {101u, 102u, 103u}) EXPECT_EQ(fish(id), nullptr) << "the group goes whole";
    EXPECT_EQ(seatCoins(0), 1300);
}

TEST_F(Catching, ACaughtLockedFishReleasesItsTrackersTheLocalAutoFireAndItsBullets) {
    spawn(5);
    ASSERT_TRUE(deliver(CMD_S_LOCK_FISH{0, 5, {}}));
    ASSERT_TRUE(deliver(CMD_S_LOCK_FISH{1, 5, {}}));
    // Auto fire has to be on before the catch, or finding it off afterwards would prove nothing.
    game()->onStartAutoFire();
    ASSERT_TRUE(deliver(CMD_S_UPDATE_USER_SCORE{0, 1000}));  // a shot needs more coins than the table's minimum
    // Fired after the lock on chair 0, which is what makes the bullet a homing one.
    game()->Fire(true, 0);
    ASSERT_FALSE(game()->GetBulletManagerMap().empty());
    CBulletNode* homing = game()->GetBulletManagerMap().begin()->second;
    ASSERT_TRUE(homing->IsLocked());
    ASSERT_TRUE(deliver(caught(0, 5, 20, 1020)));
    EXPECT_EQ(scene()->getCannonLayer()->trackedFish(0), 0u);
    // Chair 1 did not catch the fish, yet its lock goes too, since the target is gone for both
    // chairs.
    EXPECT_EQ(scene()->getCannonLayer()->trackedFish(1), 0u);
    EXPECT_FALSE(scene()->isAutoFire()) << "the local player caught it";
    EXPECT_NE(homing->GetTarget(), 5u) << "the bullets homing on it fly on";
}

TEST_F(Catching, TheCannonGoesOffAtTheMinimumCoinsAndDiamondsReachTheAccount) {
    CMD_S_GAME_CONFIG config;
    config.nMinFireCoins = 100;
    ASSERT_TRUE(deliver(config));
    spawn(1);
    spawn(2);
    // The limit is tested from both sides: 100 coins against a minimum of 100 turn chair 1's
    // cannon off, 101 leave chair 0's on.
    CMD_S_CATCH_FISH r = caught(1, 1, 5, 100);
    ASSERT_TRUE(deliver(r));
    EXPECT_FALSE(scene()->getCannonLayer()->isEnable(1)) << "coins equal to the minimum";
    r = caught(0, 2, 5, 101);
    r.lDiamondsWon = 3;
    // The total of 43 is what gets stored; the 3 won are not added to the account's old value.
    r.lDiamonds = 43;
    ASSERT_TRUE(deliver(r));
    EXPECT_TRUE(scene()->getCannonLayer()->isEnable(0));
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond, 43);
    // One refresh over both catches: the first, without diamonds and for another chair, caused
    // none.
    EXPECT_EQ(scene()->getTopLeftMenu()->diamondRefreshes(), 1);
    EXPECT_EQ(scene()->getGamerLayer()->panelOf(0)->getDiamonds(), 43);
    EXPECT_EQ(shown().diamondWins, 1);
}

TEST_F(Catching, ACatchOfAFishNoLongerHereStillSetsTheTotals) {
    spawn(1);
    // No fish 40 was ever made, so only the part of the record that does not need a fish can take
    // effect.
    ASSERT_TRUE(deliver(caught(1, 40, 500, 9999)));
    EXPECT_EQ(seatCoins(1), 9999) << "the catcher's coins are the server's word";
    EXPECT_EQ(shown().coinWins, 0) << "but no fish dies and nothing flies";
    EXPECT_EQ(fish(1)->GetStatus(), FISH_STATUS_LIVE);
    // Comes last because a record of a refused size ends the room connection.
    EXPECT_FALSE(deliver(SUB_S_CATCH_FISH, tabletest::Bytes(271, 0)));
}

TEST_F(Catching, ADropFliesFromItsFishOrFromTheMiddleToTheCatchersCannon) {
    CFishNode* dropper = spawn(3);
    // One frame places the fish on its path, so that the position compared below is a real one.
    tick(0.025f);
    ASSERT_TRUE(deliver(CMD_S_DROP_ITEM{0, kSkillFreeze, 2, {}, 3}));
    EXPECT_EQ(scene()->getRightMenu()->countOf(kSkillFreeze), 2) << "the local player's stock";
    EXPECT_EQ(shown().lastFrom.x, dropper->GetX());
    // With false this is the cannon's pivot, not the muzzle, so the target does not depend on the
    // barrel's angle.
    const SPoint cannon = scene()->getCannonLayer()->getCannonPos(0, false);
    EXPECT_EQ(shown().lastTo.x, cannon.x);
    EXPECT_EQ(shown().lastTo.y, cannon.y);
    // There is no fish 77, so the flight starts from the fixed point (537, 370) instead.
    ASSERT_TRUE(deliver(CMD_S_DROP_ITEM{1, kSkillLock, 1, {}, 77}));
    EXPECT_EQ(scene()->getRightMenu()->countOf(kSkillLock), 0) << "another player's drop";
    EXPECT_EQ(shown().lastFrom.x, 537.0f);
    EXPECT_EQ(shown().lastFrom.y, 370.0f);
    // Counts flights, not pieces: drops of 2 and 1 make two flights, and the other player's is
    // shown although it adds nothing to the local stock.
    EXPECT_EQ(shown().items, 2);
}

}  // namespace
