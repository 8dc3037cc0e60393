/*
 * Shows one opened mail, with a subclass for each layout, chosen by createForType from the mail
 * type. initWith builds the common frame, title, time and buttons and creates the mission; onEnter
 * asks for the content, and onMailContentRes parses it and hands it once to the subclass's
 * showContent, which fills content_. A tap on the receive button requests the reward, and
 * onMailRewardRes stores the new balances and tells the rest of the client by notification.
 * Leaving for the list or the certificate is also just a notification, so the node never removes
 * itself.
 */
#include "view/ui/mail/MailDetailNodes.h"

#include "app/CGlobalUserInfo.h"
#include "app/MTData.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "game/effects/GoldFallen.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "view/ui/LabelEx.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/mail/MailNotifications.h"

namespace {

const std::string& text(const std::string& key) { return StringData::shared()->stringFromKey(key); }

// One height for the whole button row: back at x -200, receive at 200 and, on match mails, the
// award button at 0.
constexpr float kButtonY = -195;

}  // namespace

// Amount 500 of kind 1 gives "500" followed by the text of gold_txt. Kind 0 and kinds from 4 up
// have no unit, so the bare number is returned.
std::string mailAwardText(const MailContent& content) {
    static const char* const kinds[] = {"", "gold_txt", "telephone_bill_txt", "treasure_map_txt"};
    const char* kind = content.attachmentKind < 4 ? kinds[content.attachmentKind] : "";
    return std::to_string(content.amount) + (kind[0] != '\0' ? text(kind) : std::string());
}

// Types 5, 6 and 7 share one class, which picks its text by type later. An unknown type gives
// null, so the caller must check before adding the node.
MailDetailNode* MailDetailNode::createForType(const MailHeader& header) {
    switch (header.mailType) {
        case 1: return MatchMailNode::create(header);
        case 2: return PromotionMailNode::create(header);
        case 3: return RewardMailNode::create(header);
        case 4: return DayRankMailNode::create(header);
        case 5:
        case 6:
        case 7: return NewPlayerMailNode::create(header);
        default: return nullptr;
    }
}

// Must run before the node comes on screen: onEnter uses mission_ and header_. The header and look
// are kept as members because the reward request and its toasts need them long after this call.
bool MailDetailNode::initWith(const MailHeader& header, const Look& look) {
    header_ = header;
    look_ = look;
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(look.background);
    addChild(background);
    LabelEx* title = LabelEx::create(header.title, kUiFontName, 30);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(0, 130);
    addChild(title, 1);
    LabelEx* time = LabelEx::create(text("time_txt") + header.time, kUiFontName, 21);
    time->setAnchorPoint({0.5f, 0.5f});
    time->setPosition(0, 100);
    addChild(time, 1);
    // A separate holder for what showContent adds, apart from the fixed title, time and buttons.
    content_ = engine::Node::create();
    addChild(content_, 1);
    addButton("mail_back.png", {-200, kButtonY}, [this] { back(); });
    if (look.receive)
        addButton("mail_receive.png", {200, kButtonY}, [this] {
            // One request at a time: a second tap before the answer would only be refused.
            if (collecting_) return;
            collecting_ = true;
            mission_->getMailReward(header_.mailId);
        });
    mission_ = std::make_unique<KelpMailMission>();
    mission_->setMissionSink(this);
    return true;
}

MailDetailNode::~MailDetailNode() {
    // An answer that comes after the node is gone must not be delivered to it. mission_ is null if
    // initWith never ran.
    if (mission_) mission_->setMissionSink(nullptr);
}

// The frame name also becomes the child's name, which is how getButton finds it, so one node
// should not use the same frame for two buttons.
engine::Button* MailDetailNode::addButton(const std::string& frame, const engine::Vec2& position,
                                          std::function<void()> action) {
    engine::Button* button = createButton(frame, "", "",
                                          [action = std::move(action)](engine::Button*, engine::TouchEventType) {
                                              SoundManager::shared()->play("click", AUDIO_EFFECT);
                                              action();
                                          },
                                          true);
    button->setPosition(position);
    addChild(button, 2, frame);
    return button;
}

