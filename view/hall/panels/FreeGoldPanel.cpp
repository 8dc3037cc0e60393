/*
 * Two panels that send their requests through missions and receive the answers as those missions'
 * sinks. Each init() creates its text lines before sending the first request, because the answer
 * handlers write to them unchecked. Gold that an answer pays goes through addPlayerGold, which
 * raises the stored coins and posts the new total for the header. The review reward differs: the
 * coins have already grown when its answer arrives, so the panel works out the amount from a
 * balance saved earlier.
 */
#include "view/hall/panels/FreeGoldPanel.h"

#include "app/CGlobalUserInfo.h"
#include "app/IPConfig.h"
#include "app/MTData.h"
#include "app/StringData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/EditBox.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "view/ui/LabelEx.h"
#include "view/ui/TextFormat.h"
#include "view/ui/TipBox.h"

#include <cstdlib>

namespace {

const std::string& text(const char* key) { return StringData::shared()->stringFromKey(key); }

tagGlobalUserData& user() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }

}  // namespace

// Posts the new total, not the amount added, because the header replaces its balance with what it
// receives: 1000 coins plus 200 posts "1200". With 0 it only refreshes the header.
void addPlayerGold(int64_t gold) {
    user().lUserScore += gold;
    engine::NotificationCenter::getInstance()->postNotification(
        kUpdateScoreNotify, MTData::create(0, 0, 0, std::to_string(user().lUserScore)));
}

// ---- FreeGoldPanel ----

FreeGoldPanel* FreeGoldPanel::create() {
    auto* panel = new FreeGoldPanel();
    // A panel whose init() fails is deleted here and null returned; otherwise the autorelease pool
    // takes it, so a parent has to keep it alive.
    if (!panel->init(text("panel_free_gold"))) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool FreeGoldPanel::init(const std::string& title) {
    if (!ServicePanel::init(title)) return false;
    freeGold_ = std::make_unique<KelpFreeGoldMission>();
    freeGold_->setMissionSink(this);
    IPConfig* config = IPConfig::getInstance();
    review_ = std::make_unique<KelpReviewMission>(config->logonServerHost().c_str(), config->logonServerPort);
    review_->setMissionSink(this);

    addLine(text("daily_rec_tip"), 120, 26, -220);
    dailyState_ = addLine("", 70, 24, -220);
    addAction("freegold_receive.png", -220, -20, [this] { onDaily(); }, kDailyTag);
    addLine(text("share_success"), 120, 26, 220);
    addAction("freegold_share.png", 220, -20, [this] { onShare(); }, kShareTag);
    addLine(text("tip_eva_str"), -110, 24);
    addAction("freegold_review.png", -220, -190, [this] { onReview(); }, kReviewTag);
    // The exchange opens beside this panel on the same parent, not inside it, so closing this one
    // leaves it open.
    addAction("freegold_exchange.png", 220, -190, [this] { FreeGoldGiftExchange::create()->showOn(getParent(), 110); },
              kGiftCodeTag);
    // Sent last, since the answer sets dailyState_.
    freeGold_->onQueryReceiveState();
    return true;
}

// The sinks are cleared before the missions go, so neither can call back into a panel being
// destroyed. The null checks cover an init() that stopped before creating them.
FreeGoldPanel::~FreeGoldPanel() {
    if (freeGold_) freeGold_->setMissionSink(nullptr);
    if (review_) review_->setMissionSink(nullptr);
}

void FreeGoldPanel::onDaily() { freeGold_->onDailyRewark(); }

void FreeGoldPanel::onShare() {
    // The desktop has no share sheet: the share counts as made.
    freeGold_->onShareSucNotify(1);
}

void FreeGoldPanel::onReview() {
    // Must be saved before the request, as onEvaluateReward measures the reward against it.
    goldBeforeReview_ = user().lUserScore;
    review_->evaRewardReq();
}

// Only the lowest bit counts: state 3 shows the line as received, state 2 leaves it empty.
void FreeGoldPanel::onDailyReceiveState(int state) {
    dailyState_->setString((state & 1) != 0 ? text("daily_received_today") : "");
}

void FreeGoldPanel::onDailyReceiveRes(const int& result, const int& gold, const int&) {
    if (result == 0) {
        addPlayerGold(gold);
        TipBox::Toast(formatKey("receive_gold_success", {num(gold)}));
        dailyState_->setString(text("daily_received_today"));
        return;
    }
    TipBox::Toast(result == 1 ? text("daily_rec_tip") : text("daily_receive_failed"));
}

void FreeGoldPanel::onShareSucGoldRes(const long long& gold) {
    addPlayerGold(gold);
    TipBox::Toast(text("share_suc_gold"));
}

void FreeGoldPanel::onEvaluateReward() {
    // The mission has added the reward to the coins already.
    const int64_t paid = user().lUserScore - goldBeforeReview_;
    // 5000 coins before and 5300 now mean 300 paid; no increase is reported as a failure.
    if (paid <= 0) {
        TipBox::Toast(text("receive_award_failed"));
        return;
    }
    // Adding 0 just announces the total; passing the paid amount would credit it twice.
    addPlayerGold(0);
    TipBox::Toast(text("got_award_gold") + " " + num(paid));
}

// ---- FreeGoldGiftExchange ----

FreeGoldGiftExchange* FreeGoldGiftExchange::create() {
    auto* panel = new FreeGoldGiftExchange();
    if (!panel->init(text("panel_gift_code"))) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool FreeGoldGiftExchange::init(const std::string& title) {
    if (!ServicePanel::init(title)) return false;
    mission_ = std::make_unique<KelpFreeGoldMission>();
    mission_->setMissionSink(this);
    engine::EditBox* field = engine::EditBox::create({360, 52}, "freegold_code_field.png");
    field->setPlaceHolder(text("no_exchange_code_enter"));
    field->setInputMode(engine::EditBoxInputMode::Numeric);
    // Nine digits at most, 999999999, still fit the int that onExchange converts the text to.
    field->setMaxLength(9);
    field->setFontSize(26);
    field->setPosition(0, 60);
    body()->addChild(field, 1, kCodeFieldTag);
    addAction("freegold_exchange.png", 0, -60, [this] { onExchange(); }, kExchangeTag);
    myCode_ = addLine("", -170, 24);
    mission_->onGenerateCodeReq();
    return true;
}

FreeGoldGiftExchange::~FreeGoldGiftExchange() {
    if (mission_) mission_->setMissionSink(nullptr);
}

void FreeGoldGiftExchange::onExchange() {
    auto* field = body()->getChildByTag<engine::EditBox>(kCodeFieldTag);
    const std::string code = field ? field->getText() : "";
    if (code.empty()) {
        TipBox::Toast(text("no_exchange_code_enter"));
        return;
    }
    mission_->onExchange(std::atoi(code.c_str()));
}

void FreeGoldGiftExchange::onExchangeRes(const int& result, const long long& gold, const long long&, const long long&) {
    if (result != 0) {
        TipBox::Toast(text("receive_award_failed"));
        return;
    }
    addPlayerGold(gold);
    TipBox::Toast(text("exchange_success"));
}

void FreeGoldGiftExchange::onGetCodeSuccess(const int& code) {
    myCode_->setString(formatKey("my_invite_code", {num(code)}));
}
