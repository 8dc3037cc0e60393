/*
 * Runs the duel's screen from start to rematch. PkManager takes the table's records and passes
 * them to its children: the plate for time and scores, the share bar, and the result panel. A
 * start shows the plate and bar, a stop hides the plate and opens the result over a touch shield,
 * and a new count-in clears result, offer and shield again. Countdown ticks and answers to a
 * rematch offer arrive through the notification centre, so init subscribes and the destructor
 * unsubscribes. Setters on the bar and result panel mostly just store values, which appear at the
 * next show.
 */
#include "game/panels/PkPanels.h"

#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/resources/AnimationCache.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/panels/BrandNode.h"
#include "game/panels/GameDialogs.h"
#include "game/panels/PanelParts.h"
#include "game/panels/TableText.h"
#include "room/IClientKernel.h"

namespace kelp {

namespace {

constexpr int kHallPkList = 2;
constexpr float kFaceScale = 0.8f;
constexpr float kCountInStep = 0.8f;
// Above the rematch offer's 1000, so the return button stays in front while an offer is open.
constexpr int kReturnZ = 1100;
constexpr int kReturnCountdown = 20;
constexpr const char* kRequestSentText = "您已经发送请求！";

std::string facePicture(int face) { return "face_" + std::to_string(face) + ".png"; }

// Returns null when the cache has no animation of that name; the caller then leaves its marker on
// a still picture.
engine::Action* foreverAnimation(const char* name) {
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
    if (animation == nullptr) return nullptr;
    return engine::RepeatForever::create(engine::Animate::create(animation));
}

// Null for an empty chair as well as without a game, so callers check the result before reading a
// face or name.
IClientUserItem* userAt(uint16_t chair) {
    IClientKernel* kernel = IClientKernel::get();
    return kernel ? kernel->GetTableUserItem(chair) : nullptr;
}

}  // namespace

// ---- CompetitionProgressBarNode ----

CompetitionProgressBarNode* CompetitionProgressBarNode::create() {
    return engine::createAutoreleased<CompetitionProgressBarNode>();
}

bool CompetitionProgressBarNode::init() {
    if (!Node::init()) return false;
    auto* frame = engine::Sprite::createWithSpriteFrameName("more_bar.png");
    frame->setPosition(1000, 400);
    frame->setVisible(false);
    addChild(frame, 0, kFrame);
    return true;
}

// Maps the percent to a height along the bar, 3.25 units for each percent. At 50 the middle is 238
// + 162.5 = 400.5, about the bar's centre at 400; with offsets of 31 and -31 the markers sit at
// 431.5 and 369.5.
float CompetitionProgressBarNode::markerY(float offset) const { return 238 + 3.25f * percent_ + offset; }

// Builds the children on the first call and afterwards only swaps the face pictures, then places
// everything by the current percent. It does not make the node itself visible: PkManager hides the
// node in init and reveals it in onStartPk, so a progress update before that stays unseen.
void CompetitionProgressBarNode::show() {
    if (percent_ <= 0 || percent_ >= 100) percent_ = 50;
    if (bar_ == nullptr) {
        bar_ = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("more_bar1.png"));
        bar_->setType(engine::ProgressTimer::Type::Bar);
        // Midpoint y 0 with a change rate of (0, 1) makes the bar fill upwards from its bottom
        // edge at full width, so the filled part belongs to the lower player.
        bar_->setMidpoint({1, 0});
        bar_->setBarChangeRate({0, 1});
        bar_->setPosition(1001, 400);
        addChild(bar_, 1, kBar);
        upper_ = engine::Sprite::createWithSpriteFrameName(upperFace_);
        upper_->setPosition(1000, 600);
        upper_->setScale(kFaceScale);
        addChild(upper_, 2, kUpperFace);
        lower_ = engine::Sprite::createWithSpriteFrameName(lowerFace_);
        lower_->setPosition(1000, 200);
        lower_->setScale(kFaceScale);
        addChild(lower_, 2, kLowerFace);
        blue_ = engine::Sprite::createWithSpriteFrameName("blue_0.png");
        blue_->setFlippedY(true);
        addChild(blue_, 3, kBlueMarker);
        if (engine::Action* run = foreverAnimation("blue")) blue_->runAction(run);
        red_ = engine::Sprite::createWithSpriteFrameName("blue_0.png");
        addChild(red_, 3, kRedMarker);
        if (engine::Action* run = foreverAnimation("red")) red_->runAction(run);
    } else {
        upper_->setSpriteFrame(upperFace_);
        lower_->setSpriteFrame(lowerFace_);
    }
    bar_->setPercentage(percent_);
    blue_->setPosition(1000, markerY(31));
    red_->setPosition(1000, markerY(-31));
    getChildByTag(kFrame)->setVisible(true);
}

