/*
 * Shows a match from its begin record to its result. MatchManager hands the time and scores to its
 * BrandNode plate, whose clock posts the last seconds back through the notification center to
 * onMatchCounting(). The end record opens a CompetitionAchievementNode, which is first given the
 * starting bullets and the result and then laid out by onShow(). Its buttons send a request for
 * another try or a new match, or leave for the hall.
 */
#include "game/panels/MatchPanels.h"

#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/panels/BrandNode.h"
#include "game/panels/GameDialogs.h"
#include "game/panels/PanelParts.h"
#include "game/panels/TableText.h"

#include <string>

namespace kelp {

namespace {
const engine::Color3B kFigureColour(245, 254, 0);
constexpr float kFigureSize = 24;
constexpr int kHallMatchList = 0;
}  // namespace

// ---- CompetitionAchievementNode ----

CompetitionAchievementNode* CompetitionAchievementNode::create() {
    return engine::createAutoreleased<CompetitionAchievementNode>();
}

// Builds the parts of both layouts hidden, and onShow() later picks among them. The again and
// start buttons share one place, so only one of them may be visible at a time.
bool CompetitionAchievementNode::init() {
    if (!Node::init()) return false;
    addChild(makeTouchShield());
    auto picture = [this](const char* name, int tag) {
        auto* sprite = engine::Sprite::createWithSpriteFrameName(name);
        sprite->setPosition(640, 360);
        sprite->setVisible(false);
        addChild(sprite, 1, tag);
    };
    picture("more_result1.png", kResultRetry);
    picture("more_result2.png", kResultNewMatch);
    auto button = [this](const char* name, float x, int tag, void (CompetitionAchievementNode::*handler)(engine::Button*)) {
        engine::Button* b = makePanelButton(name, "", [this, handler](engine::Button* pressed) { (this->*handler)(pressed); });
        b->setPosition(engine::Vec2(x, 210));
        b->setVisible(false);
        addChild(b, 2, tag);
    };
    button("more_again.png", 400, kAgain, &CompetitionAchievementNode::onAgain);
    button("more_start.png", 400, kStart, &CompetitionAchievementNode::onStart);
    button("more_quit.png", 700, kQuit, &CompetitionAchievementNode::onQuit);
    return true;
}

void CompetitionAchievementNode::setResult(const CMD_S_MATCH_END& record) {
    finalScore_ = record.nFinalScore;
    values_[0] = record.nValue2;
    values_[1] = record.nValue3;
    values_[2] = record.nValue4;
    values_[3] = record.nValue5;
}

// Picks the comment picture by comparing the final score `s` with the starting bullets `b`. For b
// = 100, a score of 200 or more gives 1, 101 to 199 gives 2, exactly 100 gives 0, 50 to 99 gives
// 3, and below 50 gives 4. The test against half must come before the one against `b`, or 4 would
// never be reached. Half is rounded down, so for b = 101 a score of 50 still gives 3.
int CompetitionAchievementNode::CommentFor(int s, int b) {
    if (s >= 2 * b) return 1;
    if (s > b) return 2;
    if (s < b / 2) return 4;
    if (s < b) return 3;
    return 0;
}

engine::Label* CompetitionAchievementNode::addFigure(int tag, const std::string& text, float x, float y) {
    // An earlier figure with the same tag is replaced, so showing the result again does not draw
    // numbers over each other.
    removeChildByTag(tag);
    engine::Label* label = engine::Label::create(text, "Droid Sans", kFigureSize);
    label->setColor(kFigureColour);
    label->setPosition(x, y);
    addChild(label, 2, tag);
    return label;
}

// Reads the values stored by setResult() and the starting bullets, so both must be set before the
// call. Layout 1 offers a new match; any other value offers a retry and adds two more figures.
void CompetitionAchievementNode::onShow(int layout) {
    removeChildByTag(kComment);
    auto* comment = engine::Sprite::createWithSpriteFrameName(
        NumberedName("more_comment%d.png", CommentFor(finalScore_, startingBullets_)));
    comment->setPosition(537, 430);
    addChild(comment, 2, kComment);

    addFigure(kFinalScore, std::to_string(finalScore_), 460, 356);
    engine::Label* ranking = addFigure(kRanking, std::to_string(values_[0]) + "/" + std::to_string(values_[1]), 680, 359);
    const bool newMatch = layout == 1;
    if (!newMatch) {
        ranking->setPosition(680, 356);
        addFigure(kValue4, std::to_string(values_[2]), 445, 290);
        addFigure(kValue5, std::to_string(values_[3]), 750, 290);
    }
    getChildByTag(kResultNewMatch)->setVisible(newMatch);
    getChildByTag(kStart)->setVisible(newMatch);
    getChildByTag(kResultRetry)->setVisible(!newMatch);
    getChildByTag(kAgain)->setVisible(!newMatch);
    getChildByTag(kQuit)->setVisible(true);
}

// The request alone is sent here; the panel stays on screen.
void CompetitionAchievementNode::onStart(engine::Button*) { SendTableRecord(CMD_C_START_NEW_MATCH{}); }

void CompetitionAchievementNode::onAgain(engine::Button*) { SendTableRecord(CMD_C_RETRY_MATCH{}); }

void CompetitionAchievementNode::onQuit(engine::Button*) { LeaveContestForHall(kHallMatchList); }

// ---- MatchManager ----

MatchManager* MatchManager::create() { return engine::createAutoreleased<MatchManager>(); }

// The notification center knows this object as an observer, so it must be taken out before it is
// gone, or the next counter notification would reach a dead object.
MatchManager::~MatchManager() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

bool MatchManager::init() {
    if (!Node::init()) return false;
    plate_ = BrandNode::create(BrandNode::kMatch);
    plate_->setPosition(-740, -260);
    addChild(plate_);
    // Unlike the plate, this picture and the two after it start hidden one by one: they belong to
    // the end of the match.
    timeAlmostUp_ = engine::Sprite::createWithSpriteFrameName("more_time.png");
    timeAlmostUp_->setVisible(false);
    addChild(timeAlmostUp_, 1, kTimeAlmostUp);
    digit_ = engine::Sprite::create();
    digit_->setVisible(false);
    addChild(digit_, 1, kCountdownDigit);
    final_ = engine::Sprite::createWithSpriteFrameName("more_final.png");
    final_->setPosition(0, 150);
    final_->setVisible(false);
    addChild(final_, 1, kFinal);
    engine::NotificationCenter::getInstance()->addObserver(this, &MatchManager::onMatchCounting, BrandNode::kMatchCounter);
    return true;
}

void MatchManager::setMatchInfo(const CMD_S_MATCH_BEGIN* record) {
    if (record == nullptr) return;
    plate_->onStartMatch(record->nHours, record->nMinutes, record->nSeconds);
    plate_->onUpdateScore(record->nContestScore);
    plate_->onUpdateBulletScore(record->nBulletScore);
    // The plate's number falls as shots are paid for; this copy keeps the opening one, against
    // which the result panel judges the final score.
    startingBullets_ = record->nBulletScore;
}

void MatchManager::onMatchEnding() {
    if (ended_) return;
    // An earlier notice may still be running or half faded, so its actions are stopped and full
    // opacity restored before the 3 s stay and 0.5 s fade start over.
    timeAlmostUp_->stopAllActions();
    timeAlmostUp_->setOpacity(255);
    timeAlmostUp_->setVisible(true);
    timeAlmostUp_->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::FadeOut::create(0.5f),
                                                      engine::Hide::create()));
}

