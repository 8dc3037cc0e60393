// The PK room's panel: the tug-of-war bar, the count-in, the result panel's buttons for each
// side, the rematch request, the offer of the other player and its answer, and leaving.
#include "ContestFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/panels/BrandNode.h"
#include "game/panels/ContestPanels.h"

namespace {

using namespace kelp;
using contesttest::ContestTest;
using contesttest::shows;

// Sitting down is left to each test, because the result panel differs by chair and some tests play
// both sides.
class PkPanel : public ContestTest {
protected:
    // The opponent takes the other one of chairs 0 and 1. The pointer belongs to the room just
    // entered, so after a TearDown and SetUp it is stale until seat() is called again.
    void seat(uint16_t me) {
        DF::shared()->gameType = 2;
        sitAt(me, {contesttest::opponent(me == 0 ? 1 : 0)});
        pk = scene()->getPkManager();
        ASSERT_NE(pk, nullptr);
    }
    // The count-in goes first, as before a real duel, and it is also what clears an earlier
    // result. The seconds are split for the record: 90 becomes 0 hours, 1 minute and 30 seconds.
    void duel(int seconds = 90, int bullets = 1000) {
        ASSERT_TRUE(deliver(CMD_S_PK_BEGIN_COUNTING{}));
        ASSERT_TRUE(deliver(CMD_S_PK_BEGIN{0, seconds / 60, seconds % 60, bullets, 0}));
    }
    BattleSettleNode* result() { return pk->resultPanel(); }
    // This needs a result panel and a button with that tag, as neither pointer is checked.
    bool enabled(int tag) { return result()->button(tag)->isEnabled(); }

    PkManager* pk = nullptr;
};

TEST_F(PkPanel, TheBarShowsTheLowerPlayersShareAndFallsBackToHalfAtTheEnds) {
    seat(0);
    duel();
    CompetitionProgressBarNode* bar = pk->progressBar();
    EXPECT_TRUE(bar->isVisible());
    struct Case {
        float progress;
        float percent;
    };
    // Only values strictly between 0 and 1 are shown as they are; 0, 1 and the out-of-range 1.5
    // all give 50. The 0.75 comes last to show that the bar leaves the fallback again.
    for (const Case& c : {Case{0.3f, 30}, Case{0.0f, 50}, Case{1.0f, 50}, Case{1.5f, 50}, Case{0.75f, 75}}) {
        SCOPED_TRACE(c.progress);
        pk->setProgress(c.progress);
        EXPECT_FLOAT_EQ(bar->percent(), c.percent);
        auto* timer = bar->getChildByTag<engine::ProgressTimer>(CompetitionProgressBarNode::kBar);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.percent);
        // The markers sit 31 above and below the border between the two shares. At 30 percent the
        // border is at 238 + 97.5 = 335.5, which puts blue at 366.5 and red at 304.5.
        EXPECT_FLOAT_EQ(bar->getChildByTag(CompetitionProgressBarNode::kBlueMarker)->getPositionY(), 238 + 3.25f * c.percent + 31);
        EXPECT_FLOAT_EQ(bar->getChildByTag(CompetitionProgressBarNode::kRedMarker)->getPositionY(), 238 + 3.25f * c.percent - 31);
    }
    EXPECT_TRUE(shows(bar->getChildByTag(CompetitionProgressBarNode::kUpperFace), "face_7.png"))
        << "the upper face is the player on a chair other than 0";
}

TEST_F(PkPanel, TheCountInShowsThreeTwoOneAndTheDuelBegins) {
    seat(0);
    ASSERT_TRUE(deliver(CMD_S_PK_BEGIN_COUNTING{}));
    auto* digit = pk->getChildByTag(PkManager::kCountdownDigit);
    EXPECT_TRUE(digit->isVisible());
    EXPECT_TRUE(shows(digit, "more_3.png"));
    // Each digit stands for 0.8 s. The extra 0.025 s puts every check just after a change, at
    // 0.825, 1.625 and 2.425 s, and not right on it.
    tick(0.825f);
    EXPECT_TRUE(shows(digit, "more_2.png"));
    tick(0.8f);
    EXPECT_TRUE(shows(digit, "more_1.png"));
    tick(0.8f);
    EXPECT_FALSE(digit->isVisible());
    EXPECT_EQ(pk->countdown(), 0);

    // The begin is delivered directly, since duel() would send another count-in and start the
    // digits again.
    ASSERT_TRUE(deliver(CMD_S_PK_BEGIN{0, 1, 30, 1000, 0}));
    EXPECT_TRUE(game()->isCanFire());
    EXPECT_EQ(pk->plate()->clock()->getString(), "00:01:30");
    EXPECT_EQ(pk->plate()->bulletFigure()->getString(), "1000");
    EXPECT_FALSE(pk->isEnded());
}

