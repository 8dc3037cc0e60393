/*
 * Runs the bank window as a small state machine driven by the server's answers. onEnter asks for
 * the password state, and the answer picks the inner panel. That panel posts notifications, which
 * init has tied to calls on the mission; the mission reports back through the sink methods, which
 * update the user data, swap the panel or toast. Tabs appear only once the deposit panel has been
 * reached. The notification centre and the mission refer back to the window, so the destructor
 * unhooks both.
 */
#include "view/ui/bank/UIBankMain.h"

#include "app/Analytics.h"
#include "app/CGlobalUserInfo.h"
#include "app/MTData.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/bank/BankNotifications.h"
#include "view/ui/bank/BankPasswordPanels.h"
#include "view/ui/bank/UIBank.h"

namespace {

constexpr float kTabY = -170;
constexpr float kTabX = 210;

tagGlobalUserData& user() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }
void toastKey(const char* key) { TipBox::Toast(StringData::shared()->stringFromKey(key)); }
// The destructor unhooks exactly these names, so a notification newly observed in init must be
// added here as well.
const char* const kNotifications[] = {kBankSetPasswordNotify, kBankChangePasswordNotify, kBankValidatePassNotify,
                                      kMoneyBankToNotify, kMoneyBankFromNotify};

}  // namespace

UIBankMain* UIBankMain::create() { return engine::createAutoreleased<UIBankMain>(); }

bool UIBankMain::init() {
    if (!Node::init()) return false;
    setPosition(640, 360);
    addScreenShield(this);
    engine::Sprite* background = addNoticeBackground(this, [this] { close(); }, &close_);
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("bank_title.png");
    title->setPosition(0, 205);
    addChild(title, 1);
    (void)background;

    // Created before the observers are registered, because their callbacks use mission_ without a
    // null check.
    mission_ = std::make_unique<KelpInsureMission>();
    mission_->setMissionSink(this);

    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    auto observe = [&](const char* name, std::function<void(MTData*)> act) {
        // A payload that is null or not an MTData is dropped here, so the actions can use the
        // pointer directly.
        centre->addObserver(this, name, [act = std::move(act)](engine::Ref* object) {
            if (auto* data = dynamic_cast<MTData*>(object)) act(data);
        });
    };
    observe(kBankSetPasswordNotify, [this](MTData* d) { mission_->onSetPassword(d->str1); });
    observe(kBankChangePasswordNotify, [this](MTData* d) { mission_->onChangePassword(d->str1); });
    observe(kBankValidatePassNotify, [this](MTData* d) { mission_->onValidataPass(d->str1); });
    // Amounts take the way through a check against the balance, while the passwords above go
    // straight to the mission.
    observe(kMoneyBankToNotify, [this](MTData* d) { onMoneyToBank(static_cast<long long>(d->num1)); });
    observe(kMoneyBankFromNotify, [this](MTData* d) { onMoneyFromBank(static_cast<long long>(d->num1)); });
    kelp::analytics().event("bankIn");
    return true;
}

UIBankMain::~UIBankMain() {
    for (const char* name : kNotifications) engine::NotificationCenter::getInstance()->removeObserver(this, name);
    if (mission_) mission_->setMissionSink(nullptr);
    kelp::analytics().event("bankOut");
}

void UIBankMain::onEnter() {
    Node::onEnter();
    BackKeyHandlerMgr::getInstance()->reg(this);
    // Asked at each entry, not in init, so a window put back on screen gets its state afresh.
    mission_->queryPasswordState();
}

void UIBankMain::onExit() {
    BackKeyHandlerMgr::getInstance()->unreg(this);
    Node::onExit();
}

bool UIBankMain::handleBackKey() {
    close();
    return true;
}

// This can destroy the window when the parent held the last reference, so no member may be touched
// after the call; handleBackKey returns a constant.
void UIBankMain::close() { removeFromParent(); }

// The old panel goes first, so the tag always names one panel and getInnerPanel cannot find the
// outgoing one.
void UIBankMain::setInnerPanel(engine::Node* panel) {
    removeChildByTag(kInnerPanelTag);
    addChild(panel, 2, kInnerPanelTag);
}