// ---- BattleSettleNode ----

BattleSettleNode* BattleSettleNode::create() { return engine::createAutoreleased<BattleSettleNode>(); }

// Creates the background and the four buttons hidden. They exist from here on, so disableAll and
// setDisablePk work even before the first onShow, which adds the scores, faces and names.
bool BattleSettleNode::init() {
    if (!Node::init()) return false;
    auto* background = engine::Sprite::createWithSpriteFrameName("more_results_bg.png");
    background->setPosition(640, 360);
    background->setVisible(false);
    addChild(background, 0, kBackground);
    struct Choice {
        int tag;
        const char* picture;
        const char* pressed;
        float y;
        bool rematch;
    };
    // Two pairs, one beside each player's row: the upper pair is for the first chair, the lower
    // pair for the second. The last field picks the handler, a rematch request or leaving for the
    // hall.
    const Choice choices[] = {{kContinue, "more_continue.png", "more_continue1.png", 440, true},
                              {kVersusOthers, "more_vs_others.png", "more_vs_others1.png", 370, false},
                              {kRevenge, "more_revenge.png", "more_revenge1.png", 280, true},
                              {kVersusOthers2, "more_vs_others.png", "more_vs_others1.png", 210, false}};
    for (const Choice& c : choices) {
        engine::Button* b = makePanelButton(c.picture, c.pressed, [this, rematch = c.rematch](engine::Button* pressed) {
            if (rematch)
                onRematch(pressed);
            else
                onVersusOthers(pressed);
        });
        b->setPosition(engine::Vec2(740, c.y));
        b->setVisible(false);
        addChild(b, 2, c.tag);
    }
    return true;
}

engine::Button* BattleSettleNode::button(int tag) const { return getChildByTag<engine::Button>(tag); }

// Adds the labels and faces once, then copies the stored values into them on each call. Set the
// scores, faces, names and chair before calling, since later changes are not shown until the next
// call.
void BattleSettleNode::onShow() {
    if (!built_) {
        built_ = true;
        auto score = [this](int tag, float y) {
            auto* label = engine::CharMapLabel::create("0", "more_yellow.png", 14, 22, '0');
            label->setPosition(455, y);
            addChild(label, 2, tag);
        };
        score(kFirstScore, 380);
        score(kSecondScore, 220);
        auto face = [this](int tag, float y) {
            auto* sprite = engine::Sprite::createWithSpriteFrameName("face_1.png");
            sprite->setPosition(300, y);
            addChild(sprite, 2, tag);
        };
        face(kUpperFace, 420);
        face(kLowerFace, 260);
        auto name = [this](int tag, float y) {
            auto* label = engine::Label::create("", "Droid Sans", 22);
            label->setPosition(300, y);
            addChild(label, 2, tag);
        };
        name(kUpperName, 360);
        name(kLowerName, 200);
    }
    getChildByTag<engine::CharMapLabel>(kFirstScore)->setString(std::to_string(firstScore_));
    getChildByTag<engine::CharMapLabel>(kSecondScore)->setString(std::to_string(secondScore_));
    getChildByTag<engine::Sprite>(kUpperFace)->setSpriteFrame(upperFace_);
    getChildByTag<engine::Sprite>(kLowerFace)->setSpriteFrame(lowerFace_);
    getChildByTag<engine::Label>(kUpperName)->setString(upperName_);
    getChildByTag<engine::Label>(kLowerName)->setString(lowerName_);

    setVisible(true);
    getChildByTag(kBackground)->setVisible(true);
    for (int tag : {kContinue, kVersusOthers, kRevenge, kVersusOthers2}) button(tag)->setVisible(true);
    // Both pairs are visible to both players, but each can press only the pair of their own row.
    // These lines also undo an earlier disableAll or setDisablePk, so a caller that wants a
    // restriction must apply it after onShow.
    button(kContinue)->setEnabled(firstChair_);
    button(kVersusOthers)->setEnabled(firstChair_);
    button(kRevenge)->setEnabled(!firstChair_);
    button(kVersusOthers2)->setEnabled(!firstChair_);
}

