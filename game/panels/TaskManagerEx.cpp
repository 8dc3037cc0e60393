/*
 * Carries a daily task from its progress display to its reward. A task record passes through
 * TaskManagerEx to DayTaskNode, which redraws its rows and keeps the reward and price for later.
 * Once the targets are reached, or the player chooses to pay, completetask hides the task panel
 * and puts a CompleteTaskNode under the manager with a fixed tag. Claiming there only sends a
 * request; the server's result comes back through the manager and decides whether the panel stays,
 * closes or plays the reward first. The nodes find each other by parent and tag, so DayTaskNode
 * has to be a direct child of the manager.
 */
#include "game/panels/TaskManagerEx.h"

#include "app/CGlobalUserInfo.h"
#include "app/FrontEnd.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/effects/GoldFallen.h"
#include "game/panels/PanelParts.h"
#include "game/panels/TableText.h"

#include <algorithm>
#include <string>

namespace kelp {

namespace {

// Also the distance the background slides, so it moves by its whole width.
constexpr float kPanelWidth = 215;
constexpr float kPanelHeight = 280;
// Shorter than the panel's slide: the arrow goes from x 150 to 10 and stays within reach while the
// panel is away.
constexpr float kArrowSlide = 140;
constexpr float kSlideSeconds = 0.5f;

// The character map starts at '.', which ASCII follows with '/' and the digits, so "3/10" can be
// drawn from the one image. The left anchor keeps the start of the figure in place as it grows.
engine::CharMapLabel* taskFigure(const std::string& text) {
    auto* figure = engine::CharMapLabel::create(text, "more_number.png", 18, 24, '.');
    figure->setScale(0.8f);
    figure->setAnchorPoint({0.0f, 0.5f});
    return figure;
}

// The cast drops a fraction, so 12.9 shows as "12"; std::to_string on the float itself would print
// six decimals.
engine::CharMapLabel* rewardAmount(float amount) {
    return engine::CharMapLabel::create(std::to_string(static_cast<int>(amount)), "tp_number.png", 24, 38, '.');
}

}  // namespace

// ---- CompleteTaskNode ----

CompleteTaskNode* CompleteTaskNode::create() { return engine::createAutoreleased<CompleteTaskNode>(); }

bool CompleteTaskNode::init() {
    if (!Node::init()) return false;
    auto* light = engine::Sprite::createWithSpriteFrameName("tp_light.png");
    light->setPosition(537, 370);
    // Two full turns every five seconds.
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(5.0f, 720.0f)));
    addChild(light);
    auto* background = engine::Sprite::createWithSpriteFrameName("tp_get_bg.png");
    background->setPosition(537, 370);
    addChild(background);
    auto* title = engine::Sprite::createWithSpriteFrameName("tp_get_title2.png");
    title->setPosition(537, 430);
    addChild(title, 1);
    engine::Button* claimButton = makePanelButton("tp_get_awards.png", "", [this](engine::Button* b) { onBtnClick(b); });
    claimButton->setPosition(engine::Vec2(537, 180));
    addChild(claimButton, 2, kClaim);
    return true;
}

// Meant to run once per panel: it adds the reward's pictures and removes none, so another reward
// needs a new panel, as completetask makes. A type outside the three cases shows no picture, yet
// it can still be claimed.
void CompleteTaskNode::onShow(const int& kind, float amount, int type, const SPoint& target) {
    kind_ = kind;
    amount_ = amount;
    type_ = type;
    // Flips y from counting down from the top to counting up from the bottom of a 720-high screen:
    // 100 becomes 620, and the 360 that completetask passes stays 360.
    target_ = engine::Vec2(target.x, 720 - target.y);
    switch (type) {
        case kPhoneBill: onShowBillNode(amount); break;
        case kCoins: onShowGoldNode(amount); break;
        case kTreasureMap: onShowMapNode(); break;
        default: break;
    }
    scheduleOnce(&CompleteTaskNode::autoCloseMe, kAutoClaimSeconds);
}

