// The match room's panel: the plate's clock and its last-seconds countdown, the result panel
// with its comment, ranking and choices, and the answers to a retry or a new match.
#include "ContestFixture.h"

#include "app/MTData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/panels/BrandNode.h"
#include "game/panels/ContestPanels.h"
#include "game/scene/GamerLayer.h"

namespace {

using namespace kelp;
using contesttest::ContestTest;

// Each test starts seated on chair 0 with no match running; the match starts only when the test
// calls begin().
class MatchPanel : public ContestTest {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can use match without
    // checking it again.
    void SetUp() override {
        ContestTest::SetUp();
        DF::shared()->gameType = 0;
        sitAt(0);
        match = scene()->getMatchManager();
        ASSERT_NE(match, nullptr);
    }
    // The last two arguments are the starting bullets and the starting score. A failed assertion
    // in this helper marks the test as failed but returns only from the helper.
    void begin(int h, int m, int s, int bullets = 500, int score = 0) {
        ASSERT_TRUE(deliver(CMD_S_MATCH_BEGIN{h, m, s, bullets, score}));
    }
    // The 3 and the 12 come back as the ranking "3/12". Layout 0 gives the panel that offers
    // another try, layout 1 the one that offers a new match.
    CMD_S_MATCH_END end(int finalScore, int layout = 0) { return {finalScore, 3, 12, 900, 40, layout}; }