engine::Button* MailDetailNode::getButton(const std::string& frame) const {
    return dynamic_cast<engine::Button*>(getChildByName(frame));
}

void MailDetailNode::back() {
    // Asks for the list view; whoever observes the notification does the switching.
    engine::NotificationCenter::getInstance()->postNotification(kMailOperatorNotify, MTData::create(kMailListView));
}

void MailDetailNode::onEnter() {
    Node::onEnter();
    // Sent at each entry; once the content has been shown, contentShown_ makes later answers fall
    // through.
    mission_->getMailContent(header_.mailId);
}

LabelEx* MailDetailNode::addContentText(const std::string& line, float y, float size) {
    LabelEx* label = LabelEx::create(line, kUiFontName, size);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(0, y);
    content_->addChild(label);
    return label;
}

void MailDetailNode::onMailContentRes(const unsigned char* data, int size) {
    MailContent content;
    // A type without a record shows only its title and time.
    if (contentShown_ || !readMailContent(header_.mailType, data, size, content)) return;
    // Set only after a successful parse, so a failed record does not block a later good one.
    contentShown_ = true;
    showContent(content);
}

// coins and phoneCredit are new totals, not gains: coins 1500 sets the score to 1500, whatever it
// was. Zero leaves that balance untouched. Both are applied before result is looked at, and result
// then only chooses the toast and whether the list follows.
void MailDetailNode::onMailRewardRes(int result, long long coins, int phoneCredit) {
    // Cleared with either result, so after a failure the player can tap receive again.
    collecting_ = false;
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    tagGlobalUserData& user = *CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    if (coins != 0) {
        user.lUserScore = coins;
        centre->postNotification(kUpdateScoreNotify, MTData::create(0, 0, 0, std::to_string(coins)));
        GoldFallen::StartPlay();
    }
    if (phoneCredit != 0) {
        user.dwPhoneBill = static_cast<uint32_t>(phoneCredit);
        centre->postNotification(kUpdatePhoneFeeNotify, MTData::create(0, 0, 0, std::to_string(phoneCredit)));
    }
    if (result != 0) {
        TipBox::Toast(text(look_.failureKey));
        return;
    }
    // The callback captures nothing, so it does not depend on this node still existing when the
    // tip box runs it.
    TipBox::Toast(text(look_.successKey), [] {
        engine::NotificationCenter::getInstance()->postNotification(kMailOperatorNotify, MTData::create(kMailListView));
    });
}

// ---- Reward and daily rank ----

RewardMailNode* RewardMailNode::create(const MailHeader& header) {
    auto* view = engine::createAutoreleased<RewardMailNode>();
    if (view) view->initWith(header, {"mail_purple3.png", true, "mail_reward_suc", "mail_reward_fail"});
    return view;
}

void RewardMailNode::showContent(const MailContent& content) {
    // The record's number stands above the award line, both centred by addContentText.
    addContentText(std::to_string(content.number), 40, 30);
    addContentText(mailAwardText(content), -10, 30);
}

DayRankMailNode* DayRankMailNode::create(const MailHeader& header) {
    auto* view = engine::createAutoreleased<DayRankMailNode>();
    // Same background and receive button as the reward mail; only the two toast keys differ.
    if (view) view->initWith(header, {"mail_purple3.png", true, "receive_award_suc", "receive_award_failed"});
    return view;
}

// ---- Match ----

