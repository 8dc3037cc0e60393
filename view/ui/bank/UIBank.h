// UIBank: the bank window's deposit and withdraw panel: the coin balance (label tag 10), the
// bank balance (tag 11), an amount field and the two buttons, which post the amount to the window.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

class LabelEx;

class UIBank : public engine::Node {
public:
    static constexpr int kWalletLabelTag = 10;
    static constexpr int kBankLabelTag = 11;
    static constexpr int kAmountLength = 16;

    static UIBank* create();
    bool init() override;

    // Both balances from the user's values.
    void onRefreshUI();

    engine::EditBox* getAmountField() const { return amount_; }

private:
    void post(const char* notification);

    engine::EditBox* amount_ = nullptr;
};
