// A player's weapons at a fishing table stepped by hand: an unlock buys the next level of the
// room's cannon ladder for its diamonds and pays its gold in the same turn, answered once the turn
// is committed; refusals change nothing, also when another room moved the player's values
// meanwhile; the weapon shop lists the cannons, sells each once for good and puts an owned one in
// use.
#include "TableRig.h"

#include "server/game/Weapons.h"

#include <string>
#include <vector>

namespace kelp::server::test {
namespace {

// One money log entry cut down to what the tests compare. The defaulted == lets a whole log be
// checked against a literal list, so an extra or a missing entry fails as well as a wrong amount.
struct MoneyLine {
    std::string reason;
    int64_t gold, diamond;
    bool operator==(const MoneyLine&) const = default;
};

// The player's money log in the order it was written. Entries with the reason 'grant' are left
// out, so the expected lists name just the changes under test; a player without other changes
// gives an empty list.
std::vector<MoneyLine> moneyLog(TableRig& rig, uint32_t userId) {
    Statement query = rig.database().prepare(
        "SELECT reason, gold, diamond FROM money_log WHERE user_id = ?1 AND reason <> 'grant' ORDER BY id");
    query.bind(1, int64_t{userId});
    std::vector<MoneyLine> lines;
    while (query.step() == Statement::Step::Row)
        lines.push_back({query.columnText(0), query.columnInt(1), query.columnInt(2)});
    return lines;
}

TEST(CannonUnlock, TheNextLevelIsBoughtWithItsDiamondsAndPaysItsGoldOnceTheTurnIsCommitted) {
    TableRig rig;
    // Each row is multiple, diamond price, gold paid. From 10 the next level is 20: 30 - 11 leaves
    // 19 diamonds and 1000 + 2000 makes 3000 gold. The row for 50 stands before the one for 20, so
    // taking the first higher row instead of the lowest higher one would fail here.
    rig.levels = {{1, 0, 100}, {10, 6, 1000}, {50, 26, 5000}, {20, 11, 2000}};  // in any order
    const uint32_t me = rig.seat(0, 1000, 10, 30);
    rig.seat(1, 1000);
    // Drops what seating the two players sent, so the empty check below speaks of the unlock
    // alone.
    rig.sent.clear();

    rig.send(0, CMD_C_UNLOCK_CANNON{0});
    EXPECT_TRUE(rig.sent.empty()) << "the answer waits for the commit";
    rig.endTurn();
    const auto answers = rig.received<CMD_S_CANNON_UNLOCK>(0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (CMD_S_CANNON_UNLOCK{kUnlockDone, 20, 2000, 19}));
    // The answer goes to the buyer alone; the neighbour learns of the purchase through the gold
    // and diamond updates below.
    EXPECT_EQ(rig.count(1, SUB_S_CANNON_UNLOCK), 0u);
    EXPECT_EQ(rig.received<CMD_S_UPDATE_USER_SCORE>(1).back().lScore, 3000) << "the table sees the gold";
    EXPECT_EQ(rig.received<CMD_S_UPDATE_USER_DIAMOND>(1).back().lDiamond, 19);
    const Account stored = rig.stored(0);
    EXPECT_EQ(stored.maxCannonMultiple, 20u);
    EXPECT_EQ(stored.gold, 3000);
    EXPECT_EQ(stored.diamond, 19);
    // Price and reward share one log entry, so the log cannot show one without the other.
    EXPECT_EQ(moneyLog(rig, me), (std::vector<MoneyLine>{{"cannon unlock", 2000, -11}}));

    // The cannon may take the new multiple at once.
    rig.send(0, CMD_C_CHANGE_CANNON{0, 1});
    // Both steps run in one turn, and the last one must land on 20, the level just bought.
    rig.send(0, CMD_C_CHANGE_CANNON{0, 1});
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_CANNON_SET>(0).back().nMultiple, 20);

    rig.send(0, CMD_C_UNLOCK_CANNON{0});
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_CANNON_UNLOCK>(0).back().nResult, kUnlockTooFewDiamonds) << "50 takes 26";
    EXPECT_EQ(rig.stored(0).maxCannonMultiple, 20u);
}

