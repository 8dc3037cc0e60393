// Shots and cannons at a fishing table stepped by hand: a shot is paid and echoed to the table
// with the coins it left, but only once its turn is committed; claims the table cannot honour
// are refused with the shooter's true coins and logged once; the cannon's multiple follows the
// room's ladder; a lock makes the chair's bullets home; experience brings levels and their
// awards; the cannon goes off and on with the coins; and a turn that cannot commit tells the
// players the store's totals instead.
#include "TableRig.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kelp::server::test {
namespace {

using game::isBulletIdOf;

// For chair c the ids run from (c + 1) * 1000000 to that base plus 500001. Chair 2 therefore owns
// 3000000 to 3500001, and both ends are tested along with the first id past the top. Chair 4 is
// refused although 5000001 would fit the same sum.
TEST(BulletIds, AreTheChairsOwnCountersAboveAMillionPerChair) {
    struct Case {
        uint16_t chair;
        uint32_t id;
        bool ours;
    };
    for (const Case& c : {Case{2, 3000042, true}, Case{2, 3000000, true}, Case{2, 3500001, true},
                          Case{2, 3500002, false}, Case{2, 2000042, false}, Case{0, 1000001, true},
                          Case{0, 999999, false}, Case{4, 5000001, false}})
        EXPECT_EQ(isBulletIdOf(c.chair, c.id), c.ours) << "chair " << c.chair << " id " << c.id;
}

TEST(Shots, AShotIsPaidAndEchoedToTheTableOnceItsTurnIsCommitted) {
    // The second argument sets the cannon multiple, so a shot here costs 10 coins.
    TableRig rig(TableRig::quietTable(), 10);
    rig.seat(0, 1000);
    rig.seat(1, 1000);
    // Sitting down sends records of its own; clearing them lets the check for silence below see
    // only what the shots cause.
    rig.sent.clear();

    rig.fire(0, 1000001, 0.3f);
    rig.fire(0, 1000002, -0.3f);
    rig.fire(1, 2000001, 0.1f);
    EXPECT_TRUE(rig.sent.empty()) << "nothing reports the coins before they are committed";
    rig.endTurn();
    // Three shots by two players share a single transaction.
    EXPECT_EQ(rig.ledger().stats().turns, 1u) << "one transaction for the turn";

    for (uint16_t chair : {0, 1}) {
        const auto echoes = rig.received<CMD_S_CREATE_BULLET>(chair);
        ASSERT_EQ(echoes.size(), 3u) << "chair " << chair;
        EXPECT_EQ(echoes[0].wChairID, 0);
        EXPECT_EQ(echoes[0].dwBulletID, 1000001u);
        EXPECT_EQ(echoes[0].nMultiple, 10);
        EXPECT_EQ(echoes[0].fAngle, 0.3f);
        // An echo carries the coins left after its own shot, not after the turn: chair 0 shows 990
        // and then 980, although both shots are committed together.
        EXPECT_EQ(echoes[0].lCoins, 990);
        EXPECT_EQ(echoes[0].cbValid, 1);
        EXPECT_EQ(echoes[1].lCoins, 980);
        EXPECT_EQ(echoes[2].wChairID, 1);
        EXPECT_EQ(echoes[2].lCoins, 990);
        // Experience comes once a turn per player, after the shots.
        const auto exp = rig.received<CMD_S_UPDATE_EXP>(chair);
        ASSERT_EQ(exp.size(), 2u);
        EXPECT_EQ(exp[0].wChairID, 0);
        // Two shots at multiple 10 bring 20 experience, so experience grows by the coins spent.
        EXPECT_EQ(exp[0].lLevelExp, 20);
        EXPECT_EQ(rig.sent.back().sub, SUB_S_UPDATE_EXP);
    }
    EXPECT_EQ(rig.storedGold(0), 980);
    EXPECT_EQ(rig.storedGold(1), 990);
    EXPECT_EQ(rig.table().bulletsFlying(0), 2u);
    EXPECT_TRUE(rig.logLines.empty());
}

TEST(Shots, RefusedShotsGetTheShootersTrueCoinsAndAreLoggedOnce) {
    struct Case {
        const char* name;
        int64_t gold;
        CMD_C_FIRE shot;
    };
    // A shot that would be accepted as it stands. The later cases change one field of it, so a
    // refusal can only come from that field; the first case sends it unchanged and relies on too
    // few coins.
    CMD_C_FIRE plain;
    plain.wChairID = 0;
    plain.dwBulletID = 1000005;
    auto with = [&](auto change) {
        CMD_C_FIRE shot = plain;
        change(shot);
        return shot;
    };
    const Case cases[] = {
        {"without coins", 5, plain},
        {"naming another chair", 1000, with([](CMD_C_FIRE& s) { s.wChairID = 1; })},
        {"with another chair's bullet id", 1000, with([](CMD_C_FIRE& s) { s.dwBulletID = 2000005; })},
        {"with a bullet id already flying", 1000, with([](CMD_C_FIRE& s) { s.dwBulletID = 1000001; })},
        {"of a laser nobody started", 1000, with([](CMD_C_FIRE& s) { s.nSkillID = kSkillLaser; })},
        {"of a bomb nobody started", 1000, with([](CMD_C_FIRE& s) { s.nSkillID = kSkillBombLarge; })},
        {"without a real angle", 1000, with([](CMD_C_FIRE& s) { s.fAngle = std::numeric_limits<float>::quiet_NaN(); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new table, because the log is expected to hold exactly one line and
        // earlier refusals would count.
        TableRig rig(TableRig::quietTable(), 10);
        rig.seat(0, c.gold);
        rig.seat(1, 1000);
        // The flying bullet 1000001 is what the duplicate-id case collides with. With 5 coins this
        // shot would itself be refused and logged, so it is left out there.
        if (c.gold >= 10) rig.fire(0, 1000001);  // a bullet in flight
        rig.endTurn();
        if (c.gold < 10) {
            // Told at once on sitting down, and only that player.
            const auto state = rig.received<CMD_S_CANNON_STATE>(0);
            ASSERT_EQ(state.size(), 1u);
            EXPECT_EQ(state[0].cbState, 0);
            EXPECT_EQ(rig.count(1, SUB_S_CANNON_STATE), 0u);
        }
        rig.sent.clear();
        // Taken after the first turn is committed, so it already includes the paid shot: 990
        // coins, or 5 in the case without coins.
        const int64_t before = rig.storedGold(0);

        // The same bad shot is sent twice to tell the two rules apart: the shooter is corrected
        // both times, but the log gets one line.
        rig.send(0, c.shot);
        rig.send(0, c.shot);
        rig.endTurn();
        EXPECT_EQ(rig.count(0, SUB_S_CREATE_BULLET) + rig.count(1, SUB_S_CREATE_BULLET), 0u);
        EXPECT_EQ(rig.storedGold(0), before);
        const auto corrections = rig.received<CMD_S_UPDATE_USER_SCORE>(0);
        ASSERT_EQ(corrections.size(), 2u);
        EXPECT_EQ(corrections[0].lScore, before);
        EXPECT_EQ(rig.count(1, SUB_S_UPDATE_USER_SCORE), 0u) << "only the shooter's screen paid";
        EXPECT_EQ(rig.logLines.size(), 1u) << "a refusal is logged once";
    }
}

TEST(Shots, TooFewCoinsForTheCannonFireOneShotOfTheLowestMultiple) {
    TableRig rig;
    rig.seat(0, 3);
    // Five steps up the ladder lead from 1 over 2, 3, 4 and 5 to 10. Raising the cannon does not
    // depend on having the coins for it.
    for (int i = 0; i < 5; ++i) rig.send(0, CMD_C_CHANGE_CANNON{0, 1});
    ASSERT_EQ(rig.table().cannon(0).multiple, 10);
    rig.sent.clear();

    rig.fire(0, 1000001);
    rig.endTurn();
    // Three coins cannot pay a shot of 10, so the cannon is set to 1 and the shot is fired at that
    // price, leaving 2. The cannon stays at 1 afterwards and does not return to 10.
    const auto set = rig.received<CMD_S_CANNON_SET>(0);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].nMultiple, 1);
    const auto echo = rig.received<CMD_S_CREATE_BULLET>(0);
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo[0].nMultiple, 1);
    EXPECT_EQ(echo[0].lCoins, 2);
    EXPECT_EQ(rig.table().cannon(0).multiple, 1);
}

TEST(Cannons, TheMultipleClimbsAndFallsAlongTheRoomsLadderUpToThePlayersHighest) {
    TableRig rig;
    // The last argument is the player's highest multiple, which stops the climb at 50.
    rig.seat(0, 1000, 50);
    rig.seat(1, 1000);
    rig.sent.clear();
    rig.send(0, CMD_C_CHANGE_CANNON{0, 0});  // already the lowest
    for (int i = 0; i < 10; ++i) rig.send(0, CMD_C_CHANGE_CANNON{0, 1});
    rig.send(0, CMD_C_CHANGE_CANNON{0, 0});
    rig.send(0, CMD_C_CANNON_MIN{0, 0});
    rig.send(0, CMD_C_CHANGE_CANNON{1, 1});  // another chair's cannon: refused
    std::vector<std::pair<int32_t, int32_t>> seen;  // (multiple, barrels)
    // Collected from chair 1, which shows that the others at the table learn of the change as
    // well.
    for (const auto& set : rig.received<CMD_S_CANNON_SET>(1)) {
        EXPECT_EQ(set.dwChairID, 0u);
        seen.emplace_back(set.nMultiple, set.nCannonCount);
    }
    // Thirteen requests for chair 0 give thirteen answers, since one that changes nothing is
    // answered too. That explains the first 1, from stepping down at the bottom, and the second
    // 50, from the tenth step up. The third barrel appears at 50 and goes again at 40.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {10, 2}, {20, 2}, {30, 2}, {40, 2}, {50, 3}, {50, 3}, {40, 2}, {1, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rig.logLines.size(), 1u);
}

TEST(Cannons, ALockMakesTheChairsBulletsHomeOnItsFish) {
    game::TableSettings settings = TableRig::quietTable();
    settings.economy.returnRate = 1e9;  // every fish named and near is taken
    TableRig rig(settings);
    rig.seat(0, 1000);
    rig.seat(1, 1000);
    const uint32_t fish = rig.place({10})[0];
    // Both chairs own and start the lock, so the refusals below are due to the fish that was named
    // and not to a missing skill.
    for (uint16_t chair : {0, 1}) {
        rig.giveItem(chair, kSkillLock, 1);
        rig.send(chair, CMD_C_USE_SKILL{chair, 0, kSkillLock, 0});
    }
    rig.endTurn();
    rig.sent.clear();

    rig.send(0, CMD_C_LOCK_FISH{0, fish, 10, 0});
    rig.send(0, CMD_C_LOCK_FISH{0, fish + 50, 10, 0});  // no such fish
    rig.send(1, CMD_C_LOCK_FISH{1, fish, 11, 0});       // not its kind
    for (uint16_t chair : {0, 1}) {
        // Of the three requests only the valid one is passed on, and both chairs hear of it. The
        // other two account for the two log lines.
        const auto locks = rig.received<CMD_S_LOCK_FISH>(chair);
        ASSERT_EQ(locks.size(), 1u);
        EXPECT_EQ(locks[0].wChairID, 0);
        EXPECT_EQ(locks[0].dwFishID, fish);
    }
    EXPECT_EQ(rig.logLines.size(), 2u);

    // Both fire along the bottom edge, away from the fish; only the locked bullet may reach it.
    const float away = static_cast<float>(std::numbers::pi / 2);
    // Guards the setup: if the fish swam low, an unlocked bullet might be near it as well and the
    // test would prove nothing.
    ASSERT_LT(rig.sea().find(fish)->GetY(), 450.0f);
    rig.fire(0, 1000001, away);
    rig.fire(1, 2000001, away);
    // Gives the bullets time to travel, so that the locked one has turned towards the fish before
    // the catches are claimed.
    for (int i = 0; i < 20; ++i) rig.table().step();
    // The bullet without a lock claims first. Were it accepted, the fish would be gone before
    // chair 0's claim, so a single catch credited to chair 0 proves the first claim failed.
    rig.catchWith(1, 2000001, {fish});
    rig.catchWith(0, 1000001, {fish});
    rig.endTurn();
    const auto caught = rig.received<CMD_S_CATCH_FISH>(1);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].dwChairID, 0u);
    EXPECT_EQ(rig.sea().find(fish), nullptr);
}

