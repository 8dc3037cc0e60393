// The side panels of fishing rooms: the daily task and its completion panel, the relief fund's
// plate, and the treasure-map countdown with its result.
#include "ContestFixture.h"

#include "app/CGlobalUserInfo.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Button.h"
#include "game/logic/GameConfig.h"
#include "game/panels/TableText.h"
#include "game/panels/BankruptProtectManager.h"
#include "game/panels/TaskManagerEx.h"
#include "game/panels/TreasureMapManagerEx.h"

namespace {

using namespace kelp;
using contesttest::ContestTest;

// The task panel and the relief plate are both there as soon as the player sits, so SetUp fetches
// them. The treasure hunt is not and has to be created by its tests.
class SidePanel : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        sitAt(0);
        tasks = scene()->getTaskManager();
        relief = scene()->getReliefPanel();
        ASSERT_NE(tasks, nullptr);
        ASSERT_NE(relief, nullptr);
    }
    // Each target is a fish kind, the number caught and the number required, so {12, 0, 3} reads
    // "0/3". The count is passed apart from the list and should match it, and the list must fit
    // the record's array, as the loop does not check. The fixed ID 3 selects the title text.
    static CMD_S_DAILY_TASK_INFO task(int count, std::initializer_list<tagDailyTaskTarget> targets, int rewardType = 2) {
        CMD_S_DAILY_TASK_INFO record;
        record.nTaskID = 3;
        record.nRewardType = rewardType;
        record.nRewardAmount = 500;
        record.nTargetCount = count;
        int i = 0;
        for (const tagDailyTaskTarget& t : targets) record.targets[i++] = t;
        record.nFastCompletePrice = 20;
        return record;
    }
    // This returns every claim sent since the test began, not just the latest.
    std::vector<CMD_C_DAILY_TASK_GAIN> claims() { return sentRecords<CMD_C_DAILY_TASK_GAIN>(); }

    TaskManagerEx* tasks = nullptr;
    BankruptProtectManager* relief = nullptr;
};

// ---- Daily tasks ----

TEST_F(SidePanel, ATaskShowsItsTargetsAndAFreshOneIsAnnounced) {
    ASSERT_TRUE(deliver(task(2, {{5, 0, 10}, {12, 0, 3}})));
    DayTaskNode* panel = tasks->dayTask();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->title()->getString(), roomtest::text("task_title3"));
    EXPECT_TRUE(panel->fishPicture(0)->isVisible());
    EXPECT_TRUE(contesttest::shows(panel->fishPicture(1), "morefish_12.png"));
    EXPECT_EQ(panel->progress(1)->getString(), "0/3");
    // The record has two targets, so the third slot, index 2, stays hidden.
    EXPECT_FALSE(panel->progress(2)->isVisible());
    EXPECT_EQ(panel->rewardFigure()->getString(), "500");
    EXPECT_EQ(panel->priceFigure()->getString(), "20");
    EXPECT_TRUE(panel->announcement()->isVisible());
    EXPECT_EQ(panel->announcementText()->getString(), roomtest::text("task_title3") + roomtest::text("task_notice_txt"));
    tick(2.6f);
    EXPECT_FALSE(panel->announcement()->isVisible());

    // One fish already caught is enough to make the task no longer fresh, so the same record with
    // 1 in place of 0 brings no announcement.
    ASSERT_TRUE(deliver(task(2, {{5, 1, 10}, {12, 0, 3}})));
    EXPECT_FALSE(panel->announcement()->isVisible()) << "a task under way is not announced";
    EXPECT_EQ(tasks->completion(), nullptr);
}