    MatchManager* match = nullptr;
};

TEST_F(MatchPanel, TheClockCountsTheLastFiveSecondsAndStops) {
    std::vector<unsigned long> posted;
    auto* centre = engine::NotificationCenter::getInstance();
    // The lambda writes into the local vector by reference, so the observer has to be removed
    // before the test returns. It is registered under this, which is also the key for the removal.
    centre->addObserver(this, BrandNode::kMatchCounter, [&](engine::Ref* data) {
        posted.push_back(static_cast<MTData*>(data)->num1);
    });
    begin(0, 0, 5);
    EXPECT_EQ(match->plate()->clock()->getString(), "00:00:05");
    tick(5.0f);
    EXPECT_EQ(posted, (std::vector<unsigned long>{5, 4, 3, 2, 1}));
    EXPECT_EQ(match->plate()->clock()->getString(), "00:00:00");
    // Three more seconds show that the clock stays stopped at zero: no sixth number is posted,
    // neither a 0 nor anything below it.
    tick(3.0f);
    EXPECT_EQ(posted.size(), 5u);
    EXPECT_FALSE(match->plate()->isClockRunning());
    centre->removeAllObservers(this);

    // A new begin restarts the stopped clock, and one second off a full hour has to borrow through
    // both the minutes and the seconds.
    begin(1, 0, 0);
    tick(1.0f);
    EXPECT_EQ(match->plate()->clock()->getString(), "00:59:59");
}

TEST_F(MatchPanel, TheBeginFillsThePlateAndTheShotsPayFromItsBullets) {
    begin(0, 3, 0, 300, 25);
    EXPECT_TRUE(match->plate()->clock()->isVisible());
    EXPECT_EQ(match->plate()->scoreFigure()->getString(), "25");
    EXPECT_EQ(match->plate()->bulletFigure()->getString(), "300");
    EXPECT_EQ(match->startingBullets(), 300);
    EXPECT_FALSE(match->isEnded());

    ASSERT_TRUE(deliver(CMD_S_CANNON_SET{0, 2, 10}));
    // A shot with this cannon costs 10, so the 300 bullets fall to 290.
    game()->Fire(true, 0);
    EXPECT_EQ(match->onGetBulletScore(), 290);
    CMD_S_CATCH_FISH caught;
    caught.dwChairID = 0;
    // The record carries a total and not a gain: the plate started at 25 and must now read 480,
    // where adding would give 505.
    caught.lCoins = 480;  // the contest score after the catch
    ASSERT_TRUE(deliver(caught));
    EXPECT_EQ(match->plate()->scoreFigure()->getString(), "480");
    game()->Fire(true, 0);
    EXPECT_EQ(match->onGetBulletScore(), 280) << "a catch adds to the score, never to the bullets";
}

TEST_F(MatchPanel, TheLastSecondsShowWhileTheMatchRunsOnly) {
    begin(0, 1, 0);
    // The notification is posted by hand, because the clock of a one-minute match is still far
    // from its own last five seconds.
    engine::NotificationCenter::getInstance()->postNotification(BrandNode::kMatchCounter, MTData::create(3));
    auto* digit = static_cast<engine::Sprite*>(match->getChildByTag(MatchManager::kCountdownDigit));
    EXPECT_TRUE(digit->isVisible());
    EXPECT_TRUE(match->getChildByTag(MatchManager::kFinal)->isVisible());
    tick(0.4f);
    EXPECT_GT(digit->getScale(), 1.1f);
    tick(0.45f);
    EXPECT_FALSE(digit->isVisible());
    EXPECT_FALSE(match->getChildByTag(MatchManager::kFinal)->isVisible());
    // The digit grows while it shows, so its scale must be back at 1 before the next number, which
    // would otherwise start out enlarged.
    EXPECT_EQ(digit->getScale(), 1.0f);

    ASSERT_TRUE(deliver(end(100)));
    engine::NotificationCenter::getInstance()->postNotification(BrandNode::kMatchCounter, MTData::create(2));
    EXPECT_FALSE(digit->isVisible()) << "a countdown after the end shows nothing";
}

TEST_F(MatchPanel, TimeAlmostUpShowsThreeSecondsAndFades) {
    auto* banner = match->getChildByTag(MatchManager::kTimeAlmostUp);
    // The record is accepted even without a match, but it must leave the banner hidden. This has
    // to come before begin(), as the fixture has started no match yet.
    ASSERT_TRUE(deliver(CMD_S_MATCH_ENDING{}));
    EXPECT_FALSE(banner->isVisible()) << "no match runs";
    begin(0, 1, 0);
    ASSERT_TRUE(deliver(CMD_S_MATCH_ENDING{}));
    EXPECT_TRUE(banner->isVisible());
    // The two checks, at 3.4 s and 3.55 s, enclose the moment the banner goes: three seconds of
    // standing plus about half a second of fading.
    tick(3.4f);
    EXPECT_TRUE(banner->isVisible());
    tick(0.15f);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(MatchPanel, TheCommentJudgesTheScoreAgainstTheStartingBullets) {
    struct Case {
        int score;
        int comment;
    };
    const int b = 500;
    // The cases sit on the borders. With 500 bullets, 500 exactly gives 0, 1000 and more give 1,
    // 501 gives 2, 499 down to 250 give 3, and 249 down to 0 give 4. Breaking even is a case of
    // its own, and the double and the half both belong to the better comment.
    for (const Case& c : {Case{b, 0}, Case{2 * b, 1}, Case{2 * b + 1, 1}, Case{b + 1, 2}, Case{b - 1, 3},
                          Case{b / 2, 3}, Case{b / 2 - 1, 4}, Case{0, 4}}) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(CompetitionAchievementNode::CommentFor(c.score, b), c.comment);
    }
}

TEST_F(MatchPanel, TheEndShowsOneResultPanelInTheLayoutItAsks) {
    begin(0, 1, 0, 500);
    // A score of 1000 is exactly double the 500 starting bullets, which is why the panel shows
    // comment 1.
    ASSERT_TRUE(deliver(end(1000)));
    EXPECT_FALSE(game()->isCanFire());
    CompetitionAchievementNode* panel = match->resultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(match->isEnded());
    EXPECT_TRUE(contesttest::shows(panel->getChildByTag(CompetitionAchievementNode::kComment), "more_comment1.png"));
    EXPECT_EQ(panel->getChildByTag<engine::Label>(CompetitionAchievementNode::kRanking)->getString(), "3/12");
    EXPECT_NE(panel->getChildByTag(CompetitionAchievementNode::kValue4), nullptr);
    EXPECT_TRUE(panel->getChildByTag(CompetitionAchievementNode::kAgain)->isVisible());
    EXPECT_FALSE(panel->getChildByTag(CompetitionAchievementNode::kStart)->isVisible());

    // This end differs in both score and layout, so a panel that was rebuilt or replaced would
    // show up as another pointer or as a second child with the result tag.
    ASSERT_TRUE(deliver(end(10, 1)));
    EXPECT_EQ(match->resultPanel(), panel) << "a second end while the panel is up makes no second panel";
    int panels = 0;
    for (engine::Node* child : match->getChildren()) panels += child->getTag() == MatchManager::kResult;
    EXPECT_EQ(panels, 1);
}

TEST_F(MatchPanel, TheNewMatchLayoutOffersTheStart) {
    begin(0, 1, 0, 500);
    ASSERT_TRUE(deliver(end(200, 1)));
    CompetitionAchievementNode* panel = match->resultPanel();
    EXPECT_TRUE(panel->getChildByTag(CompetitionAchievementNode::kResultNewMatch)->isVisible());
    EXPECT_TRUE(panel->getChildByTag(CompetitionAchievementNode::kStart)->isVisible());
    EXPECT_FALSE(panel->getChildByTag(CompetitionAchievementNode::kAgain)->isVisible());
    // The fourth value exists only in layout 0. In this layout the node is absent and not just
    // hidden, so a lookup gives null.
    EXPECT_EQ(panel->getChildByTag(CompetitionAchievementNode::kValue4), nullptr);
    tick(0.1f);
    tap(panel->getChildByTag(CompetitionAchievementNode::kStart));
    EXPECT_EQ(sent(SUB_C_START_NEW_MATCH).size(), 1u);
    EXPECT_TRUE(sent(SUB_C_RETRY_MATCH).empty());
}

TEST_F(MatchPanel, AnAcceptedRetryTakesThePanelAwayAndAFailedOneSaysWhy) {
    begin(0, 1, 0);
    ASSERT_TRUE(deliver(end(300)));
    tick(0.1f);
    tap(match->resultPanel()->getChildByTag(CompetitionAchievementNode::kAgain));
    EXPECT_EQ(sent(SUB_C_RETRY_MATCH).size(), 1u);

    // The last field is the result. The 1 keeps the panel up and picks the toast text, while the 0
    // in the next record takes the panel away.
    ASSERT_TRUE(deliver(CMD_S_RETRY_MATCH{0, 0, 1}));
    EXPECT_NE(match->resultPanel(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], roomtest::text("retry_failed_1"));

    // The answer to a new match also closes a panel on which a retry was asked for, and its 8800
    // becomes the score on the player's own panel.
    ASSERT_TRUE(deliver(CMD_S_START_NEW_MATCH{0, 8800, 0}));
    EXPECT_EQ(match->resultPanel(), nullptr);
    EXPECT_EQ(scene()->getGamerLayer()->panelOf(0)->getScore(), 8800);
}

TEST_F(MatchPanel, QuitGoesBackToTheMatchList) {
    begin(0, 1, 0);
    ASSERT_TRUE(deliver(end(300)));
    tick(0.1f);
    tap(match->resultPanel()->getChildByTag(CompetitionAchievementNode::kQuit));
    // The list to return to has the same number as the game type: 0 for the match here, 2 in the
    // PK tests.
    EXPECT_EQ(GlobelDef::Hall_Into_type, 0);
    EXPECT_FALSE(inGame());
}

}  // namespace