TEST_F(PkPanel, EachSideGetsItsOwnButtons) {
    struct Case {
        uint16_t me;
        bool first;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.me);
        if (c.me == 1) {
            // Both chairs are played in one test, so the room is torn down and built anew by hand.
            // The framework's own TearDown then ends the second round.
            TearDown();
            SetUp();
        }
        seat(c.me);
        duel();
        // The scores go by chair and not by viewer: 800 belongs to chair 0 and 600 to chair 1,
        // whichever side is looking. The last field, 0 here, leaves a rematch possible.
        ASSERT_TRUE(deliver(CMD_S_PK_END{0, 1, 800, 600, 0}));
        EXPECT_FALSE(game()->isCanFire());
        EXPECT_TRUE(pk->isEnded());
        EXPECT_FALSE(pk->plate()->isVisible());
        // The shield comes with the result and has to go with it, as the tests of the rematch and
        // of the next count-in check.
        EXPECT_NE(pk->getChildByTag(PkManager::kShield), nullptr);
        EXPECT_TRUE(result()->isVisible());
        EXPECT_EQ(result()->isFirstChair(), c.first);
        EXPECT_EQ(enabled(BattleSettleNode::kContinue), c.first);
        EXPECT_EQ(enabled(BattleSettleNode::kVersusOthers), c.first);
        EXPECT_EQ(enabled(BattleSettleNode::kRevenge), !c.first);
        EXPECT_EQ(enabled(BattleSettleNode::kVersusOthers2), !c.first);
        EXPECT_EQ(result()->getChildByTag<engine::CharMapLabel>(BattleSettleNode::kFirstScore)->getString(), "800");
        EXPECT_EQ(result()->getChildByTag<engine::CharMapLabel>(BattleSettleNode::kSecondScore)->getString(), "600");
    }
}

TEST_F(PkPanel, WithoutARematchOnlyTheOwnVersusOthersStaysEnabled) {
    for (uint16_t me : {uint16_t{0}, uint16_t{1}}) {
        SCOPED_TRACE(me);
        if (me == 1) {
            TearDown();
            SetUp();
        }
        seat(me);
        duel();
        // The 2 in the last field rules out a rematch, which takes away Continue on one side and
        // Revenge on the other.
        ASSERT_TRUE(deliver(CMD_S_PK_END{0, 1, 800, 600, 2}));
        const int own = me == 0 ? BattleSettleNode::kVersusOthers : BattleSettleNode::kVersusOthers2;
        for (int tag : {BattleSettleNode::kContinue, BattleSettleNode::kVersusOthers, BattleSettleNode::kRevenge,
                        BattleSettleNode::kVersusOthers2})
            EXPECT_EQ(enabled(tag), tag == own) << tag;
        // Buttons that cannot be used are disabled and not hidden, so the other side's button is
        // still visible from chair 0.
        EXPECT_TRUE(result()->button(BattleSettleNode::kVersusOthers2)->isVisible());
    }
}

TEST_F(PkPanel, TheRematchIsAskedOnceAVisit) {
    seat(0);
    duel();
    ASSERT_TRUE(deliver(CMD_S_PK_END{0, 1, 800, 600, 0}));
    tick(0.1f);
    tap(result()->button(BattleSettleNode::kContinue));
    EXPECT_EQ(sent(SUB_C_PK_REQ).size(), 1u);
    // The list of sent messages keeps growing through a test, so a size that stays at 1 proves
    // that this press sent nothing. The button still reacts, with a toast.
    tap(result()->button(BattleSettleNode::kContinue));
    EXPECT_EQ(sent(SUB_C_PK_REQ).size(), 1u) << "the second press only reminds";
    EXPECT_EQ(toasts.size(), 1u);

    // In this record 2 refuses and 3 accepts, the same numbers the offer's two buttons send as
    // answers.
    ASSERT_TRUE(deliver(CMD_S_PK_REQ_RESULT{2}));
    EXPECT_TRUE(result()->isVisible()) << "a refused rematch leaves the panel up";
    EXPECT_EQ(toasts.back(), roomtest::text("pk_req_failed"));

    ASSERT_TRUE(deliver(CMD_S_PK_REQ_RESULT{3}));
    EXPECT_FALSE(result()->isVisible());
    EXPECT_EQ(pk->getChildByTag(PkManager::kShield), nullptr);
}

