// The skills of a fishing table: a use spends an owned item or the price in diamonds and starts
// for the whole table, or is refused with its code; each skill's effect (locks that count, the
// sea standing still, the lamp's fish, the laser's one ray); bombs from their target to their
// blast, and back to their owner when they never go off; the table's bomb shop.
#include "TableRig.h"

#include <algorithm>
#include <numbers>

namespace kelp::server::test {
namespace {

// Each test gives a SkillTable its diamonds and items, sends the records a client would send, and
// compares what the two chairs received with what the stores hold. Chair 0 usually acts, and chair
// 1 shows what the rest of the table is told. A turn has to end before stored results are checked,
// while a skill's time passes only as the table is stepped. The room's type decides which skills
// may be used: this one allows the bombs and the lamp, which type 0 does not.
constexpr int32_t kFishingRoom = 1;

// With such a return rate a catch does not depend on chance, so the tests can name the exact fish
// that die.
game::TableSettings sureCatches() {
    game::TableSettings settings = TableRig::quietTable();
    settings.economy.returnRate = 1e9;
    return settings;
}

// A fishing room with two players; chair 0 holds `diamonds`.
struct SkillTable {
    // What the seating sent is cleared at the end, so the counts in a test begin with its own
    // records.
    explicit SkillTable(game::TableSettings settings = TableRig::quietTable(), int64_t diamonds = 0) : rig(settings, 10) {
        rig.setRoomType(kFishingRoom);
        rig.seat(0, 1000);
        rig.seat(1, 1000);
        rig.setDiamonds(0, diamonds);
        rig.sent.clear();
    }
    // The chair is both the sender and the one named in the record, as the table requires. Ending
    // the turn lets the spending finish before the caller looks at the stores.
    void use(int32_t skill, int32_t target = 0, uint16_t chair = 0) {
        rig.send(chair, CMD_C_USE_SKILL{chair, 0, skill, target});
        rig.endTurn();
    }
    // The codes of all refusals since the records were last cleared, oldest first. Tests compare
    // the whole list, so a use that succeeds shows as a list that did not grow.
    std::vector<int32_t> failures(uint16_t chair = 0) {
        std::vector<int32_t> codes;
        for (const auto& f : rig.received<CMD_S_SKILL_FAIL>(chair)) codes.push_back(f.nCode);
        return codes;
    }
    int64_t storedDiamonds() { return rig.accounts().findByUserId(rig.player(0).userId)->diamond; }
    // The number of steps is rounded down, so callers pass a little more than the time they wait
    // for, such as 15.1 for a skill of 15 seconds. The turn is not ended here; a test that waits
    // for a stored change must do that itself.
    void steps(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / game::Sea::kStepSeconds); ++i) rig.table().step();
    }

    TableRig rig;
};

TEST(Skills, AUseSpendsAnOwnedItemOrElseThePriceInDiamondsAndStartsForTheWholeTable) {
    // The expected refusals also tell whether the skill started: an empty list means that it did.
    struct Case {
        const char* what;
        int64_t items, diamonds;
        int64_t itemsAfter, diamondsAfter;
        std::vector<int32_t> failures;
    } cases[] = {
        {"an owned lock", 2, 0, 1, 0, {}},
        {"no lock, three diamonds", 0, 3, 0, 1, {}},
        {"no lock, two diamonds: the price exactly", 0, 2, 0, 0, {}},
        {"no lock, one diamond", 0, 1, 0, 1, {4}},
    };
    for (const Case& c : cases) {
        SkillTable t(TableRig::quietTable(), c.diamonds);
        if (c.items) t.rig.giveItem(0, kSkillLock, c.items);
        t.use(kSkillLock);
        // The lock costs 2 diamonds: 3 leave 1, 2 leave 0, and 1 is refused with code 4 and kept.
        // An owned lock is spent first, and then no diamonds are needed.
        EXPECT_EQ(t.rig.itemCount(0, kSkillLock), c.itemsAfter) << c.what;
        EXPECT_EQ(t.storedDiamonds(), c.diamondsAfter) << c.what;
        EXPECT_EQ(t.failures(), c.failures) << c.what;
        const bool started = c.failures.empty();
        for (uint16_t chair : {0, 1}) {
            const auto starts = t.rig.received<CMD_S_SKILL_START>(chair);
            ASSERT_EQ(starts.size(), started ? 1u : 0u) << c.what;
            if (started) EXPECT_EQ(starts[0], (CMD_S_SKILL_START{0, 0, kSkillLock, 0})) << c.what;
        }
        EXPECT_EQ(t.rig.table().skillRunning(0, kSkillLock), started) << c.what;
        // Diamonds spent are told to the table; an item spent is not (the screen counts it down).
        const auto diamonds = t.rig.received<CMD_S_UPDATE_USER_DIAMOND>(1);
        // Chair 1 is asked, so this shows that a player's new balance goes to the others at the
        // table too.
        EXPECT_EQ(diamonds.size(), started && c.items == 0 ? 1u : 0u) << c.what;
    }
}

