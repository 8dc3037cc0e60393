// The contests of kelp-server's tables stepped by hand: a PK duel with its stakes, its result,
// a forfeit and the rematch, and a match's tries with their fees, ranking and round prizes.
#include "TableRig.h"

namespace kelp::server::test {
namespace {

using game::MatchContest;
using game::PkContest;

constexpr int32_t kStake = 1000;

// Duels and tries last 5 seconds so that rig.run(5.0) plays one to its end. A match round lasts
// 60, long enough for several tries, and there are two prizes, so third place wins nothing.
game::TableSettings contestTable() {
    game::TableSettings settings = TableRig::quietTable();
    settings.economy.returnRate = 1e9;  // every fish named and near is taken
    settings.contests.pkSeconds = 5;
    settings.contests.pkBullets = 100;
    settings.contests.matchSeconds = 5;
    settings.contests.matchBullets = 100;
    settings.contests.matchRoundSeconds = 60;
    settings.contests.matchPrizes = {3000, 1000};
    return settings;
}

// Gives each chair its own range of ids: chair 0 starts at 1000001 and chair 1 at 2000001. They
// stay apart as long as n is below 1000000.
uint32_t bulletOf(uint16_t chair, uint32_t n) { return (chair + 1u) * 1000000u + n; }

// Chair 0 takes a fish; the duel or try must be running.
void catchOne(TableRig& rig, uint16_t chair, uint32_t n) {
    // Places a new fish on each call and fires at it from the given chair. The bullet number n
    // must be new for that chair, because a bullet catches only once. Nothing here ends the turn;
    // that is left to the caller.
    const std::vector<uint32_t> fish = rig.place({1});
    rig.fireAt(chair, bulletOf(chair, n), fish[0]);
    rig.catchWith(chair, bulletOf(chair, n), {fish[0]});
}

// There is one stake per player, so a duel that is staked counts 2 and a settled or refunded one
// 0.
int64_t heldStakes(TableRig& rig) { return static_cast<int64_t>(rig.contests().heldStakes().size()); }

// GoogleTest builds the fixture anew for each test, so no stake or score carries over from one
// duel to the next.
class Duel : public ::testing::Test {
protected:
    Duel() : rig(contestTable(), TableRig::contestRoom(2, kStake)) {}
    // The cast gives null if the table runs another kind of contest, so this holds only for the
    // room type passed to contestRoom above.
    PkContest& pk() { return *dynamic_cast<PkContest*>(rig.table().contest()); }
    // Both seated, stakes committed, counted in: the duel runs.
    void start() {
        // endTurn() lets the stakes commit, which starts the count-in; 3.05 seconds then carry the
        // table just past it. A failed ASSERT in here leaves only start(), and the test that
        // called it goes on.
        rig.seat(0, 5000);
        rig.seat(1, 5000);
        rig.endTurn();
        ASSERT_EQ(pk().state(), PkContest::State::Counting);
        rig.run(3.05);
        ASSERT_EQ(pk().state(), PkContest::State::Running);
    }
    TableRig rig;
};

TEST_F(Duel, TheWinnerTakesBothStakesOnce) {
    rig.seat(0, 5000);
    EXPECT_EQ(pk().state(), PkContest::State::Waiting);
    rig.seat(1, 5000);
    EXPECT_TRUE(rig.received<CMD_S_PK_BEGIN_COUNTING>(0).empty()) << "the count-in waits for the stakes' commit";
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_PK_BEGIN_COUNTING>(1).size(), 1u);
    EXPECT_EQ(rig.storedGold(0), 5000 - kStake);
    EXPECT_EQ(rig.storedGold(1), 5000 - kStake);
    EXPECT_EQ(heldStakes(rig), 2);
    rig.run(3.05);
    const auto begun = rig.received<CMD_S_PK_BEGIN>(0);
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].nSeconds, 5);
    EXPECT_EQ(begun[0].nBulletScore, 100);

    catchOne(rig, 0, 1);
    rig.endTurn();
    const auto echoes = rig.received<CMD_S_CREATE_BULLET>(0);
    ASSERT_FALSE(echoes.empty());
    // During a duel the echo's lCoins carries the bullets left, 100 - 1 = 99, and not the player's
    // gold.
    EXPECT_EQ(echoes.back().lCoins, 99) << "a shot spends the duel's bullets";
    const auto caught = rig.received<CMD_S_CATCH_FISH>(1);
    ASSERT_EQ(caught.size(), 1u);
    // In a catch the same field name carries the duel score instead.
    EXPECT_EQ(caught[0].lCoins, pk().scoreOf(0));
    // Chair 1 has caught nothing, so all the progress is on chair 0's side.
    EXPECT_FLOAT_EQ(caught[0].fPkProgress, 1.0f);
    EXPECT_EQ(rig.storedGold(0), 5000 - kStake) << "a duel's shots and catches move no coins";

    rig.run(5.0);
    rig.endTurn();
    const auto ends = rig.received<CMD_S_PK_END>(1);
    ASSERT_EQ(ends.size(), 1u);
    // The winner is named first, whichever chair that is.
    EXPECT_EQ(ends[0].wFirstChair, 0);
    EXPECT_EQ(ends[0].wSecondChair, 1);
    EXPECT_EQ(ends[0].nFirstScore, pk().scoreOf(0));
    EXPECT_EQ(ends[0].wRematchState, 0);
    // 5000 less the stake of 1000, plus both stakes, is 6000; the loser stays at 4000.
    EXPECT_EQ(rig.storedGold(0), 5000 + kStake);
    EXPECT_EQ(rig.storedGold(1), 5000 - kStake);
    EXPECT_EQ(heldStakes(rig), 0);

    rig.leave(1);
    rig.endTurn();
    EXPECT_EQ(rig.storedGold(0), 5000 + kStake) << "leaving after the end pays nothing more";
}