TEST_F(PkPanel, TheOfferOfTheOtherPlayerCarriesTheAnswer) {
    seat(1);
    duel();
    ASSERT_TRUE(deliver(CMD_S_PK_END{0, 1, 800, 600, 0}));
    ASSERT_TRUE(deliver(CMD_S_PK_REQ{10}));
    engine::Node* offer = pk->getChildByTag(PkManager::kOffer);
    ASSERT_NE(offer, nullptr);
    // The position is relative to the PK panel, the offer's parent, and not to the screen.
    EXPECT_EQ(offer->getPosition(), engine::Vec2(-640, -360));
    EXPECT_FALSE(enabled(BattleSettleNode::kRevenge)) << "the result's buttons wait while the offer is open";
    EXPECT_FALSE(enabled(BattleSettleNode::kVersusOthers2));

    tick(0.1f);
    // Child 1 of the offer accepts and sends 3; child 2, tapped at the end of the test, refuses
    // and sends 2.
    tap(offer->getChildByTag(1));
    auto answers = sentRecords<CMD_C_PK_REQ_RESP>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].wAnswer, 3);
    EXPECT_EQ(pk->getChildByTag(PkManager::kOffer), nullptr);

    ASSERT_TRUE(deliver(CMD_S_PK_REQ{3}));
    // An offer of 3 also shows its zero for a second, so it lasts 4 s: still open at 3.5 s, gone
    // at 4.1 s.
    tick(3.5f);
    EXPECT_NE(pk->getChildByTag(PkManager::kOffer), nullptr) << "it counts 3, 2, 1, 0";
    tick(0.6f);
    EXPECT_EQ(pk->getChildByTag(PkManager::kOffer), nullptr);
    // The one record is the answer from the first offer, so running out of time sends neither a
    // yes nor a no.
    EXPECT_EQ(sentRecords<CMD_C_PK_REQ_RESP>().size(), 1u) << "the offer's countdown only closes it";

    ASSERT_TRUE(deliver(CMD_S_PK_REQ{10}));
    tap(pk->getChildByTag(PkManager::kOffer)->getChildByTag(2));
    answers = sentRecords<CMD_C_PK_REQ_RESP>();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].wAnswer, 2);
}

TEST_F(PkPanel, TheNextCountInClearsTheResult) {
    seat(0);
    duel();
    ASSERT_TRUE(deliver(CMD_S_PK_END{0, 1, 800, 600, 0}));
    // The offer is opened on top of the result, so that the new duel has the result, the offer and
    // the shield to clear at once.
    ASSERT_TRUE(deliver(CMD_S_PK_REQ{10}));
    duel();
    EXPECT_FALSE(result()->isVisible());
    EXPECT_EQ(pk->getChildByTag(PkManager::kOffer), nullptr);
    EXPECT_EQ(pk->getChildByTag(PkManager::kShield), nullptr);
    EXPECT_TRUE(pk->plate()->isVisible());
}

TEST_F(PkPanel, TheOtherPlayerLeavingLeavesOnlyVersusOthers) {
    seat(0);
    duel();
    ASSERT_TRUE(deliver(CMD_S_PK_END{0, 1, 800, 600, 0}));
    // This is checked before the other player goes, so that the change below can only come from
    // the leaving.
    EXPECT_TRUE(enabled(BattleSettleNode::kContinue));
    room::UserStatusRecord gone;
    gone.userId = 2002;
    gone.status = {INVALID_TABLE, INVALID_CHAIR, US_FREE};
    // The status is a room record and not a game record, so it is written with the room's own
    // writer and handed to the engine directly.
    ASSERT_TRUE(engine->deliver(3, 102, room::writeUserStatus(gone)));
    EXPECT_FALSE(enabled(BattleSettleNode::kContinue));
    EXPECT_TRUE(enabled(BattleSettleNode::kVersusOthers));
}

TEST_F(PkPanel, VersusOthersAndTheReturnButtonGoBackToThePkList) {
    seat(0);
    duel();
    ASSERT_TRUE(deliver(CMD_S_PK_END{0, 1, 800, 600, 0}));
    tick(0.1f);
    tap(result()->button(BattleSettleNode::kVersusOthers));
    EXPECT_EQ(GlobelDef::Hall_Into_type, 2);
    EXPECT_FALSE(inGame());
}

TEST_F(PkPanel, TheReturnDialogLeavesWhenItsCountdownEnds) {
    seat(0);
    duel();
    tick(0.1f);
    tap(pk->getChildByTag(PkManager::kReturn));
    // The button and the dialog share one tag and differ only by parent: the button is a child of
    // the PK panel, the dialog of the running scene.
    engine::Node* dialog = running()->getChildByTag(PkManager::kReturn);
    ASSERT_NE(dialog, nullptr);
    // Nobody touches the dialog. The room is still there at 20.5 s and has been left by 21.5 s.
    tick(20.5f);
    EXPECT_TRUE(inGame());
    tick(1.0f);
    EXPECT_EQ(GlobelDef::Hall_Into_type, 2);
    EXPECT_FALSE(inGame());
}

}  // namespace