TEST(Levels, ExperienceFromShotsReachesTheNextLevelWithItsAwards) {
    // Level 2 takes 700 experience from level 1 and pays 1500 coins and a diamond.
    TableRig rig(TableRig::quietTable(), 100);
    rig.seat(0, 10000);
    rig.seat(1, 1000);
    rig.sent.clear();
    for (uint32_t i = 1; i <= 6; ++i) rig.fire(0, 1000000 + i);
    rig.endTurn();
    EXPECT_TRUE(rig.received<CMD_S_USER_LEVEL_UP>(0).empty());
    EXPECT_EQ(rig.received<CMD_S_UPDATE_EXP>(1).back().lLevelExp, 600);

    rig.fire(0, 1000007);
    rig.endTurn();
    const auto levelUp = rig.received<CMD_S_USER_LEVEL_UP>(0);
    ASSERT_EQ(levelUp.size(), 1u);
    EXPECT_EQ(levelUp[0].nLevel, 2);
    EXPECT_EQ(levelUp[0].nCoins, 1500);
    EXPECT_EQ(levelUp[0].nDiamonds, 1);
    EXPECT_EQ(rig.count(1, SUB_S_USER_LEVEL_UP), 0u) << "the record names no chair: only its player";
    // The award is added to what the seven shots left: 10000 - 700 + 1500 = 10800.
    const int64_t gold = 10000 - 700 + 1500;
    EXPECT_EQ(rig.received<CMD_S_UPDATE_USER_SCORE>(1).back().lScore, gold);
    EXPECT_EQ(rig.received<CMD_S_UPDATE_USER_DIAMOND>(1).back().lDiamond, 1);
    const auto exp = rig.received<CMD_S_UPDATE_EXP>(1).back();
    EXPECT_EQ(exp.dwLevel, 2u);
    // The experience for the level is used up, 700 - 700, so the count starts again from 0.
    EXPECT_EQ(exp.lLevelExp, 0);
    const Account stored = *rig.accounts().findByUserId(rig.player(0).userId);
    EXPECT_EQ(stored.level, 2u);
    EXPECT_EQ(stored.experience, 0);
    EXPECT_EQ(stored.gold, gold);
    EXPECT_EQ(stored.diamond, 1);
}