void CompleteTaskNode::onShowBillNode(float amount) {
    auto* card = engine::Sprite::createWithSpriteFrameName("tp_card.png");
    card->setPosition(537, 350);
    // flyNamedPicture looks the card up by this name once the reward is paid, so both places must
    // use the same text.
    card->setName("tp_card.png");
    addChild(card, 1);
    auto* yuan = engine::Sprite::createWithSpriteFrameName("tp_yuan.png");
    yuan->setPosition(600, 260);
    addChild(yuan, 1);
    auto* caption = engine::Sprite::createWithSpriteFrameName("tp_get_bill.png");
    caption->setPosition(537, 300);
    addChild(caption, 1);
    engine::CharMapLabel* figure = rewardAmount(amount);
    // Anchored at its right edge, the amount grows to the left and keeps clear of the picture at x
    // 600.
    figure->setAnchorPoint({1.0f, 0.5f});
    figure->setPosition(580, 260);
    addChild(figure, 1);
}

void CompleteTaskNode::onShowGoldNode(float amount) {
    auto* coins = engine::Sprite::createWithSpriteFrameName("tp_gold.png");
    coins->setPosition(537, 360);
    addChild(coins, 1);
    auto* caption = engine::Sprite::createWithSpriteFrameName("tp_get_gold.png");
    caption->setPosition(537, 300);
    addChild(caption, 1);
    engine::CharMapLabel* figure = rewardAmount(amount);
    figure->setPosition(537, 260);
    addChild(figure, 1);
}

void CompleteTaskNode::onShowMapNode() {
    auto* map = engine::Sprite::createWithSpriteFrameName("tp_map.png");
    map->setPosition(537, 350);
    map->setName("tp_map.png");
    addChild(map, 1);
    auto* caption = engine::Sprite::createWithSpriteFrameName("tp_get_map.png");
    caption->setPosition(537, 280);
    addChild(caption, 1);
}

void CompleteTaskNode::onBtnClick(engine::Button*) { claim(); }

// Claims for a player who has not pressed the button. In spite of the name the panel stays up
// until the server's answer closes it.
void CompleteTaskNode::autoCloseMe(float) { claim(); }

// The request names only the chair and how the task was finished. Amount and reward type are not
// sent; here they serve the display alone.
void CompleteTaskNode::claim() {
    CMD_C_DAILY_TASK_GAIN request;
    request.wChairID = LocalChair();
    request.dwKind = static_cast<uint32_t>(kind_);
    SendTableRecord(request);
}

// -1 and -2 return early and leave the panel open, so the claim can be repeated; -3 and unknown
// results close it. On 0 the reward has to start before close(), since flyNamedPicture needs this
// panel to have both its picture and its parent.
void CompleteTaskNode::onReceiveRes(const int& result) {
    switch (result) {
        case -1: showToast(TableText("task_error_1")); return;
        case -2: showToast(TableText("task_error_2")); return;
        case -3: showToast(TableText("task_error_3")); break;
        case 0:
            if (type_ == kPhoneBill) flyNamedPicture("tp_card.png");
            if (type_ == kTreasureMap) flyNamedPicture("tp_map.png");
            if (type_ == kCoins) GoldFallen::StartPlay();
            break;
        default: break;
    }
    close();
}

// Moves the picture from this panel to the panel's parent, so that its flight outlives the panel.
// Without a picture of that name, or without a parent, nothing happens.
void CompleteTaskNode::flyNamedPicture(const char* name) {
    engine::Node* picture = getChildByName(name);
    engine::Node* parent = getParent();
    if (picture == nullptr || parent == nullptr) return;
    // Removal drops the old parent's reference; this one keeps the picture alive until the new
    // parent holds it.
    engine::RefPtr<engine::Node> keep(picture);
    // Adding the panel's own position turns panel coordinates into the parent's, so the picture
    // does not jump when it changes parents.
    const engine::Vec2 at = picture->getPosition() + getPosition();
    picture->removeFromParentAndCleanup(false);
    picture->setPosition(at);
    parent->addChild(picture, getLocalZOrder() + 1);
    // Move and scaling both end after 1.0 s (0.1 + 0.9 for the scaling) and the fade after 1.5 s;
    // only then does the picture remove itself.
    picture->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(1.0f, target_), engine::FadeOut::create(1.5f),
                              engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.5f), engine::ScaleTo::create(0.9f, 0.3f))),
        engine::RemoveSelf::create()));
}