TEST(Skills, RefusalsSayWhyAndSpendNothing) {
    SkillTable t(TableRig::quietTable(), 100);
    // No skill has this number, so the refusal comes before any question of price.
    t.use(1999);
    EXPECT_EQ(t.failures(), (std::vector<int32_t>{3})) << "a skill the table does not have";

    t.use(kSkillLock);
    t.use(kSkillLock);
    t.use(kSkillLaser);
    t.use(kSkillFrenzy);
    // The 3 is left from the unknown skill above; the three uses after the first lock add a 2
    // each.
    EXPECT_EQ(t.failures(), (std::vector<int32_t>{3, 2, 2, 2})) << "lock runs: lock, laser and frenzy wait";
    t.use(kSkillFreeze);
    EXPECT_EQ(t.failures().size(), 4u) << "freeze goes beside it";
    // One lock and one freeze at 2 diamonds each leave 96; the four refusals cost nothing.
    EXPECT_EQ(t.storedDiamonds(), 100 - 2 - 2);

    // Another chair's lock does not hold this one's.
    t.rig.setDiamonds(1, 10);
    // Chair 0's lock still runs here, and it would have refused this laser if running skills were
    // held for the table as a whole.
    t.use(kSkillLaser, 0, 1);
    EXPECT_TRUE(t.failures(1).empty());

    // After its 15 s the lock may go again.
    t.steps(15.1);
    t.use(kSkillLock);
    EXPECT_EQ(t.failures().size(), 4u);
    EXPECT_EQ(t.storedDiamonds(), 100 - 2 - 2 - 2);

    // A use naming another chair is a broken client: logged, not answered.
    t.rig.logLines.clear();
    t.rig.send(0, CMD_C_USE_SKILL{1, 0, kSkillFreeze, 0});
    EXPECT_EQ(t.failures().size(), 4u);
    EXPECT_EQ(t.rig.logLines.size(), 1u);
}

TEST(Skills, AMatchRoomHasOnlyLockAndFreezeAndAPkGameNone) {
    SkillTable t(TableRig::quietTable(), 100);
    t.rig.setRoomType(0);
    for (int32_t skill : {kSkillLamp, kSkillLaser, kSkillFrenzy, kSkillLock, kSkillFreeze}) t.use(skill);
    // Lamp, laser and frenzy are refused; lock and freeze start and make the two starts that chair
    // 1 sees below.
    EXPECT_EQ(t.failures(), (std::vector<int32_t>{3, 3, 3}));
    EXPECT_EQ(t.rig.received<CMD_S_SKILL_START>(1).size(), 2u);
    t.rig.setRoomType(2);
    // Lets the lock from the match room run out, so the refusal that follows is due to the room
    // and not to a running skill.
    t.steps(20);
    t.use(kSkillLock);
    EXPECT_EQ(t.failures().size(), 4u);
}

TEST(Skills, FreezeHoldsTheSeaForItsTimeAndTellsTheTableWhenItEnds) {
    game::TableSettings settings = TableRig::quietTable();
    // A short freeze keeps the steps few: 1.0 second falls inside it, and another 1.1 passes its
    // end.
    settings.skills.freezeSeconds = 2.0;
    SkillTable t(settings);
    const uint32_t fish = t.rig.place({3})[0];
    // The table has no diamonds here, so the freeze has to be paid with this item.
    t.rig.giveItem(0, kSkillFreeze, 1);
    t.rig.sent.clear();
    t.use(kSkillFreeze);
    for (uint16_t chair : {0, 1}) {
        const auto pauses = t.rig.received<CMD_S_PAUSE_FISH>(chair);
        ASSERT_EQ(pauses.size(), 1u);
        EXPECT_EQ(pauses[0].cbPause, 1);
    }
    // Read once the freeze has begun. A fish that is not moved keeps exactly this value, so the
    // comparison needs no tolerance.
    const float held = t.rig.sea().find(fish)->GetTravelled();
    t.steps(1.0);
    EXPECT_EQ(t.rig.sea().find(fish)->GetTravelled(), held) << "the fish stand still";
    EXPECT_TRUE(t.rig.table().frozen());
    t.steps(1.1);
    EXPECT_FALSE(t.rig.table().frozen());
    const auto pauses = t.rig.received<CMD_S_PAUSE_FISH>(1);
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[1].cbPause, 0);
    t.steps(0.5);
    EXPECT_GT(t.rig.sea().find(fish)->GetTravelled(), held) << "and swim on";
}

