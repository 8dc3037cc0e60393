// UIBankMain: the bank window of the hall. It owns the bank mission, asks for the bank password's
// state when it comes on screen and shows one inner panel at a time (tag 100): setting the first
// password, validating it, or, once the password is right, depositing and withdrawing with a tab
// to change the password. The inner panels post their requests; the window checks the amounts,
// sends them and shows the answers.
//
// Opening from the hall: `hall->addChild(UIBankMain::create(), 100)` (the window centres itself
// at (640, 360)); the close button and the back key remove it.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "plaza/KelpInsureMission.h"
#include "view/ui/BackKeyHandler.h"
#include "view/ui/PanelParts.h"

#include <memory>

class UIBankMain : public engine::Node, public IKelpInsureMissionSink, public BackKeyHandler {
public:
    static constexpr int kInnerPanelTag = 100;
    static constexpr int kMarkerZOrder = 100;
    static constexpr const char* kSheet = "ui/hall_scene/bank/bank.plist";

    static UIBankMain* create();
    bool init() override;
    ~UIBankMain() override;

    void onEnter() override;
    void onExit() override;
    bool handleBackKey() override;

    // The inner panel now (tag 100), or null.
    engine::Node* getInnerPanel() const { return getChildByTag(kInnerPanelTag); }
    engine::Button* getBankTab() const { return bankTab_; }
    engine::Button* getPasswordTab() const { return passwordTab_; }
    engine::Node* getMarker() const { return marker_; }
    engine::Button* getCloseButton() const { return close_; }
    KelpInsureMission& mission() { return *mission_; }

    // The checks before a request.
    void onMoneyToBank(long long amount);
    void onMoneyFromBank(long long amount);

    void onInsureSuccess(int kind, const char* message) override;
    void onInsureFailure(int kind, const char* message) override;
    void onPasswordStateRes(CMD_GP_USER_BANK_STATUS_RES* state) override;
    void onSetBankPassRes(CMD_GP_SET_BANK_PASSWORD_RES* result) override;
    void onChangeBankPassRes(int result) override;

private:
    enum class Tab { Bank, Password };

    void setInnerPanel(engine::Node* panel);
    void onShowButtons();
    void onTab(Tab tab);
    void close();

    PanelSheet sheet_{kSheet};
    std::unique_ptr<KelpInsureMission> mission_;
    engine::Button* close_ = nullptr;  // children
    engine::Button* bankTab_ = nullptr;
    engine::Button* passwordTab_ = nullptr;
    engine::Node* marker_ = nullptr;
    Tab selected_ = Tab::Bank;
};
