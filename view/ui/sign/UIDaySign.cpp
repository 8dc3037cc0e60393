/*
 * Runs the daily sign-in panel: a table of day buttons, and a side picture with the counts and the
 * seven-day box. Entering asks the mission for the sign-in state; the answer sets the counts and
 * the one day that can be tapped. A tap sends a request, and its answer credits the coins, updates
 * the counts and redraws the table. The cells are drawn purely from monthDays_ and
 * highlightedDay_, so both must be set before the table is reloaded.
 */
#include "view/ui/sign/UIDaySign.h"

#include "app/Analytics.h"
#include "app/CGlobalUserInfo.h"
#include "app/MTData.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/effects/GoldFallen.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "view/ui/TextFormat.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"

#include <utility>

namespace {

const engine::Size kTableSize(800, 375);
const engine::Size kRowSize(400, 110);
const engine::Color3B kGrey(150, 150, 150);
// Tags of the parts inside a day button. The button's own tag is its day, one level up in the
// cell, so day 1 and the box's 1 do not clash.
constexpr int kBoxTag = 1;
constexpr int kRewardTag = 2;
constexpr int kStampTag = 3;

// Scale to 1.03 and back to 0.99, `step` seconds each, for ever.
engine::Action* pulse(float step) {
    engine::Action* action = engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(step, 1.03f), engine::ScaleTo::create(step, 0.99f)));
    // The tag lets a running pulse be found and stopped without keeping a pointer to it.
    action->setTag(UIDaySign::kPulseTag);
    return action;
}

}  // namespace

// One reward per column, repeated in each row: with five columns, day 7 counted from 0 is row 1,
// column 2, and shows 8000.
const int UIDaySign::kDayRewards[UIDaySign::kColumns] = {3000, 5000, 8000, 10000, 30000};

UIDaySign* UIDaySign::create() { return engine::createAutoreleased<UIDaySign>(); }

bool UIDaySign::init() {
    if (!Node::init()) return false;
    setPosition(640, 360);
    kelp::analytics().event("daySignIn");
    mission_ = std::make_unique<KelpDaySignMission>();
    mission_->setMissionSink(this);

    addScreenShield(this);
    addNoticeBackground(this, [this] { close(); }, &close_);
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("sign_title.png");
    title->setPosition(0, 205);
    addChild(title, 1);

    engine::Sprite* left = engine::Sprite::createWithSpriteFrameName("sign_left.png");
    left->setPosition(-280, -20);
    addChild(left, 1);
    sevenDayButton_ = createButton("sign_box3.png", "", "",
                                   [this](engine::Button*, engine::TouchEventType) { onSevenReceiveClicked(); }, true);
    sevenDayButton_->setPosition(70, 230);
    // Grey and disabled until an answer brings a count that opens the box.
    sevenDayButton_->setColor(kGrey);
    sevenDayButton_->setEnabled(false);
    left->addChild(sevenDayButton_);
    engine::Sprite* vip = engine::Sprite::createWithSpriteFrameName("sign_vip.png");
    vip->setPosition(70, 180);
    left->addChild(vip);
    consecutiveLabel_ = engine::Label::create("0", kFont, 24);
    consecutiveLabel_->setPosition(87, 298);
    left->addChild(consecutiveLabel_, 100);
    monthLabel_ = engine::Label::create("0", kFont, 20);
    monthLabel_->setPosition(75, 80);
    left->addChild(monthLabel_, 100);

    engine::Scale9Sprite* right =
        engine::Scale9Sprite::createWithSpriteFrameName("sign_right.png", engine::Rect(20, 20, 8, 8));
    right->setPreferredSize({570, 400});
    right->setPosition(75, -20);
    addChild(right, 1);

    table_ = engine::TableView::create(this, kTableSize);
    table_->setDelegate(this);
    table_->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    table_->setPosition(-247, -205);
    addChild(table_, 5);
    table_->reloadData();
    return true;
}