TEST(Skills, TheLampCallsUpItsFishForEveryone) {
    SkillTable t(TableRig::quietTable(), 10);
    t.use(kSkillLamp);
    for (uint16_t chair : {0, 1}) {
        const auto fish = t.rig.received<CMD_S_CREATE_FISH>(chair);
        ASSERT_EQ(fish.size(), 1u);
        EXPECT_EQ(fish[0].dwFishKind, 37u);
        // The fish told to the players is really in the sea under the same id, so it can be shot
        // at.
        EXPECT_NE(t.rig.sea().find(fish[0].dwFishID), nullptr);
    }
    // received() picks out one kind of record and loses the order between kinds, so the order is
    // read from everything sent to chair 1.
    std::vector<uint16_t> order;
    for (const SentRecord& r : t.rig.sent)
        if (r.chair == 1) order.push_back(r.sub);
    const auto start = std::find(order.begin(), order.end(), SUB_S_SKILL_START);
    // A missing fish record would also pass here, as find would return the end; the count above
    // has already ruled that out.
    EXPECT_LT(start, std::find(order.begin(), order.end(), SUB_S_CREATE_FISH)) << "the start, then its fish";
}

TEST(Skills, ALockCountsOnlyWhileTheLockSkillRuns) {
    SkillTable t(TableRig::quietTable(), 10);
    const uint32_t fish = t.rig.place({10})[0];
    t.rig.send(0, CMD_C_LOCK_FISH{0, fish, 10, 0});
    EXPECT_TRUE(t.rig.received<CMD_S_LOCK_FISH>(1).empty()) << "no lock skill";
    t.use(kSkillLock);
    // The same record as before the skill started; only the running lock makes the table pass it
    // on.
    t.rig.send(0, CMD_C_LOCK_FISH{0, fish, 10, 0});
    EXPECT_EQ(t.rig.received<CMD_S_LOCK_FISH>(1).size(), 1u);
    t.steps(15.0 + 2.1);  // its time and a player's lag
    t.rig.send(0, CMD_C_LOCK_FISH{0, fish, 10, 0});
    // Still the one from before: the lock sent after the skill's time reached nobody.
    EXPECT_EQ(t.rig.received<CMD_S_LOCK_FISH>(1).size(), 1u);
}

// Fish on a line straight up from chair 0's cannon, and one far off it.
TEST(Skills, AStartedLaserTakesOneRayShotAndTheFishAlongItsRay) {
    SkillTable t(sureCatches(), 20);
    const std::vector<uint32_t> fish = t.rig.place({3, 3, 3, 3}, 0, 40.0f);
    // The last fish is the one moved away later; the others stay on the line.
    const uint32_t off = fish.back();
    const float angle = t.rig.aimAt(0, fish[0]);
    // A shot that names the laser without one started is not shown to the table.
    t.rig.fire(0, 1000001, angle, kSkillLaser);
    EXPECT_TRUE(t.rig.received<CMD_S_CREATE_BULLET>(1).empty()) << "no laser started";
    t.rig.sent.clear();

    t.use(kSkillLaser);
    t.rig.fire(0, 1000002, angle, kSkillLaser);
    // It has its own bullet id, so it is not refused as a repeat: the one shot of the laser is
    // already spent.
    t.rig.fire(0, 1000003, angle, kSkillLaser);
    t.rig.endTurn();
    const auto echoes = t.rig.received<CMD_S_CREATE_BULLET>(1);
    ASSERT_EQ(echoes.size(), 1u) << "one shot per laser";
    EXPECT_EQ(echoes[0].dwSkillID, static_cast<uint32_t>(kSkillLaser));

    // Whatever lies along the ray is reported; a fish nowhere near it is not taken.
    CFish* far = t.rig.sea().find(off);
    // Moves the fish 600 sideways towards the side with more room: from x 700 to 100, or from 600
    // to 1200. It is moved after the shot and before the report, so its place when the catch is
    // reported is what counts.
    far->SetPosition(far->GetX() + (far->GetX() > 640 ? -600.0f : 600.0f), far->GetY());
    // The report names all four fish, including the one moved away, so it is the table that has to
    // leave that one out.
    t.rig.catchWith(0, 1000002, fish);
    t.rig.endTurn();
    std::vector<uint32_t> caught;
    for (const auto& c : t.rig.received<CMD_S_CATCH_FISH>(1)) caught.push_back(c.dwFishID);
    std::vector<uint32_t> along(fish.begin(), fish.end() - 1);
    // Catches may arrive in any order, so they are sorted. The expected list is left as placed,
    // which relies on place() giving rising ids.
    std::sort(caught.begin(), caught.end());
    EXPECT_EQ(caught, along);
    EXPECT_NE(t.rig.sea().find(off), nullptr);
}

