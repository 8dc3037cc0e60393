// The side services of kelp-server's fishing tables stepped by hand: the daily tasks and their
// claims, the relief fund, the treasure-map hunt and the table's chat.
#include "TableRig.h"
#include "server/game/TableChat.h"

namespace kelp::server::test {
namespace {

// Each test steps one table by hand through a TableRig: it seats players, sends their records,
// ends the turn, and compares what each chair received with what the stores hold. The lists from
// received() grow over a whole test, so a count also includes the answers to earlier steps. The
// shared settings keep the limits small enough to reach in a few steps, and tests that need others
// change their own copy before building the rig.
game::TableSettings sideTable() {
    game::TableSettings settings = TableRig::quietTable();
    settings.economy.returnRate = 1e9;  // every fish named and near is taken
    // Task 1 asks for two fish of kind 1 and pays 700 gold; task 2 asks for one of kind 3 and pays
    // 2 of phone credit. The field before the amount picks what is paid, and the last is the price
    // in diamonds for finishing at once.
    settings.contests.dailyTasks = {{1, {{1, 2}}, 2, 700, 5}, {2, {{3, 1}}, 1, 2, 5}};
    settings.contests.reliefGold = 3000;
    settings.contests.reliefWaitSeconds = 30;
    settings.contests.reliefClaimsPerDay = 2;
    settings.contests.treasureMapSeconds = 20;
    settings.contests.treasureMapBonus = 5000;
    return settings;
}

// The chair is part of the id, so chairs never share one while n stays below a million: chair 0
// with n 1 gives 1000001, chair 2 with n 3 gives 3000003.
uint32_t bulletOf(uint16_t chair, uint32_t n) { return (chair + 1u) * 1000000u + n; }

// The shot and the catch must name the same bullet, so both build the id from the same n. Callers
// pass a new n for each catch on a chair.
void catchKind(TableRig& rig, uint16_t chair, uint16_t kind, uint32_t n) {
    const std::vector<uint32_t> fish = rig.place({kind});
    rig.fireAt(chair, bulletOf(chair, n), fish[0]);
    rig.catchWith(chair, bulletOf(chair, n), {fish[0]});
    rig.endTurn();
}

// ---- Daily tasks ----

TEST(DailyTasks, CatchesMoveTheTaskAndItsRewardIsPaidOnce) {
    TableRig rig(sideTable());
    rig.seat(0, 5000);
    // Taking the seat already sends the current task, so one record is there before anything is
    // caught.
    auto tasks = rig.received<CMD_S_DAILY_TASK_INFO>(0);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].nTaskID, 1);
    EXPECT_EQ(tasks[0].nTargetCount, 1);
    EXPECT_EQ(tasks[0].targets[0].nFishKind, 1);
    EXPECT_EQ(tasks[0].targets[0].nRequired, 2);

    rig.send(0, CMD_C_DAILY_TASK_GAIN{0, 1});
    ASSERT_EQ(rig.received<CMD_S_DAILY_TASK_GAIN>(0).back().nResult, -1) << "not reached yet";
    catchKind(rig, 0, 2, 1);
    EXPECT_EQ(rig.received<CMD_S_DAILY_TASK_INFO>(0).size(), 1u) << "another kind moves nothing";
    catchKind(rig, 0, 1, 2);
    catchKind(rig, 0, 1, 3);
    // The third catch goes beyond the two required and is still counted and told: one record from
    // sitting down and three from these catches make four.
    catchKind(rig, 0, 1, 4);
    tasks = rig.received<CMD_S_DAILY_TASK_INFO>(0);
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(tasks.back().targets[0].nCaught, 3) << "caught above required";

    // Read after the catches are paid, so the difference below is the task's reward alone.
    const int64_t before = rig.storedGold(0);
    rig.send(0, CMD_C_DAILY_TASK_GAIN{0, 1});
    rig.send(0, CMD_C_DAILY_TASK_GAIN{0, 1});
    rig.endTurn();
    const auto gains = rig.received<CMD_S_DAILY_TASK_GAIN>(0);
    // One refusal from before the catches, then the answers to the two claims just sent.
    ASSERT_EQ(gains.size(), 3u);
    EXPECT_EQ(gains[1].nResult, 0);
    EXPECT_EQ(gains[2].nResult, -1) << "the second claim is the next task's, not reached";
    EXPECT_EQ(rig.storedGold(0), before + 700);
    EXPECT_EQ(rig.received<CMD_S_DAILY_TASK_INFO>(0).back().nTaskID, 2);
    // Only the paid claim is counted; the two refused ones leave no trace in the day's number.
    EXPECT_EQ(rig.contests().claimedTasks(rig.player(0).userId, rig.day), 1);
}