UIDaySign::~UIDaySign() {
    if (table_ != nullptr) {
        // The table points back to this panel as data source and delegate and is let go only after
        // this body, so both pointers are cleared first.
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    mission_->setMissionSink(nullptr);
    kelp::analytics().event("daySignOut");
}

void UIDaySign::onEnter() {
    Node::onEnter();
    BackKeyHandlerMgr::getInstance()->reg(this);
    mission_->onGetDaySignInfo();
}

void UIDaySign::onExit() {
    BackKeyHandlerMgr::getInstance()->unreg(this);
    Node::onExit();
}

bool UIDaySign::handleBackKey() {
    // Made by the hall and not shown (yet): the key is for the screen below.
    if (getScale() == 0 || !isVisible()) return false;
    close();
    return true;
}

void UIDaySign::close() {
    // The callback is taken out of the member before it runs, so a callback that leads back into
    // close() is not called twice. The removal is last because it may destroy the panel.
    if (onClose_) std::exchange(onClose_, nullptr)();
    removeFromParent();
}

void UIDaySign::onDayReceiveClicked(engine::Button* button) {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    // One sign-in at a time: a second tap before the answer would only be refused.
    if (signing_) return;
    // Stays set until onSignInGameRes clears it, whatever the result.
    signing_ = true;
    // The tag is the day counted from 0, as cellAt set it.
    mission_->onSingByType(button->getTag());
}

void UIDaySign::onSevenReceiveClicked() {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    // The flag is shared with the day buttons, so a request for the box and a daily sign-in cannot
    // be under way together.
    if (signing_) return;
    signing_ = true;
    mission_->onSevenReceive();
}

void UIDaySign::showConsecutiveDays(int days, float pulseStep) {
    consecutiveDays_ = days;
    consecutiveLabel_->setString(std::to_string(days));
    // Any earlier pulse is stopped first; otherwise each new answer would add another endless one
    // to the button.
    sevenDayButton_->stopActionByTag(kPulseTag);
    // Six days leave the box closed, seven open it.
    const bool open = days > 6;
    sevenDayButton_->setEnabled(open);
    sevenDayButton_->setColor(open ? engine::Color3B::WHITE : kGrey);
    // A stopped pulse can leave the button anywhere between 0.99 and 1.03, so the closed box goes
    // back to its plain size. The caller picks the pace: 0.5 s a step on opening the panel, a
    // quicker 0.3 s after signing in.
    if (open) sevenDayButton_->runAction(pulse(pulseStep));
    else sevenDayButton_->setScale(1);
}

void UIDaySign::showMonthDays(int days) {
    monthDays_ = days;
    monthLabel_->setString(formatKey("mothAllSignIntxt", {num(days)}));
}

void UIDaySign::onSignInfoRes(CMD_GET_SIGN_INFO_RET* info) {
    // When the hall made the panel, the answer decides whether it appears at all: with nToday 0 it
    // closes itself, otherwise it posts the notification to show it and fills itself in.
    if (openedByHall_ != 0) {
        if (info->nToday == 0) {
            // Not from inside the mission's answer: the panel owns the mission.
            runAction(engine::CallFunc::create([this] { close(); }));
            return;
        }
        engine::NotificationCenter::getInstance()->postNotification(kShowDailySignNotify, MTData::create());
    }
    showConsecutiveDays(info->nConsecutiveDays, 0.5f);
    showMonthDays(info->nMonthDays);
    // nToday counts from 1 and the buttons from 0: 8 highlights button 7. A value of 0 becomes -1,
    // which matches no button.
    highlightedDay_ = info->nToday - 1;
    table_->reloadData();
}

void UIDaySign::onSignInGameRes(CMD_SIGN_ACK* ack) {
    // Released before the result is looked at, so that a refused sign-in can be tried again. After
    // a refusal the counts and the highlighted day stay as they were.
    signing_ = false;
    if (ack->nResult != 0) {
        TipBox::Toast(formatKey("dayReceive_error", {num(ack->nResult)}));
        return;
    }
    showConsecutiveDays(ack->nConsecutiveDays, 0.3f);
    showMonthDays(ack->nMonthDays);
    TipBox::Toast(formatKey("get_score", {num(ack->nCoins)}));
    tagGlobalUserData& user = *CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    // The stored score is raised before the notification goes out, and the text posted with it is
    // the new total, not the amount won.
    user.lUserScore += ack->nCoins;
    engine::NotificationCenter::getInstance()->postNotification(kUpdateScoreNotify,
                                                                MTData::create(0, 0, 0, std::to_string(user.lUserScore)));
    GoldFallen::StartPlay();
    // No day can be tapped after a success. The reload also stamps the day just signed, as
    // showMonthDays has already stored the new count.
    highlightedDay_ = -1;
    table_->reloadData();
}

std::size_t UIDaySign::numberOfCells(engine::TableView*) { return kRows; }

engine::Size UIDaySign::cellSize(engine::TableView*) { return kRowSize; }

engine::TableViewCell* UIDaySign::cellAt(engine::TableView* table, std::size_t index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    // A reused cell still holds the buttons of its former row, with their old tags and stamps.
    cell->removeAllChildren();
    const int row = static_cast<int>(index);
    for (int i = 0; i < kColumns; ++i) {
        // Days run on from row to row, counted from 0: with five columns, row 2 begins at day 10.
        const int day = kColumns * row + i;
        const bool lastColumn = i == kColumns - 1;
        engine::Button* button = createButton(lastColumn ? "sign_square1.png" : "sign_square2.png", "", "",
                                              [this](engine::Button* b, engine::TouchEventType) { onDayReceiveClicked(b); },
                                              false);
        button->setPosition(110.0f * i + 100, 50);
        button->setTag(day);
        cell->addChild(button);
        const engine::Size size = button->getContentSize();
        engine::Sprite* box = engine::Sprite::createWithSpriteFrameName(lastColumn ? "sign_box2.png" : "sign_box1.png");
        box->setPosition(size.width / 2, size.height / 2);
        button->addChild(box, 1, kBoxTag);
        engine::Label* reward = engine::Label::create(std::to_string(kDayRewards[i]), kFont, 24);
        reward->setPosition(size.width / 2, size.height / 2 - 40);
        button->addChild(reward, 2, kRewardTag);
        // Stamps follow the number of days signed this month, not the calendar: a count of 7
        // stamps buttons 0 to 6.
        if (day < monthDays_) {
            engine::Sprite* stamp = engine::Sprite::createWithSpriteFrameName("sign_get.png");
            stamp->setPosition(size.width / 2, size.height / 2);
            button->addChild(stamp, 3, kStampTag);
        }
        const bool today = day == highlightedDay_;
        // Only the highlighted day accepts taps, so it is the only day a tap can send to the
        // mission.
        button->setEnabled(today);
        box->setColor(today ? engine::Color3B::WHITE : kGrey);
        reward->setColor(today ? engine::Color3B::WHITE : kGrey);
        button->stopActionByTag(kPulseTag);
        if (today) button->runAction(pulse(0.5f));
    }
    return cell;
}

// The table may have no cell for the day's row at the moment; the result is then null, and callers
// must check for it.
engine::Button* UIDaySign::getDayButton(int day) const {
    engine::TableViewCell* cell = table_->cellAtIndex(static_cast<std::size_t>(day / kColumns));
    if (cell == nullptr) return nullptr;
    for (engine::Node* child : cell->getChildren())
        if (child->getTag() == day) return dynamic_cast<engine::Button*>(child);
    return nullptr;
}