// Holds a table with one target, two small fish close to it and one far away. There are no
// diamonds, so each bomb used must come from the owned items.
class Bombs : public ::testing::Test {
protected:
    Bombs() : t(sureCatches(), 0) {
        // A target worth a bomb, small fish beside it and one far along its path.
        target = t.rig.place({24})[0];
        beside = t.rig.place({1, 2}, 0, 40.0f, 30.0f);
        farOff = t.rig.place({1}, 0, 30.0f, 600.0f)[0];
        // With two owned, the count tells the cases apart: 1 after a bomb is spent, 2 again when
        // it is given back.
        t.rig.giveItem(0, kSkillBombMedium, 2);
        t.rig.sent.clear();
    }
    // The shell's shot of a started bomb.
    void shoot(uint32_t shellId) {
        // The shell names both the skill and the target of the started bomb, besides being aimed
        // at where the target is now.
        t.rig.send(0, CMD_C_FIRE{0, t.rig.aimAt(0, target), shellId, kSkillBombMedium, static_cast<int32_t>(target)});
        t.rig.endTurn();
    }

    SkillTable t;
    uint32_t target = 0, farOff = 0;
    std::vector<uint32_t> beside;
};

TEST_F(Bombs, ABombStartsOnItsTargetAndItsShellsBlastTakesTheTargetAndTheFishAroundIt) {
    t.use(kSkillBombMedium, static_cast<int32_t>(target));
    for (uint16_t chair : {0, 1}) {
        const auto starts = t.rig.received<CMD_S_SKILL_START>(chair);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0], (CMD_S_SKILL_START{0, 0, kSkillBombMedium, static_cast<int32_t>(target)}));
    }
    EXPECT_EQ(t.rig.itemCount(0, kSkillBombMedium), 1) << "spent at the start";

    shoot(1000001);
    ASSERT_EQ(t.rig.received<CMD_S_CREATE_BULLET>(1).size(), 1u);
    // A new shell id with the same bomb, which has already fired, so chair 1 sees no second
    // bullet.
    shoot(1000002);
    EXPECT_EQ(t.rig.received<CMD_S_CREATE_BULLET>(1).size(), 1u) << "one shell per bomb";

    // Only the target is reported; the table itself finds the fish within the blast.
    t.rig.catchWith(0, 1000001, {target});
    t.rig.endTurn();
    const auto catches = t.rig.received<CMD_S_CATCH_FISH>(1);
    ASSERT_EQ(catches.size(), 2u);
    EXPECT_EQ(catches[0].dwFishID, target);
    // The target's multiple of 50 at a bet of 10 pays 500. The two small fish, with multiples 2
    // and 3, pay 50 together in the second record.
    EXPECT_EQ(catches[0].lCoinsWon, 50 * 10);
    EXPECT_EQ(catches[1].dwFishID, 0u) << "the fish around die as a list";
    std::vector<uint32_t> listed(catches[1].dwCaughtIDs, catches[1].dwCaughtIDs + catches[1].nCaughtCount);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, beside);
    EXPECT_EQ(catches[1].lCoinsWon, (2 + 3) * 10);
    EXPECT_EQ(t.rig.sea().find(target), nullptr);
    EXPECT_NE(t.rig.sea().find(farOff), nullptr) << "beyond the blast";
    // Nothing may stay pending after the blast, or the bomb would be given back although it went
    // off.
    EXPECT_EQ(t.rig.table().bombsPending(0), 0u);
    EXPECT_TRUE(t.failures().empty());
}