// The parent may hold the last reference to this panel, so the local one keeps it alive until the
// method returns. Removal goes by tag, which relies on completetask having added the panel under
// that tag.
void CompleteTaskNode::close() {
    engine::RefPtr<CompleteTaskNode> keep(this);
    if (engine::Node* parent = getParent()) parent->removeChildByTag(TaskManagerEx::kCompletionTag);
}

// ---- DayTaskNode ----

DayTaskNode* DayTaskNode::create() { return engine::createAutoreleased<DayTaskNode>(); }

bool DayTaskNode::init() {
    if (!Node::init()) return false;
    background_ = engine::Scale9Sprite::createWithSpriteFrameName("day_task_bg.png", engine::Rect(0, 40, 215, 80));
    background_->setPreferredSize(engine::Size(kPanelWidth, kPanelHeight));
    background_->setPosition(87.5f, 325);
    addChild(background_);
    title_ = engine::Label::create("", "Droid Sans", 28);
    title_->setAnchorPoint({0.0f, 0.5f});
    title_->setPosition(25, 225);
    background_->addChild(title_);
    for (int i = 0; i < kRows; ++i) {
        // Created without a picture; startTask sets the frame for each row it uses.
        fish_[i] = engine::Sprite::create();
        fish_[i]->setScale(1.3f);
        fish_[i]->setAnchorPoint({0.0f, 0.5f});
        // Rows are 40 apart going down: y 185, 145, 105, measured inside the background, so they
        // slide along with it.
        fish_[i]->setPosition(25, 185.0f - 40.0f * i);
        background_->addChild(fish_[i]);
        progress_[i] = taskFigure("0/1");
        progress_[i]->setPosition(127.5f, 185.0f - 40.0f * i);
        background_->addChild(progress_[i]);
    }
    auto* rewardText = engine::Sprite::createWithSpriteFrameName("add_gold_txt.png");
    rewardText->setPosition(25, 110);
    background_->addChild(rewardText);
    reward_ = taskFigure("0");
    reward_->setPosition(117.5f, 110);
    background_->addChild(reward_);
    finishNow_ = makePanelButton("now_complete.png", "", [this](engine::Button* b) { onFastComplete(b); });
    finishNow_->setPosition(engine::Vec2(117.5f, 70));
    background_->addChild(finishNow_);
    price_ = taskFigure("0");
    price_->setPosition(107.5f, 59);
    background_->addChild(price_, 1);
    arrow_ = makePanelButton("task_arrow_0.png", "", [this](engine::Button* b) { onBtnClick(b); });
    arrow_->setAnchorPoint({0.0f, 0.5f});
    arrow_->setPosition(engine::Vec2(150, 410));
    addChild(arrow_);
    announcement_ = engine::Sprite::createWithSpriteFrameName("more_task_bg.png");
    announcement_->setPosition(640, 360);
    announcement_->setVisible(false);
    addChild(announcement_, 10);
    announcementText_ = engine::Label::create("", "Droid Sans", 48);
    const engine::Size plate = announcement_->getContentSize();
    announcementText_->setPosition(plate.width / 2, plate.height / 2);
    announcement_->addChild(announcementText_);
    // Stays hidden until startTask delivers a task.
    setVisible(false);
    return true;
}

// Redraws the whole panel from one record, so it can be called for every progress update. The
// price, type and amount are stored first because the finish-now button and completetask read them
// later, when the record is no longer at hand.
void DayTaskNode::startTask(const CMD_S_DAILY_TASK_INFO* record) {
    if (record == nullptr) return;
    setVisible(true);
    priceDiamonds_ = record->nFastCompletePrice;
    rewardType_ = record->nRewardType;
    rewardAmount_ = record->nRewardAmount;
    const std::string titleText = TableText(NumberedName("task_title%d", record->nTaskID).c_str());
    title_->setString(titleText);

    // Hides every row first, so that a task with fewer targets leaves no rows of the previous one
    // behind.
    for (int i = 0; i < kRows; ++i) {
        fish_[i]->setVisible(false);
        progress_[i]->setVisible(false);
    }
    // Only the slots the record has are read; a count above three fills the three rows.
    const int targets = std::max(0, std::min(record->nTargetCount, kRows));
    // Both flags start true and any target can clear them. Targets at 0/5 and 0/3 leave the task
    // fresh and announce it; 1/5 and 0/3 do not; 5/5 and 3/3 complete it. With no targets both
    // stay true, so the task is announced and completes at once.
    bool allReached = true;
    bool fresh = true;
    for (int i = 0; i < targets; ++i) {
        const tagDailyTaskTarget& target = record->targets[i];
        fish_[i]->setSpriteFrame(NumberedName("morefish_%d.png", target.nFishKind));
        fish_[i]->setVisible(true);
        progress_[i]->setString(std::to_string(target.nCaught) + "/" + std::to_string(target.nRequired));
        progress_[i]->setVisible(true);
        if (target.nCaught < target.nRequired) allReached = false;
        if (target.nCaught >= 1) fresh = false;
    }
    reward_->setString(std::to_string(rewardAmount_));
    price_->setString(std::to_string(priceDiamonds_));
    if (fresh) announce(titleText + TableText("task_notice_txt"));
    // Comes last because completetask hides this panel, the announcement included, and uses the
    // reward stored above.
    if (allReached) completetask(CompleteTaskNode::kTargetsReached);
}