TEST(Cannons, TheCannonGoesOffWhenTheCoinsRunOutAndOnAgainWithACatch) {
    game::TableSettings settings = TableRig::quietTable();
    settings.economy.returnRate = 1e9;
    settings.economy.netTolerance = 5000;  // every fish is near
    TableRig rig(settings, 10);
    // With 15 coins the first shot leaves 5, which is less than the 10 a shot costs, so the cannon
    // goes off.
    rig.seat(0, 15);
    rig.seat(1, 1000);
    const uint32_t fish = rig.place({5})[0];
    rig.sent.clear();
    rig.fire(0, 1000001);
    rig.endTurn();
    auto state = rig.received<CMD_S_CANNON_STATE>(0);
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0].cbState, 0);
    EXPECT_EQ(rig.count(1, SUB_S_CANNON_STATE), 0u) << "the others may still fire";

    // The bullet fired in the previous turn is still flying and may catch even though the cannon
    // is off.
    rig.catchWith(0, 1000001, {fish});
    rig.endTurn();
    state = rig.received<CMD_S_CANNON_STATE>(0);
    // The records were not cleared in between, so the first state is still the one for going off
    // and the second is new.
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(state[1].cbState, 1);
    // The fish pays six times the multiple, 6 * 10 = 60, on top of the 5 coins left. With 65 coins
    // the cannon can fire again.
    EXPECT_EQ(rig.received<CMD_S_CATCH_FISH>(0).at(0).lCoins, 5 + 6 * 10);
}