MatchMailNode* MatchMailNode::create(const MailHeader& header) {
    auto* view = engine::createAutoreleased<MatchMailNode>();
    if (!view) return nullptr;
    view->initWith(header, {"mail_purple1.png", true, "receive_award_suc", "receive_award_failed"});
    // The certificate view gets the mail's id, type, title and time from the header kept by
    // initWith. The raw view pointer relies on the button being a child of that view.
    view->addButton("mail_see_award.png", {0, kButtonY}, [view] {
        const MailHeader& h = view->header_;
        engine::NotificationCenter::getInstance()->postNotification(
            kMailOperatorNotify, MTData::create(kMailCertificateView, h.mailId, h.mailType, h.title, h.time));
    });
    return view;
}

MatchMailNode::~MatchMailNode() {
    // ranking_ is null until content has come. The table takes its rows from this object, so the
    // link is cut before match_ goes.
    if (ranking_ != nullptr) ranking_->setDataSource(nullptr);
}

void MatchMailNode::showContent(const MailContent& content) {
    // Copied before the table is made, because numberOfCells and cellAt read the rows from match_
    // during and after reloadData, when content may be gone.
    match_ = content;
    addContentText(mailAwardText(content), 60, 28);
    ranking_ = engine::TableView::create(this, engine::Size(440, 190));
    // The table spans x -220 to 220 and y -150 to 40, centred and just below the award line at 60;
    // at 32 a row, nearly six rows fit.
    ranking_->setPosition(-220, -150);
    content_->addChild(ranking_);
    ranking_->reloadData();
}

std::size_t MatchMailNode::numberOfCells(engine::TableView*) { return match_.ranking.size(); }

engine::Size MatchMailNode::cellSize(engine::TableView*) { return {440, 32}; }

engine::TableViewCell* MatchMailNode::cellAt(engine::TableView* table, std::size_t index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    // A reused cell still has the label of its former row.
    cell->removeAllChildren();
    const MailRankingRow& row = match_.ranking[index];
    // Ranks count from 1 and rows from 0, so row 0 takes the text rank_txt_1, followed by the name
    // and the value.
    const std::string line = text("rank_txt_" + std::to_string(index + 1)) + "  " + row.name + "  " +
                             std::to_string(row.value);
    LabelEx* label = LabelEx::create(line, kUiFontName, 22);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(220, 16);
    cell->addChild(label);
    return cell;
}

// ---- Promotion ----

PromotionMailNode* PromotionMailNode::create(const MailHeader& header) {
    auto* view = engine::createAutoreleased<PromotionMailNode>();
    // With receive false, initWith adds only the back button.
    if (view) view->initWith(header, {"mail_purple2.png", false, "", ""});
    return view;
}

void PromotionMailNode::showContent(const MailContent& content) {
    // The fixed 560 by 250 box lets a long text wrap, starting at its top left.
    LabelEx* body = LabelEx::create(content.text, kUiFontName, 24, engine::Size(560, 250), engine::TextHAlignment::Left,
                                    engine::TextVAlignment::Top);
    body->setAnchorPoint({0.5f, 0.5f});
    body->setPosition(0, -40);
    content_->addChild(body);
}

// ---- Welcome ----

NewPlayerMailNode* NewPlayerMailNode::create(const MailHeader& header) {
    auto* view = engine::createAutoreleased<NewPlayerMailNode>();
    if (view) view->initWith(header, {"mail_purple2.png", false, "", ""});
    return view;
}

// The text comes from the client's own strings, so it is shown at once without waiting for the
// server. Setting contentShown_ makes onMailContentRes drop the answer to the request just sent
// and keeps a second entry from adding the text twice.
void NewPlayerMailNode::onEnter() {
    MailDetailNode::onEnter();
    if (contentShown_) return;
    contentShown_ = true;
    // Type 6 reads the key mail_content_type_6, which is how the three types sharing this class
    // differ.
    LabelEx* body = LabelEx::create(text("mail_content_type_" + std::to_string(header_.mailType)), kUiFontName, 26,
                                    engine::Size(560, 250), engine::TextHAlignment::Center,
                                    engine::TextVAlignment::Center);
    body->setAnchorPoint({0.5f, 0.5f});
    body->setPosition(0, -20);
    content_->addChild(body);
}