// Each case gets a fresh rig with the rig's own ladder, so neither money nor messages leak from
// one case into the next. A refusal is checked in the answer, the stored account and the money
// log.
TEST(CannonUnlock, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        uint32_t highest;
        int64_t diamonds;
        uint16_t claimedChair;
        int answer;  // -1: none
    } cases[] = {
        {"too few diamonds", 10, 10, 0, kUnlockTooFewDiamonds},
        {"at the top of the ladder", 1000, 5000, 0, kUnlockNothingLeft},
        {"above the ladder", 5000, 5000, 0, kUnlockNothingLeft},
        {"another chair named", 10, 5000, 1, -1},
    };
    for (const Case& c : cases) {
        TableRig rig;
        const uint32_t me = rig.seat(0, 1000, c.highest, c.diamonds);
        rig.sent.clear();
        rig.send(0, CMD_C_UNLOCK_CANNON{c.claimedChair});
        rig.endTurn();
        const auto answers = rig.received<CMD_S_CANNON_UNLOCK>(0);
        // A request sent from chair 0 that names chair 1 gets no answer, but it must leave exactly
        // one line in the server's log.
        if (c.answer < 0) {
            EXPECT_TRUE(answers.empty()) << c.name;
            EXPECT_EQ(rig.logLines.size(), 1u) << c.name;
        } else {
            ASSERT_EQ(answers.size(), 1u) << c.name;
            // A refusal carries its reason and zeros for level, gold and diamonds, so these fields
            // mean something only with kUnlockDone.
            EXPECT_EQ(answers[0], (CMD_S_CANNON_UNLOCK{c.answer, 0, 0, 0})) << c.name;
        }
        const Account stored = rig.stored(0);
        EXPECT_EQ(stored.maxCannonMultiple, c.highest) << c.name;
        EXPECT_EQ(stored.diamond, c.diamonds) << c.name;
        EXPECT_TRUE(moneyLog(rig, me).empty()) << c.name;
    }
}

// The room's copy of the account is behind the store's: the store decides and nothing is half done.
TEST(CannonUnlock, WhenAnotherRoomMovedThePlayersValuesTheStoreDecides) {
    TableRig rig;
    const uint32_t me = rig.seat(0, 1000, 10, 30);
    // Changes the store directly: 30 - 25 leaves 5 diamonds there, while the room goes on with the
    // 30 it read at seating. The refusal cases show that even 10 are too few for this level.
    ASSERT_TRUE(rig.accounts().applyMoney(me, {0, -25, 0}, "elsewhere", 1));
    rig.sent.clear();
    rig.send(0, CMD_C_UNLOCK_CANNON{0});
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_CANNON_UNLOCK>(0).back().nResult, kUnlockTooFewDiamonds);
    Account stored = rig.stored(0);
    EXPECT_EQ(stored.maxCannonMultiple, 10u) << "the level went back";
    EXPECT_EQ(stored.diamond, 5);
    // The room's copy must be back at 10 as well, or the player could go on using a level that was
    // not paid for.
    EXPECT_EQ(rig.player(0).maxCannonMultiple, 10u);

    const uint32_t other = rig.seat(1, 1000, 10, 30);
    // Raises the level in the store alone, so the room still takes this player to be at 10 and
    // tries to sell the next level.
    Statement raise = rig.database().prepare("UPDATE accounts SET max_cannon_multiple = 20 WHERE user_id = ?1");
    ASSERT_TRUE(raise.bind(1, int64_t{other}).run());
    rig.send(1, CMD_C_UNLOCK_CANNON{1});
    rig.endTurn();
    // The same answer as at the top of the ladder, here because the stored level is no longer the
    // one the purchase started from.
    EXPECT_EQ(rig.received<CMD_S_CANNON_UNLOCK>(1).back().nResult, kUnlockNothingLeft);
    stored = rig.stored(1);
    EXPECT_EQ(stored.maxCannonMultiple, 20u);
    EXPECT_EQ(stored.diamond, 30) << "nothing paid for a level somebody else unlocked";
    EXPECT_EQ(rig.player(1).maxCannonMultiple, 20u) << "the room reads the account again";
}

TEST(WeaponShop, ListsThePlainCannonAndTheCannonsOnSaleOnce) {
    const std::vector<game::WeaponOffer> offers = {{3, 150}, {9, 10}, {0, 1}, {3, 99}, {5, 300}};
    // The arguments are the offers, the owned weapons and the one in use. Of five offers, 9 is
    // left out, the second 3 loses to the first one's price of 150, and 0 gives way to the plain
    // cannon, listed as free and owned. That leaves 0, 3 and 5.
    const CMD_S_USER_WEAPON_INFO list = game::weaponList(offers, {5}, 3);
    EXPECT_EQ(list.dwCount, 3u);
    EXPECT_EQ(list.dwCurrentWeapon, 3u);
    EXPECT_EQ(list.weapons[0], (tagWeaponOffer{0, 0, 1}));
    EXPECT_EQ(list.weapons[1], (tagWeaponOffer{3, 150, 0}));
    EXPECT_EQ(list.weapons[2], (tagWeaponOffer{5, 300, 1}));
    EXPECT_EQ(game::findWeaponOffer(offers, 9), nullptr) << "nobody's energy cannon";

    std::vector<game::WeaponOffer> many;
    // 1 + i % 8 repeats the ids 1 to 8 five times; eight different cannons and the plain one make
    // 9 entries.
    for (uint32_t i = 0; i < 40; ++i) many.push_back({1 + i % 8, i});
    EXPECT_EQ(game::weaponList(many, {}, 0).dwCount, 9u);
}