TEST(Cannons, ANewCannonTypeIsStoredAndShownToTheTable) {
    TableRig rig;
    rig.seat(0, 1000);
    rig.seat(1, 1000);
    rig.sent.clear();
    EXPECT_FALSE(rig.table().changeCannonType(0, 9)) << "nobody owns the energy cannon";
    EXPECT_FALSE(rig.table().changeCannonType(2, 3)) << "an empty chair";
    // The call reports success at once, but the table hears of the new type only when the turn is
    // committed.
    ASSERT_TRUE(rig.table().changeCannonType(0, 4));
    EXPECT_EQ(rig.count(1, SUB_S_CHANGE_CANNON_TYPE), 0u) << "after the commit";
    rig.endTurn();
    const auto changed = rig.received<CMD_S_CHANGE_CANNON_TYPE>(1);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].wChairID, 0);
    EXPECT_EQ(changed[0].dwCannonType, 4u);
    EXPECT_EQ(rig.accounts().findByUserId(rig.player(0).userId)->cannonType, 4u);
    // The echo of the next shot must carry the new type, so the change holds at the table as well
    // as in the store.
    rig.fire(0, 1000001);
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_CREATE_BULLET>(1).at(0).wCannonType, 4);
}

TEST(Shots, ATurnThatCannotCommitTellsTheStoresTotalsInstead) {
    TableRig rig(TableRig::quietTable(), 10);
    rig.seat(0, 1000);
    rig.seat(1, 1000);
    rig.sent.clear();
    // The deferred foreign key is checked at commit and not at the insert. This makes the commit
    // itself fail while every statement before it succeeds.
    ASSERT_TRUE(rig.database().exec(
        "CREATE TABLE strict(user_id INTEGER REFERENCES accounts(user_id) DEFERRABLE INITIALLY DEFERRED)"));
    rig.fire(0, 1000001);
    rig.place({3});  // news of the sea is held behind the shot
    // No account 999 exists. The insert has to follow the shot, which has opened the turn's
    // transaction; outside a transaction it would be refused on the spot.
    ASSERT_TRUE(rig.database().exec("INSERT INTO strict VALUES(999)"));
    rig.endTurn();
    // The shot's echo is dropped because its coins were never stored. The news of the fish
    // involves no coins and is still sent once the turn ends.
    EXPECT_EQ(rig.count(1, SUB_S_CREATE_BULLET), 0u);
    EXPECT_EQ(rig.count(1, SUB_S_CREATE_FISH), 1u);
    // The total sent is the store's 1000, not the 990 the shot would have left, and the experience
    // goes back to 0.
    EXPECT_EQ(rig.received<CMD_S_UPDATE_USER_SCORE>(1).at(0).lScore, 1000);
    EXPECT_EQ(rig.received<CMD_S_UPDATE_EXP>(0).at(0).lLevelExp, 0);
    EXPECT_EQ(rig.storedGold(0), 1000);
    // The table's own copy of the player must return to 1000 too, or the next turn would start
    // from coins the store does not have.
    EXPECT_EQ(rig.player(0).gold, 1000);
}

}  // namespace
}  // namespace kelp::server::test