void BattleSettleNode::hide() { setVisible(false); }

// Turns all four off first and then enables one, so the outcome does not depend on which were
// enabled before. For the first chair that is kVersusOthers, otherwise kVersusOthers2.
void BattleSettleNode::setDisablePk() {
    button(kVersusOthers2)->setVisible(true);
    for (int tag : {kContinue, kVersusOthers, kRevenge, kVersusOthers2}) button(tag)->setEnabled(false);
    button(firstChair_ ? kVersusOthers : kVersusOthers2)->setEnabled(true);
}

void BattleSettleNode::disableAll() {
    for (int tag : {kContinue, kVersusOthers, kRevenge, kVersusOthers2}) button(tag)->setEnabled(false);
}

void BattleSettleNode::onRematch(engine::Button*) {
    // requestSent_ is not cleared when the panel hides or shows again, so one panel sends at most
    // one request; further presses only show the reminder.
    if (requestSent_) {
        engine::logInfo("温馨提醒: %s", kRequestSentText);
        showToast(kRequestSentText);
        return;
    }
    requestSent_ = true;
    SendTableRecord(CMD_C_PK_REQ{});
}

void BattleSettleNode::onVersusOthers(engine::Button*) { LeaveContestForHall(kHallPkList); }

// ---- PkManager ----

PkManager* PkManager::create() { return engine::createAutoreleased<PkManager>(); }

// The notification centre was given a plain pointer to this node, so it must forget it before the
// node is gone.
PkManager::~PkManager() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

// Children laid out in screen coordinates are shifted by (-640, -360): the result background at
// (640, 360) lands on this node's origin. The result panel has order 10, the digit and banner 20,
// so the countdown is drawn over the result.
bool PkManager::init() {
    if (!Node::init()) return false;
    plate_ = BrandNode::create(BrandNode::kPk);
    plate_->setPosition(-690, -260);
    addChild(plate_);
    bar_ = CompetitionProgressBarNode::create();
    bar_->setPosition(-640, -360);
    bar_->setVisible(false);
    addChild(bar_);
    result_ = BattleSettleNode::create();
    result_->setPosition(-640, -360);
    result_->setVisible(false);
    addChild(result_, 10);
    digit_ = engine::Sprite::create();
    digit_->setVisible(false);
    addChild(digit_, 20, kCountdownDigit);
    final_ = engine::Sprite::createWithSpriteFrameName("more_final.png");
    final_->setPosition(0, 150);
    final_->setVisible(false);
    addChild(final_, 20, kFinal);
    engine::Button* back = makePanelButton("notice_return.png", "", [this](engine::Button* b) { onReturn(b); });
    back->setPosition(engine::Vec2(-580, 300));
    addChild(back, kReturnZ, kReturn);
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, &PkManager::onPkEndCounting, BrandNode::kPkCounter);
    centre->addObserver(this, &PkManager::onPkReqResponse, kAnswerNotice);
    return true;
}