TEST_F(Bombs, ABombOnATargetGoneOrNeverSetOffGoesBackToItsOwner) {
    // The target dies before the shell reaches it: the owner hears the code that gives it back.
    t.use(kSkillBombMedium, static_cast<int32_t>(target));
    shoot(1000001);
    // The shell is already on its way when the target disappears, so the loss is found only when
    // the catch is reported.
    t.rig.sea().remove(target);
    t.rig.catchWith(0, 1000001, {target});
    t.rig.endTurn();
    EXPECT_EQ(t.failures(), (std::vector<int32_t>{9}));
    EXPECT_EQ(t.rig.itemCount(0, kSkillBombMedium), 2);

    // A bomb whose shell never comes (or never reports) goes back quietly: nothing was counted
    // down on its owner's screen either.
    target = t.rig.place({24})[0];
    t.use(kSkillBombMedium, static_cast<int32_t>(target));
    EXPECT_EQ(t.rig.itemCount(0, kSkillBombMedium), 1);
    t.steps(12.1);
    // The bomb goes back to the stored items, so the turn is ended before they are counted.
    t.rig.endTurn();
    EXPECT_EQ(t.rig.itemCount(0, kSkillBombMedium), 2);
    // The one code is still the 9 from the first bomb; the second came back without a message.
    EXPECT_EQ(t.failures().size(), 1u);
    EXPECT_EQ(t.rig.table().bombsPending(0), 0u);
}

TEST_F(Bombs, ABombNeedsAnOwnedBombAndATargetWorthIt) {
    t.use(kSkillBombMedium, static_cast<int32_t>(beside[0]));  // multiple 2
    t.use(kSkillBombSmall, static_cast<int32_t>(target));       // none owned
    t.use(kSkillBombMedium, 999999);                            // no such fish
    // Code 3 stands for all three. A bomb that is not owned gets it too, unlike a lock that cannot
    // be paid, which gets 4.
    EXPECT_EQ(t.failures(), (std::vector<int32_t>{3, 3, 3}));
    EXPECT_EQ(t.rig.itemCount(0, kSkillBombMedium), 2);
    EXPECT_TRUE(t.rig.received<CMD_S_SKILL_START>(1).empty());
    // None of the refused uses may leave a started bomb behind that this shell could use.
    shoot(1000001);
    EXPECT_TRUE(t.rig.received<CMD_S_CREATE_BULLET>(1).empty()) << "no shell without a started bomb";
}

TEST(Skills, TheSkillOfTheGuidesStepTakesTheBeginnerGuideOn) {
    SkillTable t(TableRig::quietTable(), 100);
    // Lists the guide steps told to chair 0 so far, in order.
    auto steps = [&] {
        std::vector<int32_t> out;
        for (const auto& r : t.rig.received<CMD_S_NEXT_GUIDE_ID>(0)) out.push_back(r.nGuideID);
        return out;
    };
    t.use(kSkillLock);  // step 0 is the freeze
    EXPECT_TRUE(steps().empty());
    t.use(kSkillFreeze);
    t.steps(3.1);
    t.use(kSkillLamp);
    // The freeze completes step 0 and the lamp step 1, and each answer names the step that comes
    // next. The lock used before them moved nothing.
    EXPECT_EQ(steps(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(t.rig.accounts().findByUserId(t.rig.player(0).userId)->guideStage, 2u) << "kept with the account";
    EXPECT_TRUE(t.rig.received<CMD_S_NEXT_GUIDE_ID>(1).empty()) << "only the player hears";
}

TEST(Skills, TheTableSellsBombsForDiamondsAndTellsTheCountBought) {
    SkillTable t(TableRig::quietTable(), 600);
    // A medium bomb costs 500 of the 600 diamonds.
    t.rig.send(0, CMD_C_BUY_SKILL{0, kSkillBombMedium});
    t.rig.endTurn();
    ASSERT_EQ(t.rig.received<CMD_S_SKILL_NUM>(0).size(), 1u);
    EXPECT_EQ(t.rig.received<CMD_S_SKILL_NUM>(0)[0], (CMD_S_SKILL_NUM{0, kSkillBombMedium, 1}));
    EXPECT_EQ(t.rig.itemCount(0, kSkillBombMedium), 1);
    EXPECT_EQ(t.storedDiamonds(), 100);
    EXPECT_EQ(t.rig.received<CMD_S_UPDATE_USER_DIAMOND>(1).back().lDiamond, 100);

    // The 100 left do not pay for another: the answer carries code 3 and a count of 0, and neither
    // items nor diamonds change.
    t.rig.send(0, CMD_C_BUY_SKILL{0, kSkillBombMedium});
    t.rig.endTurn();
    EXPECT_EQ(t.rig.received<CMD_S_SKILL_NUM>(0).back(), (CMD_S_SKILL_NUM{3, kSkillBombMedium, 0}));
    EXPECT_EQ(t.rig.itemCount(0, kSkillBombMedium), 1);
    EXPECT_EQ(t.storedDiamonds(), 100);
    EXPECT_EQ(t.rig.received<CMD_S_SKILL_NUM>(1).size(), 0u) << "only the buyer hears";
}

}  // namespace
}  // namespace kelp::server::test