TEST_F(SidePanel, ReachedTargetsOpenTheCompletionPanel) {
    struct Case {
        const char* what;
        CMD_S_DAILY_TASK_INFO record;
        bool announced;
    };
    // A task without targets counts as reached and, having nothing caught, also as fresh. In the
    // second case 12 of 10 and 3 of 3 both pass, so a target is met at or above its number.
    const Case cases[] = {{"no targets", task(0, {}), true},
                          {"caught above required", task(2, {{5, 12, 10}, {6, 3, 3}}), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(deliver(c.record));
        ASSERT_NE(tasks->completion(), nullptr);
        EXPECT_EQ(tasks->completion()->kind(), CompleteTaskNode::kTargetsReached);
        EXPECT_FALSE(tasks->dayTask()->isVisible());
        EXPECT_EQ(tasks->dayTask()->announcement()->isVisible(), c.announced);
        // The answer -3 closes the completion panel, so the next case starts without one.
        ASSERT_TRUE(deliver(CMD_S_DAILY_TASK_GAIN{-3}));
        EXPECT_EQ(tasks->completion(), nullptr);
        // The announcement lasts up to 2.6 s. Without this wait the first case's would still be up
        // when the second expects none.
        tick(3.0f);
    }
}

TEST_F(SidePanel, FinishingNowNeedsTheDiamonds) {
    ASSERT_TRUE(deliver(task(1, {{5, 2, 10}})));
    // The price in the record is 20, so 19 is one short and 20 further down is just enough. The
    // refusal happens in the panel: the toast appears without any answer being delivered.
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond = 19;
    tick(0.1f);
    tap(tasks->dayTask()->finishNow());
    EXPECT_EQ(tasks->completion(), nullptr);
    EXPECT_EQ(toasts, std::vector<std::string>{roomtest::text("task_error_2")});

    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond = 20;
    tap(tasks->dayTask()->finishNow());
    ASSERT_NE(tasks->completion(), nullptr);
    tap(tasks->completion()->getChildByTag(CompleteTaskNode::kClaim));
    ASSERT_EQ(claims().size(), 1u);
    // Kind 2 marks a claim paid for with diamonds; a claim for reached targets goes out as kind 1.
    EXPECT_EQ(claims()[0].dwKind, 2u);
    EXPECT_EQ(claims()[0].wChairID, 0);
}

TEST_F(SidePanel, TheClaimsAnswerDecidesWhetherThePanelStays) {
    struct Case {
        int result;
        bool stays;
        const char* toast;
    };
    // After -1 and -2 the panel stays for another attempt. After -3 it closes with a toast, and 0
    // or a positive number such as 7 closes it silently.
    for (const Case& c : {Case{-1, true, "task_error_1"}, Case{-2, true, "task_error_2"}, Case{-3, false, "task_error_3"},
                          Case{0, false, nullptr}, Case{7, false, nullptr}}) {
        SCOPED_TRACE(c.result);
        toasts.clear();
        // A new task is delivered only if the last case closed the panel: -2 meets the one that -1
        // left up, while 0 and 7 each need a fresh one.
        if (tasks->completion() == nullptr) ASSERT_TRUE(deliver(task(0, {}, 1)));
        ASSERT_TRUE(deliver(CMD_S_DAILY_TASK_GAIN{c.result}));
        EXPECT_EQ(tasks->completion() != nullptr, c.stays);
        EXPECT_EQ(toasts.size(), c.toast ? 1u : 0u);
        // An EXPECT does not stop the test, so the check for an empty list keeps a missing toast
        // from being read out of bounds.
        if (c.toast && !toasts.empty()) EXPECT_EQ(toasts[0], roomtest::text(c.toast));
    }
    ASSERT_TRUE(deliver(CMD_S_DAILY_TASK_GAIN{0})) << "an answer without a completion panel changes nothing";
}

TEST_F(SidePanel, APaidCardFliesOffAndTheClaimRepeatsByItselfAfterThirtySeconds) {
    ASSERT_TRUE(deliver(task(0, {}, 1)));
    // The checks at 29.9 s and 30.1 s enclose the moment the claim is sent without a tap.
    tick(29.9f);
    EXPECT_TRUE(claims().empty());
    tick(0.2f);
    ASSERT_EQ(claims().size(), 1u);
    EXPECT_EQ(claims()[0].dwKind, 1u);
    ASSERT_TRUE(deliver(CMD_S_DAILY_TASK_GAIN{0}));
    EXPECT_EQ(tasks->completion(), nullptr);
    // The card is looked up under the manager and not under the completion panel, which is already
    // gone: it must outlive that panel to finish its flight. It reaches the middle within 1 s and
    // is removed by 1.6 s.
    engine::Node* card = tasks->getChildByName("tp_card.png");
    ASSERT_NE(card, nullptr) << "the card flies from where it was";
    tick(1.0f);
    EXPECT_EQ(card->getPosition(), engine::Vec2(640, 360));
    tick(0.6f);
    EXPECT_EQ(tasks->getChildByName("tp_card.png"), nullptr);
}

TEST_F(SidePanel, TheArrowSlidesThePanelAwayAndBack) {
    ASSERT_TRUE(deliver(task(1, {{5, 2, 10}})));
    DayTaskNode* panel = tasks->dayTask();
    tick(0.1f);
    // The open position is remembered so that the slide can be measured from it: 215 to the left
    // when closed, and exactly back when opened again.
    const engine::Vec2 in = panel->background()->getPosition();
    tap(panel->arrow());
    tick(0.6f);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FLOAT_EQ(panel->background()->getPositionX(), in.x - 215);
    tap(panel->arrow());
    tick(0.6f);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FLOAT_EQ(panel->background()->getPositionX(), in.x);
}

// ---- The relief fund ----

TEST_F(SidePanel, AnOfferCountsDownThenInvitesTheTap) {
    // The third field is the amount and the fourth the seconds to wait.
    ASSERT_TRUE(deliver(CMD_S_RELIEF_FUND{0, 0, 3000, 30}));
    EXPECT_EQ(relief->clock()->getString(), "00:30");
    EXPECT_TRUE(relief->clock()->isVisible());
    tick(29.0f);
    EXPECT_EQ(relief->clock()->getString(), "00:01");
    EXPECT_EQ(relief->tipType(), BankruptProtectManager::kOffer);
    tap(relief->plate());
    EXPECT_TRUE(sent(SUB_C_RELIEF_FUND).empty()) << "a tap while counting does nothing";
    // This is the thirtieth second. Reaching zero, and not a tap, turns the offer into a claim and
    // hides the clock.
    tick(1.0f);
    EXPECT_EQ(relief->tipType(), BankruptProtectManager::kClaim);
    EXPECT_FALSE(relief->clock()->isVisible());
    EXPECT_EQ(relief->tipText()->getString(), roomtest::text("bankrupt_tip_content_2"));
    tap(relief->plate());
    EXPECT_EQ(sent(SUB_C_RELIEF_FUND).size(), 1u);
    // The tap sends the request but changes nothing on the plate; that is left to the server's
    // answer.
    EXPECT_EQ(relief->tipType(), BankruptProtectManager::kClaim) << "it waits for the server";
}

TEST_F(SidePanel, AZeroSecondOfferInvitesAtOnce) {
    // No time passes before the check, so a wait of zero has to be handled on arrival and not at
    // the clock's first tick.
    ASSERT_TRUE(deliver(CMD_S_RELIEF_FUND{0, 0, 3000, 0}));
    EXPECT_EQ(relief->tipType(), BankruptProtectManager::kClaim);
}

TEST_F(SidePanel, ThePaymentTellsTheAmountOfTheLastOfferAndHidesAfterFiveSeconds) {
    ASSERT_TRUE(deliver(CMD_S_RELIEF_FUND{0, 0, 3000, 0}));
    // A first field of -1 takes the offer back. Its amount of 0 must not overwrite the 3000, which
    // the payment text still needs.
    ASSERT_TRUE(deliver(CMD_S_RELIEF_FUND{-1, 0, 0, 0}));
    tick(6.0f);
    EXPECT_FALSE(relief->isVisible());
    ASSERT_TRUE(deliver(CMD_S_RELIEF_FUND_RET{0}));
    EXPECT_TRUE(relief->isVisible());
    EXPECT_EQ(relief->tipText()->getString(), FormatTableText(roomtest::text("bankrupt_tip_content_3"), {3000}));
    EXPECT_FALSE(relief->icon()->isVisible());
    // The five seconds run from the payment: the plate is still up at 4.9 s and hidden at 5.1 s.
    tick(4.9f);
    EXPECT_TRUE(relief->isVisible());
    tick(0.2f);
    EXPECT_FALSE(relief->isVisible());
}

// ---- The treasure map ----

TEST_F(SidePanel, TheHuntsClockCountsDownAndStopsAtZero) {
    struct Case {
        int seconds;
        const char* first;
        float toZero;
    };
    // The clock takes off its first second when it is created, so 90 opens at 01:29 and needs 89 s
    // to reach zero. A length of 0 is run as a full minute and opens at 00:59.
    for (const Case& c : {Case{90, "01:29", 89}, Case{0, "00:59", 59}}) {
        SCOPED_TRACE(c.seconds);
        TreasureMapManagerEx* hunt = TreasureMapManagerEx::create(c.seconds);
        scene()->addChild(hunt);
        EXPECT_EQ(hunt->clock()->getString(), c.first);
        // The checks fall half a second before and after the expected zero. The five seconds after
        // that show that the clock neither goes below zero nor starts over.
        tick(c.toZero - 0.5f);
        EXPECT_NE(hunt->clock()->getString(), "00:00");
        tick(1.0f);
        EXPECT_EQ(hunt->clock()->getString(), "00:00");
        EXPECT_FALSE(hunt->isClockRunning());
        tick(5.0f);
        EXPECT_EQ(hunt->clock()->getString(), "00:00");
        hunt->removeFromParent();
    }
}

TEST_F(SidePanel, TheHuntsResultShowsOnceAndLeavesTheRoomByItself) {
    ASSERT_TRUE(deliver(CMD_S_TREASURE_MAP_COMPLETE{0, 5000, 42}));
    EXPECT_EQ(scene()->getTreasureMap(), nullptr) << "without the hunt the record changes nothing";

    scene()->onShowTreasureMapCountDown();
    TreasureMapManagerEx* hunt = scene()->getTreasureMap();
    ASSERT_NE(hunt, nullptr);
    ASSERT_TRUE(deliver(CMD_S_TREASURE_MAP_COMPLETE{0, 5000, 42}));
    engine::Node* dialog = hunt->getChildByTag(TreasureMapManagerEx::kResultTag);
    ASSERT_NE(dialog, nullptr);
    // The amounts differ from the first record, but the dialog must remain the same node, so the
    // first result stands.
    ASSERT_TRUE(deliver(CMD_S_TREASURE_MAP_COMPLETE{0, 1, 1}));
    EXPECT_EQ(hunt->getChildByTag(TreasureMapManagerEx::kResultTag), dialog) << "a second completion changes nothing";
    // No button is tapped: at 10.5 s the player is still in the room, and at 11.5 s the dialog has
    // left it.
    tick(10.5f);
    EXPECT_TRUE(inGame());
    tick(1.0f);
    EXPECT_FALSE(inGame()) << "the dialog commits by itself 11 s after it is shown";
}

}  // namespace