// Stores the faces before bar_->show(), which is what puts them on screen. Chair 0 is the lower
// face and any other occupied chair the upper one; if several are occupied, the highest chair
// wins. An empty chair leaves the earlier picture in place.
void PkManager::onStartPk(const CMD_S_PK_BEGIN* record) {
    if (record == nullptr || plate_ == nullptr) return;
    for (uint16_t chair = 0; chair < 4; ++chair) {
        IClientUserItem* user = userAt(chair);
        if (user == nullptr) continue;
        if (chair != 0)
            setUpFaceID(user->GetFaceID());
        else
            setDwFaceID(user->GetFaceID());
    }
    bar_->setVisible(true);
    bar_->show();
    plate_->setVisible(true);
    plate_->onStartPk(record->nHours, record->nMinutes, record->nSeconds);
    plate_->onUpdateBulletScore(record->nBulletScore);
    plate_->onUpdateScore(record->nContestScore);
    // Lets onPkEndCounting react again after an earlier stop.
    ended_ = false;
}

// Clears the result, offer and shield of the previous duel first, so the count-in runs on an open
// table.
void PkManager::onPkBeginCounting() {
    onReqSuccess();
    engine::logInfo("Pk begin Couting.................");
    countIn();
}

// Shows 3, 2 and 1 for 0.8 s each, 2.4 s in all. Shares digit_ and countdown_ with the
// last-seconds countdown; whichever starts later stops the other's animation on the digit.
void PkManager::countIn() {
    countdown_ = 3;
    digit_->stopAllActions();
    digit_->setSpriteFrame(NumberedName("more_%d.png", countdown_));
    digit_->setScale(1.0f);
    digit_->setOpacity(255);
    digit_->setVisible(true);
    // Runs after each fade: 3 becomes 2, 2 becomes 1, and at 0 the digit hides. Each fade leaves
    // the digit enlarged and transparent, so scale and opacity are restored before the next
    // picture.
    auto step = [this] {
        --countdown_;
        digit_->setScale(1.0f);
        digit_->setOpacity(255);
        if (countdown_ > 0)
            digit_->setSpriteFrame(NumberedName("more_%d.png", countdown_));
        else
            digit_->setVisible(false);
    };
    auto fade = [] {
        return engine::Spawn::create(engine::ScaleTo::create(kCountInStep, 1.5f), engine::FadeOut::create(kCountInStep));
    };
    digit_->runAction(engine::Sequence::create(fade(), engine::CallFunc::create(step), fade(),
                                               engine::CallFunc::create(step), fade(), engine::CallFunc::create(step)));
}

// Fills the result panel before onShow, which copies the stored values to the screen. The first
// chair goes to the upper row and the second to the lower, whichever of them is the local player.
void PkManager::onStopPk(const CMD_S_PK_END* record) {
    if (record == nullptr || result_ == nullptr) return;
    onShowShieldLayer();
    // From here a late countdown tick is ignored and cannot put a digit over the result.
    ended_ = true;
    plate_->setVisible(false);
    result_->setFirstChair(LocalChair() == record->wFirstChair);
    IClientUserItem* first = userAt(record->wFirstChair);
    IClientUserItem* second = userAt(record->wSecondChair);
    // Each row shows its player; a player who has left keeps the row's previous face, unnamed.
    if (first) {
        result_->setUpFace(facePicture(first->GetFaceID()));
        result_->setUpName(first->GetNickName());
    } else {
        result_->setUpName("");
    }
    if (second) {
        result_->setDownFace(facePicture(second->GetFaceID()));
        result_->setDownName(second->GetNickName());
    } else {
        result_->setDownName("");
    }
    result_->setScores(record->nFirstScore, record->nSecondScore);
    result_->onShow();
    // Must follow onShow, which enables the buttons by chair and would undo the restriction.
    if (record->wRematchState == 2) result_->setDisablePk();
}