CompetitionAchievementNode* MatchManager::resultPanel() const {
    return getChildByTag<CompetitionAchievementNode>(kResult);
}

void MatchManager::onMatchEnd(const CMD_S_MATCH_END* record) {
    if (record == nullptr || resultPanel() != nullptr) return;  // one result panel at a time
    CompetitionAchievementNode* panel = CompetitionAchievementNode::create();
    // The panel is laid out in screen points from the lower left corner, while the manager's parts
    // lie around its origin. The shift brings the panel's middle, 640 and 360, to 0 and 0.
    panel->setPosition(-640, -360);
    panel->setStartingBullets(startingBullets_);
    panel->setResult(*record);
    addChild(panel, 10, kResult);
    panel->onShow(record->nLayout);
}

// Taking the panel off also lets onMatchEnd() open a new one, since it refuses while a child with
// this tag exists.
void MatchManager::onRetrySucceed() { removeChildByTag(kResult); }

// The reason is looked up by number, so result 2 shows the text retry_failed_2. The result panel
// stays up, and the player can choose again.
void MatchManager::onRetryFailed(int result) {
    showToast(TableText(NumberedName("retry_failed_%d", result).c_str()));
}

void MatchManager::onUpdateBulletScore(int score) { plate_->onUpdateBulletScore(score); }

int MatchManager::onGetBulletScore() const { return plate_->onGetBulletScore(); }

void MatchManager::onUpdateMatchScore(int score) { plate_->onUpdateScore(score); }

void MatchManager::onMatchCounting(engine::Ref* data) {
    if (ended_) return;
    // The cast gives null for missing data or another type, and such a notification is ignored.
    // From the plate's clock come 5, 4, 3, 2 and 1, one each second.
    auto* seconds = dynamic_cast<MTData*>(data);
    if (seconds == nullptr) return;
    countdown_ = static_cast<int>(seconds->num1);
    ShowLastSecond(digit_, final_, countdown_);
}

}  // namespace kelp