// Nobody fires, so the scores are level at 0 and each gets 1000 back on top of 4000.
TEST_F(Duel, ADrawGivesEachItsStakeBack) {
    start();
    rig.run(5.0);
    rig.endTurn();
    EXPECT_EQ(rig.storedGold(0), 5000);
    EXPECT_EQ(rig.storedGold(1), 5000);
    EXPECT_EQ(heldStakes(rig), 0);
}

TEST_F(Duel, APlayerWhoLeavesMidDuelLosesByForfeit) {
    start();
    // The one who is about to leave scores first, so a result decided by points would name the
    // wrong winner.
    catchOne(rig, 1, 1);
    rig.endTurn();
    rig.leave(1);
    rig.endTurn();
    const auto ends = rig.received<CMD_S_PK_END>(0);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].wFirstChair, 0) << "the one who stayed wins, whatever the scores";
    // State 2 says that no rematch can follow with the opponent gone; a duel played to its end
    // gave 0.
    EXPECT_EQ(ends[0].wRematchState, 2);
    EXPECT_EQ(rig.storedGold(0), 5000 + kStake);
    EXPECT_EQ(heldStakes(rig), 0);
    // Runs past the moment when the 5-second duel would have ended by itself, to show that the
    // forfeit has already closed it.
    rig.run(6.0);
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_PK_END>(0).size(), 1u);
    EXPECT_EQ(rig.storedGold(0), 5000 + kStake) << "the stake moves once";
}

TEST_F(Duel, ARematchIsOfferedAndEitherDeclinedOrPlayed) {
    start();
    // A duel without shots is a draw, so both are back at 5000 before the rematch takes its stake.
    rig.run(5.0);
    rig.endTurn();
    ASSERT_EQ(pk().state(), PkContest::State::Ended);

    rig.send(0, CMD_C_PK_REQ{});
    const auto offers = rig.received<CMD_S_PK_REQ>(1);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].wSeconds, 10);
    // The answer 2 declines and 3 accepts, and the result sent back carries the same number.
    rig.send(1, CMD_C_PK_REQ_RESP{2});
    auto results = rig.received<CMD_S_PK_REQ_RESULT>(0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].wResult, 2) << "declined";
    // An offer by itself takes no stakes; they are taken once it is accepted.
    EXPECT_EQ(heldStakes(rig), 0);

    rig.send(1, CMD_C_PK_REQ{});
    // The offer stands for 10 seconds, as its message said, so 10.1 is just enough to outlast it.
    // The one who asked is told 2, the same as for a refusal.
    rig.run(10.1);
    results = rig.received<CMD_S_PK_REQ_RESULT>(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].wResult, 2) << "an offer nobody answers runs out";

    rig.send(0, CMD_C_PK_REQ{});
    rig.send(1, CMD_C_PK_REQ_RESP{3});
    EXPECT_EQ(rig.received<CMD_S_PK_REQ_RESULT>(0).back().wResult, 3);
    EXPECT_EQ(rig.received<CMD_S_PK_REQ_RESULT>(1).back().wResult, 3);
    rig.endTurn();
    EXPECT_EQ(pk().state(), PkContest::State::Counting);
    EXPECT_EQ(heldStakes(rig), 2);
    EXPECT_EQ(rig.storedGold(0), 5000 - kStake);
}

