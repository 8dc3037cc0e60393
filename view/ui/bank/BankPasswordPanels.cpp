/*
 * Builds three small forms from shared parts: the base class adds password fields and a confirm
 * button, and each panel lays them out in init and decides in onConfirm what a press sends. The
 * panels do no banking themselves; they check the typed text and post a notification with the
 * password in str1, which the bank window listens for. Whether a password is right is learnt only
 * from the answer the window gets.
 */
#include "view/ui/bank/BankPasswordPanels.h"

#include "app/MTData.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/events/NotificationCenter.h"
#include "view/ui/LabelEx.h"
#include "view/ui/PanelParts.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/bank/BankNotifications.h"

namespace {

const char* const kPlaceholder = "1";

// The label is centred on the position given, so a text of another length stays centred on the
// panel.
LabelEx* addText(engine::Node* parent, const char* key, const engine::Vec2& position) {
    LabelEx* label = LabelEx::create(StringData::shared()->stringFromKey(key), kUiFontName, 26);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

void toastNotEmpty() { TipBox::Toast(StringData::shared()->stringFromKey("password_account_not_empty")); }

}  // namespace

engine::EditBox* BankPasswordPanel::addPasswordField(const std::string& frame, const engine::Vec2& position) {
    engine::EditBox* box = addFieldBox(this, frame, position, kMaxLength, engine::EditBoxInputMode::SingleLine,
                                       engine::EditBoxInputFlag::Password);
    box->setPlaceHolder(kPlaceholder);
    return box;
}

engine::Button* BankPasswordPanel::addConfirmButton(const engine::Vec2& position) {
    engine::Button* button = createButton("notice_yes.png", "", "",
                                          [this](engine::Button*, engine::TouchEventType) {
                                              SoundManager::shared()->play("click", AUDIO_EFFECT);
                                              // Resolved at the press to the concrete panel's
                                              // onConfirm, so the fields that init creates exist
                                              // by then.
                                              onConfirm();
                                          },
                                          true);
    button->setPosition(position);
    addChild(button, 1, std::string("notice_yes.png"));
    return button;
}

// Empty and unequal input share one toast. With "abc" and "abd" nothing is posted and both fields
// keep their text for correction; with "abc" twice, "abc" is posted once.
void BankPasswordPanel::postWhenEqual(const char* notification, engine::EditBox* first, engine::EditBox* second) {
    const std::string& password = first->getText();
    if (password.empty() || second->getText().empty() || password != second->getText()) {
        toastNotEmpty();
        return;
    }
    engine::NotificationCenter::getInstance()->postNotification(notification, MTData::create(0, 0, 0, password));
}

BankPassSetting* BankPassSetting::create() { return engine::createAutoreleased<BankPassSetting>(); }

bool BankPassSetting::init() {
    if (!Node::init()) return false;
    addText(this, "notice_set_bank_pass", {0, 130});
    password_ = addPasswordField("input_password.png", {0, 60});
    repeat_ = addPasswordField("reinput_password.png", {0, -10});
    addConfirmButton({0, -95});
    return true;
}

// Same check as ChangePassUI, but another notification: its name alone tells the window to set a
// first password and not to change one.
void BankPassSetting::onConfirm() { postWhenEqual(kBankSetPasswordNotify, password_, repeat_); }

ValidataPassUI* ValidataPassUI::create() { return engine::createAutoreleased<ValidataPassUI>(); }

bool ValidataPassUI::init() {
    if (!Node::init()) return false;
    addText(this, "validate_bank_notice", {0, 130});
    password_ = addPasswordField("bank_password.png", {0, 55});
    addText(this, "change_pass_notice", {0, -10});
    addConfirmButton({0, -95});
    return true;
}

// With a single field there is nothing to compare, so only emptiness is checked before the text is
// posted.
void ValidataPassUI::onConfirm() {
    if (password_->getText().empty()) {
        toastNotEmpty();
        return;
    }
    engine::NotificationCenter::getInstance()->postNotification(kBankValidatePassNotify,
                                                                MTData::create(0, 0, 0, password_->getText()));
}

ChangePassUI* ChangePassUI::create() { return engine::createAutoreleased<ChangePassUI>(); }

bool ChangePassUI::init() {
    if (!Node::init()) return false;
    password_ = addPasswordField("input_password.png", {0, 110});
    repeat_ = addPasswordField("reinput_password.png", {0, 40});
    addText(this, "change_pass_notice", {0, -20});
    addConfirmButton({0, -95});
    return true;
}

void ChangePassUI::onConfirm() { postWhenEqual(kBankChangePasswordNotify, password_, repeat_); }