TEST(DailyTasks, FinishingNowCostsDiamondsAndTheDayEndsWithTheTable) {
    TableRig rig(sideTable());
    rig.seat(0, 5000);
    // The second field is 1 to claim a task already reached and 2 to finish it now for diamonds.
    rig.send(0, CMD_C_DAILY_TASK_GAIN{0, 2});
    EXPECT_EQ(rig.received<CMD_S_DAILY_TASK_GAIN>(0).back().nResult, -2) << "no diamonds";
    ASSERT_TRUE(rig.applyMoney(0, 0, 20, "test"));
    rig.endTurn();
    rig.send(0, CMD_C_DAILY_TASK_GAIN{0, 2});
    rig.send(0, CMD_C_DAILY_TASK_GAIN{0, 2});
    rig.endTurn();
    const auto gains = rig.received<CMD_S_DAILY_TASK_GAIN>(0);
    ASSERT_EQ(gains.size(), 3u);
    EXPECT_EQ(gains[1].nResult, 0);
    EXPECT_EQ(gains[2].nResult, 0) << "the second task, a phone credit";
    // Two tasks at 5 diamonds each leave 10 of the 20.
    EXPECT_EQ(rig.accounts().findByUserId(rig.player(0).userId)->diamond, 10);
    EXPECT_EQ(rig.accounts().findByUserId(rig.player(0).userId)->phoneBill, 2u);
    // There are still diamonds to pay with, so the refusal is for want of a task, and its code
    // differs from the -2 above.
    rig.send(0, CMD_C_DAILY_TASK_GAIN{0, 2});
    EXPECT_EQ(rig.received<CMD_S_DAILY_TASK_GAIN>(0).back().nResult, -3) << "the day's tasks are done";

    rig.leave(0);
    // The day changes while the chair is empty, so it is the new seating that reads the tasks of
    // the new day.
    rig.day += 1;
    rig.seat(0, 5000);
    EXPECT_EQ(rig.received<CMD_S_DAILY_TASK_INFO>(0).back().nTaskID, 1) << "a new day starts again";
}

TEST(DailyTasks, ProgressOutlivesLeavingTheTable) {
    TableRig rig(sideTable());
    const uint32_t user = rig.seat(0, 5000);
    catchKind(rig, 0, 1, 1);
    rig.leave(0);
    // Read from the store with nobody at the table, so the count cannot come from the table's
    // memory.
    const auto stored = rig.contests().currentTask(user, rig.day);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->caught[0], 1);
}

// ---- The relief fund ----

TEST(ReliefFund, ABankruptPlayerIsOfferedReliefAndClaimsItAfterTheWait) {
    TableRig rig(sideTable());
    // One gold pays for exactly one shot, which leaves the player with nothing.
    rig.seat(0, 1);
    rig.fire(0, bulletOf(0, 1));
    rig.endTurn();
    auto offers = rig.received<CMD_S_RELIEF_FUND>(0);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].nResult, 0);
    EXPECT_EQ(offers[0].nAmount, 3000);
    EXPECT_EQ(offers[0].nSeconds, 30);

    // A claim made too early is refused but does not use up the offer: the same offer pays after
    // the wait.
    rig.send(0, CMD_C_RELIEF_FUND{0});
    EXPECT_EQ(rig.received<CMD_S_RELIEF_FUND_RET>(0).back().nResult, -2) << "the wait is not over";
    rig.run(30.0);
    rig.send(0, CMD_C_RELIEF_FUND{0});
    // Two claims a day are allowed and only one has been paid, so the refusal comes from the
    // missing offer and not from the day's limit.
    rig.send(0, CMD_C_RELIEF_FUND{0});
    rig.endTurn();
    const auto answers = rig.received<CMD_S_RELIEF_FUND_RET>(0);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1].nResult, 0);
    EXPECT_EQ(answers[2].nResult, -1) << "a second claim finds no offer";
    EXPECT_EQ(rig.storedGold(0), 3000);
    EXPECT_EQ(rig.contests().reliefClaims(rig.player(0).userId, rig.day), 1);
}

TEST(ReliefFund, TheDaysClaimsRunOut) {
    game::TableSettings settings = sideTable();
    settings.contests.reliefWaitSeconds = 0;
    settings.contests.reliefClaimsPerDay = 1;
    // With one gold of relief a single shot makes the player bankrupt again, and with no wait the
    // claim can follow at once.
    settings.contests.reliefGold = 1;
    TableRig rig(settings);
    rig.seat(0, 0);
    rig.endTurn();
    ASSERT_EQ(rig.received<CMD_S_RELIEF_FUND>(0).size(), 1u) << "bankrupt on arrival";
    rig.send(0, CMD_C_RELIEF_FUND{0});
    rig.endTurn();
    // The shot spends the relief, so the player is bankrupt a second time with no claims left.
    rig.fire(0, bulletOf(0, 1));
    rig.endTurn();
    const auto offers = rig.received<CMD_S_RELIEF_FUND>(0);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[1].nResult, -1) << "today's relief is used up";
    rig.fire(0, bulletOf(0, 2));
    rig.endTurn();
    EXPECT_EQ(rig.received<CMD_S_RELIEF_FUND>(0).size(), 2u) << "told once";
}

// ---- The treasure-map hunt ----