TEST_F(Duel, NoDuelAndNoRematchWithoutTheStake) {
    rig.seat(0, 5000);
    // One coin short. Chair 0 could pay, but its gold must stay untouched as well: stakes are
    // taken from both or from neither.
    rig.seat(1, kStake - 1);
    rig.endTurn();
    EXPECT_EQ(pk().state(), PkContest::State::Waiting);
    EXPECT_EQ(rig.storedGold(0), 5000);
    EXPECT_EQ(heldStakes(rig), 0);
    rig.fire(0, bulletOf(0, 1));
    EXPECT_TRUE(rig.received<CMD_S_CREATE_BULLET>(1).empty()) << "no shots before the duel";
}

TEST(Stakes, AStakeStillHeldAtStartIsGivenBackOnce) {
    TableRig rig(contestTable(), TableRig::contestRoom(2, kStake));
    rig.seat(0, 5000);
    rig.seat(1, 5000);
    rig.endTurn();
    ASSERT_EQ(heldStakes(rig), 2);
    // The return value is the number of stakes given back. A second call finds none, so running
    // the refund again cannot pay twice.
    EXPECT_EQ(rig.contests().refundHeldStakes(rig.accounts(), 9), 2);
    EXPECT_EQ(rig.storedGold(0), 5000);
    EXPECT_EQ(rig.contests().refundHeldStakes(rig.accounts(), 9), 0);
    EXPECT_EQ(rig.storedGold(1), 5000);
    // nextDuel() less one names the duel staked above. Its stake is no longer held, so settling it
    // must fail.
    EXPECT_FALSE(rig.contests().settleStake(rig.contests().nextDuel() - 1, rig.player(0).userId))
        << "a stake given back is not paid out again";
}

class Match : public ::testing::Test {
protected:
    Match() : rig(contestTable(), TableRig::contestRoom(0, 200)) {}
    MatchContest& match() { return *dynamic_cast<MatchContest*>(rig.table().contest()); }
    // COUNT gives one row even when the table is empty, so a step that yields no row is an error
    // and not zero entries.
    int64_t entries() {
        auto read = rig.database().prepare("SELECT COUNT(*), COALESCE(SUM(fee), 0) FROM match_entries");
        EXPECT_EQ(read.step(), Statement::Step::Row);
        return read.columnInt(0);
    }
    TableRig rig;
};

TEST_F(Match, ATryCostsItsFeeAndRunsOnItsBullets) {
    rig.seat(0, 5000);
    rig.endTurn();
    // The fee of 200 leaves 4800. One player is enough for a try, with no opponent to wait for.
    EXPECT_EQ(rig.storedGold(0), 4800);
    EXPECT_EQ(entries(), 1);
    const auto begun = rig.received<CMD_S_MATCH_BEGIN>(0);
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].nBulletScore, 100);
    EXPECT_TRUE(match().isPlaying(0));

    catchOne(rig, 0, 1);
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_CREATE_BULLET>(0).back().lCoins, 99);
    EXPECT_GT(match().scoreOf(0), 0);
    EXPECT_EQ(rig.storedGold(0), 4800);

    rig.run(5.0);
    EXPECT_EQ(rig.received<CMD_S_MATCH_ENDING>(0).size(), 1u);
    const auto ends = rig.received<CMD_S_MATCH_END>(0);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].nFinalScore, match().scoreOf(0));
    EXPECT_EQ(ends[0].nValue2, 1);
    EXPECT_EQ(ends[0].nValue3, 1);
    EXPECT_EQ(ends[0].nValue5, 3000) << "what first place would win";
    EXPECT_EQ(ends[0].nLayout, 0) << "the round still takes tries";
    rig.fire(0, bulletOf(0, 2));
    // A refused shot is still answered to the shooter, with cbFly at 0, so the test looks at the
    // last echo and not for the lack of one.
    EXPECT_EQ(rig.received<CMD_S_CREATE_BULLET>(0).back().cbFly, 0) << "no shots between tries";
}