TEST(WeaponShop, SellsACannonOnceForGoodAndPutsOwnedOnesInUse) {
    TableRig rig;
    const uint32_t me = rig.seat(0, 1000, 10, 400);
    rig.seat(1, 1000);
    rig.sent.clear();

    rig.send(0, CMD_C_WEAPON_INFO{0});
    rig.endTurn();
    auto list = rig.received<CMD_S_USER_WEAPON_INFO>(0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].dwCount, 9u);
    EXPECT_EQ(list[0].weapons[3], (tagWeaponOffer{3, 150, 0}));
    EXPECT_EQ(rig.count(1, SUB_S_USER_WEAPON_INFO), 0u);

    rig.send(0, CMD_C_BUY_WEAPON{0, 3});
    EXPECT_EQ(rig.count(0, SUB_S_BUY_WEAPON_RESULT), 0u) << "after the commit";
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_BUY_WEAPON_RESULT>(0).back(), (CMD_S_BUY_WEAPON_RESULT{kWeaponBought, 3}));
    // Buying also puts the cannon in use at once, and the neighbour is told its new type.
    EXPECT_EQ(rig.received<CMD_S_CHANGE_CANNON_TYPE>(1).back().dwCannonType, 3u);
    EXPECT_EQ(rig.received<CMD_S_UPDATE_USER_DIAMOND>(1).back().lDiamond, 250);
    EXPECT_EQ(rig.stored(0).diamond, 250);
    EXPECT_EQ(rig.stored(0).cannonType, 3u);
    // The plain cannon is not in the ledger, although the shop lists it as owned.
    EXPECT_EQ(rig.ledger().ownedWeapons(me), std::vector<uint32_t>{3});
    rig.send(0, CMD_C_WEAPON_INFO{0});
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_USER_WEAPON_INFO>(0).back().weapons[3].dwOwned, 1u);
    EXPECT_EQ(rig.received<CMD_S_USER_WEAPON_INFO>(0).back().dwCurrentWeapon, 3u);

    // The cases run in order on one rig, so each starts from the cannon the one before left.
    // cannonType is the cannon in use afterwards: the first case goes back to 0, the second
    // returns to 3, and the refusals leave 3 in place.
    struct Case {
        uint32_t weapon;
        CMD_S_BUY_WEAPON_RESULT answer;
        uint32_t cannonType;
    } cases[] = {
        {0, {kWeaponPutInUse, 0}, 0},        // the plain cannon is everybody's
        {3, {kWeaponPutInUse, 3}, 3},        // owned: no second payment
        {3, {kWeaponPutInUse, 3}, 3},        // in use already
        {8, {kWeaponTooFewDiamonds, 8}, 3},  // 600
        {9, {kWeaponRefused, 9}, 3},
        {42, {kWeaponRefused, 42}, 3},
    };
    for (const Case& c : cases) {
        rig.send(0, CMD_C_BUY_WEAPON{0, c.weapon});
        rig.endTurn();
        EXPECT_EQ(rig.received<CMD_S_BUY_WEAPON_RESULT>(0).back(), c.answer) << c.weapon;
        EXPECT_EQ(rig.table().cannon(0).type, static_cast<int32_t>(c.cannonType)) << c.weapon;
    }
    // Still 400 - 150: putting an owned cannon in use, once or again, costs nothing and adds no
    // log entry.
    EXPECT_EQ(rig.stored(0).diamond, 250);
    EXPECT_EQ(moneyLog(rig, me), (std::vector<MoneyLine>{{"weapon purchase", 0, -150}}));

    rig.send(0, CMD_C_BUY_WEAPON{1, 5});
    rig.endTurn();
    // One answer for the first purchase and six for the cases make 7; nothing was cleared in
    // between.
    EXPECT_EQ(rig.count(0, SUB_S_BUY_WEAPON_RESULT), 7u) << "nothing for a claim naming another chair";

    // Another room spent the diamonds: the store refuses and the weapon is not kept.
    ASSERT_TRUE(rig.accounts().applyMoney(me, {0, -200, 0}, "elsewhere", 1));
    rig.send(0, CMD_C_BUY_WEAPON{0, 2});
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_BUY_WEAPON_RESULT>(0).back(), (CMD_S_BUY_WEAPON_RESULT{kWeaponTooFewDiamonds, 2}));
    EXPECT_EQ(rig.ledger().ownedWeapons(me), std::vector<uint32_t>{3});
    // 250 - 200, as the other room left it: the refused purchase took nothing.
    EXPECT_EQ(rig.stored(0).diamond, 50);
}

}  // namespace
}  // namespace kelp::server::test