void UIBankMain::onShowButtons() {
    // bankTab_ doubles as the sign that the tabs exist: state 2 and a newly set password both come
    // here, and a second call must not add a second set.
    if (bankTab_ != nullptr) return;
    auto tab = [&](const char* frame, float x, Tab which) {
        engine::Button* button = createButton(frame, "", "",
                                              [this, which](engine::Button*, engine::TouchEventType) { onTab(which); },
                                              true);
        button->setPosition(x, kTabY);
        addChild(button, 3);
        return button;
    };
    bankTab_ = tab("bank_item.png", -kTabX, Tab::Bank);
    passwordTab_ = tab("password_item.png", kTabX, Tab::Password);
    marker_ = engine::Sprite::createWithSpriteFrameName("current_notice.png");
    marker_->setPosition(-kTabX, kTabY + 30);
    addChild(marker_, kMarkerZOrder);
    selected_ = Tab::Bank;
}

void UIBankMain::onTab(Tab tab) {
    // A tap on the open tab is ignored, which also keeps what was typed in its panel.
    if (tab == selected_) return;
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    setInnerPanel(tab == Tab::Bank ? static_cast<engine::Node*>(UIBank::create()) : ChangePassUI::create());
    selected_ = tab;
    marker_->setPosition(tab == Tab::Bank ? -kTabX : kTabX, kTabY + 40);
}

// With 500 coins, 500 passes and 501 gets the "not enough" toast; 0, as from an empty field, fails
// the first test.
void UIBankMain::onMoneyToBank(long long amount) {
    if (amount < 1) return toastKey("input_format_invalidate");
    if (amount > user().lUserScore) return toastKey("your_money_not_enough");
    mission_->saveToBank(amount);
}

// The mirror of onMoneyToBank: the limit here is the bank balance, not the wallet.
void UIBankMain::onMoneyFromBank(long long amount) {
    if (amount < 1) return toastKey("input_format_invalidate");
    if (amount > user().lUserInsure) return toastKey("your_money_not_enough");
    mission_->takeFromBank(amount);
}

void UIBankMain::onInsureSuccess(int kind, const char* message) {
    engine::logInfo("bank: %s", message);
    // Both the panel and the score notification read the user data, so the new balances must be
    // stored there before this is called. The cast gives null when another panel is open, and then
    // there is nothing to redraw.
    if (auto* bank = dynamic_cast<UIBank*>(getInnerPanel())) bank->onRefreshUI();
    engine::NotificationCenter::getInstance()->postNotification(
        kUpdateScoreNotify, MTData::create(0, 0, 0, std::to_string(user().lUserScore)));
    toastKey(kind == KelpInsureMission::kSaveToBank ? "bank_save_success" : "bank_get_success");
}

void UIBankMain::onInsureFailure(int, const char* message) { TipBox::Toast(message); }

// Status 0 leads to setting a first password, 1 to typing it, 2 to the deposit panel with its
// tabs. With 3 an open panel stays, so the player can try again.
void UIBankMain::onPasswordStateRes(CMD_GP_USER_BANK_STATUS_RES* state) {
    switch (state->dwStatus) {
        case 0: setInnerPanel(BankPassSetting::create()); break;
        case 1: setInnerPanel(ValidataPassUI::create()); break;
        case 2:
            setInnerPanel(UIBank::create());
            onShowButtons();
            break;
        case 3:
            toastKey("error_bank_pass");
            // A digest the client held that is no longer right (changed on another device) would
            // leave nothing on screen: forget it and ask for the password.
            if (getInnerPanel() == nullptr) {
                CGlobalUserInfo::GetInstance()->GetIndividualUserData()->szInsurePass[0] = '\0';
                setInnerPanel(ValidataPassUI::create());
            }
            break;
        default: break;
    }
}

void UIBankMain::onSetBankPassRes(CMD_GP_SET_BANK_PASSWORD_RES* result) {
    if (result->dwResult == 0) {
        // Stored before the panel is created, since UIBank::init reads the balance to fill its
        // label.
        user().lUserInsure = result->lBankScore;
        setInnerPanel(UIBank::create());
        onShowButtons();
    } else if (result->dwResult == 1) {
        toastKey("error_bank_pass");
    }
}

// Only toasts; the change panel stays open with either result.
void UIBankMain::onChangeBankPassRes(int result) { toastKey(result == 0 ? "bank_pass_change_suc" : "bank_pass_change_fail"); }