TEST_F(Match, RetriesAndNewMatchesTakeTheFeeWhileTheRoundAllows) {
    rig.seat(0, 5000);
    // 300 covers one fee of 200; the 100 left is too little for the retry below.
    rig.seat(1, 300);
    rig.endTurn();
    catchOne(rig, 0, 1);
    rig.run(5.0);
    rig.endTurn();

    rig.send(1, CMD_C_RETRY_MATCH{});
    auto retried = rig.received<CMD_S_RETRY_MATCH>(1);
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_EQ(retried[0].nResult, 1) << "too few coins for another fee";

    rig.send(0, CMD_C_RETRY_MATCH{});
    rig.endTurn();
    retried = rig.received<CMD_S_RETRY_MATCH>(0);
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_EQ(retried[0].nResult, 0);
    // Two fees paid: 5000 - 200 - 200 = 4600.
    EXPECT_EQ(retried[0].lScore, 4600);
    EXPECT_EQ(rig.received<CMD_S_MATCH_BEGIN>(0).size(), 2u);
    // Two first tries and one retry; the refused retry of chair 1 leaves no entry.
    EXPECT_EQ(entries(), 3);

    // The round's end goes by this clock, in seconds, while the try's 5 seconds pass through the
    // steps of rig.run(). That is how a try can outlive its round here.
    rig.now += 61;  // the round's time is up while the try runs
    rig.run(5.0);
    rig.endTurn();
    const auto ends = rig.received<CMD_S_MATCH_END>(0);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].nLayout, 1) << "only a new match now";
    rig.send(0, CMD_C_RETRY_MATCH{});
    EXPECT_EQ(rig.received<CMD_S_RETRY_MATCH>(0).back().nResult, 2) << "the round is over";

    rig.send(0, CMD_C_START_NEW_MATCH{});
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_START_NEW_MATCH>(0).back().nResult, 0);
    // A new match costs the fee again, 4600 - 200, while the retry refused just before cost
    // nothing.
    EXPECT_EQ(rig.storedGold(0), 4400);
}

TEST(MatchRounds, AClosedRoundRanksTheBestTryOfEachPlayerAndPaysOnce) {
    game::ContestSettings settings;
    settings.matchRoundSeconds = 60;
    settings.matchPrizes = {500, 200};
    int64_t now = 0;
    // The clock reads the local `now` by reference, so the test moves time by assigning to it.
    game::MatchRounds rounds(settings, [&] { return now; });
    const int64_t round = rounds.roundForNewTry();
    // Player 1 tries twice and only the better score counts, so the bests are 700, 500 and 100 for
    // players 1, 2 and 3. Each start is matched by an end, which leaves no try running after the
    // loop.
    for (auto [user, score] : {std::pair{1u, 300}, std::pair{2u, 500}, std::pair{1u, 700}, std::pair{3u, 100}}) {
        rounds.tryStarted(round);
        rounds.tryEnded(round, user, "p" + std::to_string(user), score);
    }
    // Started and left open on purpose: closeDue() below finds the round 61 seconds old but must
    // wait for this try.
    rounds.tryStarted(round);
    now = 61;
    rounds.closeDue();
    EXPECT_TRUE(rounds.paid().empty()) << "a try of the round still runs";
    // The last running try ends the wait, and the prizes are paid in this same call. Its 50 does
    // not replace player 3's best of 100, so the standing stays third of three, which is outside
    // the two prizes.
    const auto standing = rounds.tryEnded(round, 3, "p3", 50);
    EXPECT_EQ(standing.rank, 3);
    EXPECT_EQ(standing.players, 3);
    EXPECT_EQ(standing.best, 100);
    EXPECT_TRUE(standing.timeUp);
    ASSERT_EQ(rounds.paid().size(), 2u);
    EXPECT_EQ(rounds.paid()[0].userId, 1u);
    EXPECT_EQ(rounds.paid()[0].gold, 500);
    EXPECT_EQ(rounds.paid()[1].userId, 2u);
    // Closing again must find the round already paid and leave the list at two.
    rounds.closeDue();
    EXPECT_EQ(rounds.paid().size(), 2u);
    EXPECT_NE(rounds.roundForNewTry(), round) << "a new try opens the next round";
}

}  // namespace
}  // namespace kelp::server::test