TEST(TreasureHunt, ItsRoomCountsDownAndPaysTheBonusAtTheEnd) {
    TableRig rig(sideTable(), TableRig::fishingRoom(1, 4));
    rig.seat(0, 5000);
    const auto config = rig.received<CMD_S_GAME_CONFIG>(0);
    ASSERT_EQ(config.size(), 1u);
    EXPECT_EQ(config[0].nTreasureMapOn, 1);
    EXPECT_EQ(config[0].nTreasureMapSeconds, 20);
    catchKind(rig, 0, 1, 1);
    // This is the only catch of the hunt, so its coins are all that the final total holds besides
    // the bonus.
    const int64_t won = rig.received<CMD_S_CATCH_FISH>(0).back().lCoinsWon;
    rig.run(20.0);
    rig.endTurn();
    const auto done = rig.received<CMD_S_TREASURE_MAP_COMPLETE>(0);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].nFirst, won + 5000);
    EXPECT_EQ(done[0].nSecond, 1);
    const int64_t gold = rig.storedGold(0);
    // An accepted shot would lower the stored gold, so an unchanged amount shows that it was
    // refused.
    rig.fire(0, bulletOf(0, 9));
    rig.endTurn();
    EXPECT_EQ(rig.storedGold(0), gold) << "no shots after the hunt";

    // The same settings in the rig's default room leave the hunt off: the room turns it on, not
    // the settings.
    TableRig plain(sideTable());
    plain.seat(0, 5000);
    EXPECT_EQ(plain.received<CMD_S_GAME_CONFIG>(0)[0].nTreasureMapOn, 0);
}

// ---- Chat ----

TEST(TableChat, MessagesGoToTheTableUnderTheSendersChair) {
    TableRig rig(sideTable());
    rig.seat(0, 5000);
    rig.seat(2, 5000);
    // Sent from chair 2 with chair 0 in the record, to show which of the two is relayed.
    rig.send(2, CMD_C_MESSAGE_BY_ID{0, 4});
    rig.send(2, CMD_C_MESSAGE_BY_ID{2, 12});
    const auto phrases = rig.received<CMD_S_MESSAGE_BY_ID>(0);
    ASSERT_EQ(phrases.size(), 1u) << "an unknown phrase goes nowhere";
    EXPECT_EQ(phrases[0].wChairID, 2) << "the sender's own chair, whatever the record names";
    EXPECT_EQ(phrases[0].wMessageID, 4);
    EXPECT_EQ(rig.received<CMD_S_MESSAGE_BY_ID>(2).size(), 1u);

    CMD_C_MESSAGE_BY_ME line;
    line.wChairID = 2;
    SetChatText(line.szText, "hi\x01\x1b there");
    rig.send(2, line);
    CMD_C_MESSAGE_BY_ME empty;
    // Nothing is left of this text once its control characters are dropped.
    SetChatText(empty.szText, "\n\t");
    rig.send(2, empty);
    const auto lines = rig.received<CMD_S_MESSAGE_BY_ME>(0);
    ASSERT_EQ(lines.size(), 1u) << "a line of control characters only goes nowhere";
    EXPECT_EQ(ChatTextOf(lines[0].szText), "hi there");
}

TEST(TableChat, APlayerBeyondTheRateIsNotRelayed) {
    game::TableSettings settings = sideTable();
    settings.contests.chatMessages = 3;
    settings.contests.chatWindowSeconds = 10;
    TableRig rig(settings);
    rig.seat(0, 5000);
    // Five messages in one window of 10 seconds with a limit of 3: the last two are dropped.
    for (int i = 0; i < 5; ++i) rig.send(0, CMD_C_MESSAGE_BY_ID{0, 1});
    EXPECT_EQ(rig.received<CMD_S_MESSAGE_BY_ID>(0).size(), 3u);
    // Once the window has passed, the next message goes through and makes the fourth.
    rig.run(10.0);
    rig.send(0, CMD_C_MESSAGE_BY_ID{0, 1});
    EXPECT_EQ(rig.received<CMD_S_MESSAGE_BY_ID>(0).size(), 4u);
}

TEST(TableChat, TextIsCutAtACharactersEndAndBrokenBytesAreDropped) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The limit is 29 bytes, not characters: nine three-byte characters take 27 and a tenth would
    // need 30. The byte ff never occurs in UTF-8, and e4 b8 begins a three-byte character that
    // lacks its last byte, so both are dropped while the letters around them stay.
    const Case cases[] = {
        {"plain", "plain"},
        {std::string(40, 'a'), std::string(29, 'a')},
        {"一二三四五六七八九十", "一二三四五六七八九"},  // 30 bytes: the tenth character does not fit
        {"a\xffz\xe4\xb8", "az"},
        {"tab\there\x7f", "tabhere"},
    };
    for (const Case& c : cases) EXPECT_EQ(game::cleanChatText(c.in, 29), c.out) << c.in;
}

}  // namespace
}  // namespace kelp::server::test