// An offer already open is removed first, so a repeated request replaces it instead of stacking.
// The buttons capture nothing and answer by notification: accept posts 3 and refuse posts 2, which
// onPkReqResponse turns into a record.
void PkManager::onReqPk(int seconds) {
    removeChildByTag(kOffer);
    if (result_) result_->disableAll();
    GameDialogSpec offer;
    offer.title = TableText("tip_title");
    offer.text = TableText("pk_again_message");
    offer.confirmPicture = "more_accept.png";
    offer.cancelPicture = "more_refuse.png";
    offer.countdownSeconds = seconds;
    // The answer goes to the server; the countdown's end only closes the offer.
    offer.countdownConfirms = false;
    offer.confirm = [] {
        engine::NotificationCenter::getInstance()->postNotification(kAnswerNotice, MTData::create(3));
    };
    offer.cancel = [] {
        engine::NotificationCenter::getInstance()->postNotification(kAnswerNotice, MTData::create(2));
    };
    if (engine::Node* dialog = showGameDialog(offer, this, 1000, kOffer)) dialog->setPosition(-640, -360);
}

void PkManager::onPkReqResponse(engine::Ref* data) {
    auto* answer = dynamic_cast<MTData*>(data);
    if (answer == nullptr) return;
    CMD_C_PK_REQ_RESP record;
    // Folds the answer into the two values sent: 0 and 2 become 2, anything else becomes 3. A
    // notification without MTData sends nothing.
    record.wAnswer = answer->num1 == 0 || answer->num1 == 2 ? 2 : 3;
    SendTableRecord(record);
}

// Also called by onPkBeginCounting, so it must do no harm when no result, offer or shield is open.
void PkManager::onReqSuccess() {
    if (result_) result_->hide();
    removeChildByTag(kOffer);
    onHideShieldLayer();
}

void PkManager::onReqFailed() { showToast(TableText("pk_req_failed")); }

void PkManager::onUserLeave() {
    // Matters only while the result is open; during the duel there is no choice to restrict yet.
    if (result_ && result_->isVisible()) result_->setDisablePk();
}

void PkManager::onUpdateBulletScore(int score) { plate_->onUpdateBulletScore(score); }

int PkManager::onGetBulletScore() const { return plate_->onGetBulletScore(); }

void PkManager::onUpdateFishScore(int score) { plate_->onUpdateScore(score); }

// Turns the share into a percent and redraws at once: 0.3 gives 30, with the markers around 238 +
// 97.5 = 335.5.
void PkManager::setProgress(float progress) {
    bar_->setPercent(progress * 100);
    bar_->show();
}

// Only stores the picture name; the face changes at the bar's next show, for example with the next
// setProgress. The same holds for setDwFaceID.
void PkManager::setUpFaceID(int face) { bar_->setUpFace(facePicture(face)); }

void PkManager::setDwFaceID(int face) { bar_->setDownFace(facePicture(face)); }

void PkManager::onShowShieldLayer() {
    // Keeps at most one shield, so the single removal in onHideShieldLayer is enough.
    if (getChildByTag(kShield)) return;
    engine::Node* shield = makeTouchShield();
    shield->setPosition(640, 360);
    // Order -5 puts the shield behind this node's other children, so the result panel's buttons
    // and the offer are in front of it.
    addChild(shield, -5, kShield);
}

void PkManager::onHideShieldLayer() { removeChildByTag(kShield); }

void PkManager::onPkEndCounting(engine::Ref* data) {
    if (ended_) return;
    auto* seconds = dynamic_cast<MTData*>(data);
    if (seconds == nullptr) return;
    // Stored even when it is below 1, so countdown() reports 0 although no digit is shown.
    countdown_ = static_cast<int>(seconds->num1);
    ShowLastSecond(digit_, final_, countdown_);
}

void PkManager::onReturn(engine::Button*) {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    GameDialogSpec leave;
    leave.text = TableText("back_to_hall");
    leave.confirmPicture = "notice_yes.png";
    leave.cancelPicture = "notice_no.png";
    leave.countdownSeconds = kReturnCountdown;
    leave.confirm = [] { LeaveContestForHall(kHallPkList); };
    // The dialog hangs on the running scene, not on this node, so sharing the tag kReturn with the
    // return button causes no clash.
    showGameDialog(leave, scene, kReturnZ, kReturn);
}

}  // namespace kelp