void DayTaskNode::announce(const std::string& text) {
    announcementText_->setString(text);
    // Drops the sequence of an earlier announcement, whose pending Hide would otherwise cut the
    // new text short. A full run takes 2.5 s: 0.5 growing and 2 standing.
    announcement_->stopAllActions();
    announcement_->setScale(0);
    announcement_->setVisible(true);
    announcement_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.0f), engine::DelayTime::create(2.0f),
                                                      engine::Hide::create()));
}

// Compares the price with the locally known diamonds; a balance equal to the price passes. Nothing
// is deducted here: the choice reaches the server as the kind in the later claim.
void DayTaskNode::onFastComplete(engine::Button*) {
    if (CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond < priceDiamonds_) {
        showToast(TableText("task_error_2"));
        return;
    }
    completetask(CompleteTaskNode::kFinishedWithDiamonds);
}

void DayTaskNode::completetask(const int& kind) {
    engine::Node* manager = getParent();
    if (manager == nullptr) return;
    // Removes a completion panel still waiting, so the tag stays unique and completion() and
    // close() reach the new one.
    manager->removeChildByTag(TaskManagerEx::kCompletionTag);
    CompleteTaskNode* completion = CompleteTaskNode::create();
    manager->addChild(completion, 10, TaskManagerEx::kCompletionTag);
    completion->onShow(kind, static_cast<float>(rewardAmount_), rewardType_, SPoint{640, 360});
    SoundManager::shared()->play("win", AUDIO_EFFECT);
    // The task panel stays hidden until the next startTask shows it again.
    setVisible(false);
}

// The button has played "click".
void DayTaskNode::onBtnClick(engine::Button*) {
    // The panel starts open, so the first press moves left: the background from x 87.5 to -127.5,
    // the arrow from 150 to 10. open_ flips last because the direction and the arrow's picture are
    // both chosen from its old value.
    const float direction = open_ ? -1.0f : 1.0f;
    background_->runAction(engine::MoveBy::create(kSlideSeconds, engine::Vec2(direction * kPanelWidth, 0)));
    arrow_->runAction(engine::MoveBy::create(kSlideSeconds, engine::Vec2(direction * kArrowSlide, 0)));
    arrow_->loadTextureNormal(open_ ? "task_arrow_1.png" : "task_arrow_0.png");
    open_ = !open_;
}

// ---- TaskManagerEx ----

TaskManagerEx* TaskManagerEx::create() { return engine::createAutoreleased<TaskManagerEx>(); }

bool TaskManagerEx::init() {
    if (!Node::init()) return false;
    dayTask_ = DayTaskNode::create();
    addChild(dayTask_);
    return true;
}

// Looked up by tag on each call instead of being stored, since the panel can remove itself in
// close() and a kept pointer would then dangle.
CompleteTaskNode* TaskManagerEx::completion() const { return getChildByTag<CompleteTaskNode>(kCompletionTag); }

void TaskManagerEx::startTask(const CMD_S_DAILY_TASK_INFO* record) {
    if (record) dayTask_->startTask(record);
}

// An answer that arrives when no completion panel is up is dropped.
void TaskManagerEx::stopTask(const CMD_S_DAILY_TASK_GAIN* record, const SPoint& /*to*/) {
    if (record == nullptr) return;
    if (CompleteTaskNode* panel = completion()) panel->onReceiveRes(record->nResult);
}

}  // namespace kelp
