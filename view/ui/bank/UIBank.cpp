/*
 * Shows the wallet and bank balances and turns the typed amount into a deposit or withdrawal
 * request. It changes no balance itself: a button posts the amount, the bank window checks and
 * sends it, and after a success the window calls onRefreshUI, which reads both balances again from
 * the shared user data. The two balance labels are kept by tag, not by pointer, so init and
 * onRefreshUI must use the same tags.
 */
#include "view/ui/bank/UIBank.h"

#include "app/CGlobalUserInfo.h"
#include "app/MTData.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/PanelParts.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/bank/BankNotifications.h"

#include <cstdlib>

namespace {

// A picture at `position`; returns it.
engine::Sprite* addPicture(engine::Node* parent, const char* frame, const engine::Vec2& position) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

UIBank* UIBank::create() { return engine::createAutoreleased<UIBank>(); }

bool UIBank::init() {
    if (!Node::init()) return false;
    StringData* texts = StringData::shared();
    LabelEx* info = LabelEx::create(texts->stringFromKey("notice_bank_info"), kUiFontName, 26);
    info->setAnchorPoint({0.5f, 0.5f});
    info->setPosition(0, 150);
    addChild(info);

    // A row: the icon, the plate and the balance on the plate's right.
    auto row = [&](const char* icon, const char* plate, float y, int tag) {
        addPicture(this, icon, {-290, y});
        addPicture(this, plate, {-90, y});
        // Only a starting text; onRefreshUI at the end of init puts in the real balance.
        LabelEx* balance = LabelEx::create("0", kUiFontName, 28);
        // Anchored at its left edge, so a longer number grows to the right and does not slide over
        // the plate.
        balance->setAnchorPoint({0, 0.5f});
        balance->setPosition(60, y);
        addChild(balance, 1, tag);
    };
    row("wallet.png", "wallet_gold.png", 95, kWalletLabelTag);
    row("bank.png", "bank_gold.png", 30, kBankLabelTag);

    LabelEx* caption = LabelEx::create(texts->stringFromKey("to_from_gold_txt"), kUiFontName, 26);
    caption->setAnchorPoint({0.5f, 0.5f});
    caption->setPosition(-290, -32);
    addChild(caption);
    amount_ = addFieldBox(this, "bank_input.png", {30, -32}, kAmountLength, engine::EditBoxInputMode::Numeric,
                          engine::EditBoxInputFlag::Normal);

    auto button = [&](const char* frame, float x, const char* notification) {
        // The inner lambda copies the notification pointer because it runs long after init has
        // returned; the pointer stays good as it refers to a constant string.
        engine::Button* b = createButton(frame, "", "",
                                         [this, notification](engine::Button*, engine::TouchEventType) {
                                             SoundManager::shared()->play("click", AUDIO_EFFECT);
                                             post(notification);
                                         },
                                         true);
        b->setPosition(x, -92);
        addChild(b, 1, std::string(frame));
    };
    button("from_bank.png", -130, kMoneyBankFromNotify);
    button("to_bank.png", 130, kMoneyBankToNotify);
    // Must come after both rows are built, since it looks their labels up by tag and skips one it
    // cannot find.
    onRefreshUI();
    return true;
}

// "250" posts 250 in num1. An empty field gives 0, which is still posted; the window answers
// amounts below 1 with a toast.
void UIBank::post(const char* notification) {
    // A numeric field of at most 16 digits: always within the range of the amount.
    const unsigned long amount = std::strtoul(amount_->getText().c_str(), nullptr, 10);
    engine::NotificationCenter::getInstance()->postNotification(notification, MTData::create(amount));
}

void UIBank::onRefreshUI() {
    const tagGlobalUserData& user = *CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    if (auto* wallet = getChildByTag<LabelEx>(kWalletLabelTag)) wallet->setString(std::to_string(user.lUserScore));
    if (auto* bank = getChildByTag<LabelEx>(kBankLabelTag)) bank->setString(std::to_string(user.lUserInsure));
}
