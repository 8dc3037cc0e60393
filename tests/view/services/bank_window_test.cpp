// The bank window against kelp-server: the panel the password's state asks for, validation,
// deposits and withdrawals with their local checks, the first password, the change tab, closing.
#include "tests/view/services/ServicePanelFixture.h"

#include "app/DF.h"
#include "view/ui/bank/BankPasswordPanels.h"
#include "view/ui/bank/UIBank.h"
#include "view/ui/bank/UIBankMain.h"
#include "view/ui/LabelEx.h"

namespace viewtest {
namespace {

// The window swaps its inner panel as the password's state changes, so the tests tell how far it
// has come by the type of that panel.
class BankWindowTest : public ServicePanelFixture {
protected:
    // Opens the window on the scene and waits for its first inner panel.
    UIBankMain* open() {
        UIBankMain* bank = UIBankMain::create();
        scene->addChild(bank, 100);
        // There is no inner panel until the server has said whether a bank password exists, so a
        // non-null one means the answer is in.
        EXPECT_TRUE(tickUntil([&] { return bank->getInnerPanel() != nullptr; })) << "no answer to the state query";
        return bank;
    }
    template <typename Panel>
    Panel* inner(UIBankMain* bank) {
        // Gives null when another kind of panel is up, or none, so the same call both fetches a
        // panel and checks which one is showing.
        return dynamic_cast<Panel*>(bank->getInnerPanel());
    }
    // Waits until a toast shows `text` (or the deadline passes) and lets it go.
    bool toastSays(const std::string& text) {
        const bool seen = tickUntil([&] { return lastToast() == text; });
        // The wait runs whether or not the text was seen. Without it, an old toast with the same
        // text could satisfy the next call.
        seconds(1.5f);
        return seen;
    }
    // The validate, first password and change panels give their confirm button the same name, so
    // one helper serves all three.
    void confirm(engine::Node* panel) { tap(panel->getChildByName("notice_yes.png")); }
};

TEST_F(BankWindowTest, ValidateThenMoveCoinsBothWays) {
    registerPlayer("saver");
    // Read before any coins move; the later amounts are worked out from it.
    const int64_t grant = user().lUserScore;
    UIBankMain* bank = open();
    EXPECT_EQ(analytics.events, std::vector<std::string>{"bankIn"});
    auto* validate = inner<ValidataPassUI>(bank);
    ASSERT_NE(validate, nullptr) << "a password exists";

    validate->getPasswordField()->setText("");
    confirm(validate);
    EXPECT_TRUE(toastSays(text("password_account_not_empty")));
    validate->getPasswordField()->setText("000000");
    confirm(validate);
    EXPECT_TRUE(toastSays(text("error_bank_pass")));
    // Compares the object and not just its type: the panel was not rebuilt, so the pointer can be
    // used again below.
    ASSERT_EQ(inner<ValidataPassUI>(bank), validate) << "the player stays on the validate panel";
    validate->getPasswordField()->setText("123456");
    confirm(validate);
    ASSERT_TRUE(tickUntil([&] { return inner<UIBank>(bank) != nullptr; }));
    ASSERT_NE(bank->getBankTab(), nullptr) << "the tabs show";
    // Fetched only now, because the deposit panel did not exist before the password was accepted.
    auto* panel = inner<UIBank>(bank);
    EXPECT_EQ(panel->getChildByTag<LabelEx>(UIBank::kWalletLabelTag)->getString(), std::to_string(grant));

    // The whole balance may go in; one more is refused before anything is sent.
    NotificationLog scores("UPDATE_SCORE_NOTIFY");
    panel->getAmountField()->setText(std::to_string(grant));
    tap(panel->getChildByName("to_bank.png"));
    EXPECT_TRUE(toastSays(text("bank_save_success")));
    ASSERT_EQ(scores.posts.size(), 1u);
    // The post carries the new wallet balance as text; after the whole grant went in, that is 0.
    EXPECT_EQ(scores.posts[0].str1, "0");
    EXPECT_EQ(panel->getChildByTag<LabelEx>(UIBank::kBankLabelTag)->getString(), std::to_string(grant));
    bank->onMoneyToBank(1);
    // The wallet is empty, so even 1 is too much. The toast is read without a frame in between, so
    // the refusal cannot have waited for an answer.
    EXPECT_EQ(lastToast(), text("your_money_not_enough"));
    bank->onMoneyFromBank(0);
    EXPECT_EQ(lastToast(), text("input_format_invalidate"));
    seconds(1.5f);
    bank->onMoneyFromBank(grant + 1);
    EXPECT_EQ(lastToast(), text("your_money_not_enough"));
    seconds(1.5f);

    bank->onMoneyFromBank(800);
    EXPECT_TRUE(toastSays(text("bank_get_success")));
    EXPECT_EQ(user().lUserScore, 800);
    // The two balances still add up to the grant: 800 in the wallet and the rest in the bank. The
    // grant must therefore be at least 800.
    EXPECT_EQ(user().lUserInsure, grant - 800);
    EXPECT_EQ(scores.posts.back().str1, "800");

    // The digest stays: the next opening goes straight to the deposit panel.
    bank->removeFromParent();
    ticks(1);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"bankIn", "bankOut"}));
    UIBankMain* again = open();
    // The back key takes the window off the scene, and this reference keeps it valid for the
    // parent check that follows.
    engine::RefPtr<UIBankMain> keepAgain(again);
    EXPECT_NE(inner<UIBank>(again), nullptr);
    backKey();
    ticks(1);
    EXPECT_EQ(again->getParent(), nullptr) << "the back key closes the window";
}

TEST_F(BankWindowTest, AFirstPasswordThenAChange) {
    visitor();
    UIBankMain* bank = open();
    engine::RefPtr<UIBankMain> keep(bank);
    auto* setting = inner<BankPassSetting>(bank);
    ASSERT_NE(setting, nullptr) << "a visitor has no bank password";
    setting->getPasswordField()->setText("abc123");
    setting->getRepeatField()->setText("abc124");
    confirm(setting);
    // A mismatch is told with the same text as an empty password.
    EXPECT_TRUE(toastSays(text("password_account_not_empty"))) << "two different passwords";
    setting->getRepeatField()->setText("abc123");
    confirm(setting);
    ASSERT_TRUE(tickUntil([&] { return inner<UIBank>(bank) != nullptr; }));
    // The user data holds the MD5 digest and not the typed text, so the expected value goes
    // through the same function.
    EXPECT_STREQ(CGlobalUserInfo::GetInstance()->GetIndividualUserData()->szInsurePass, DF::MD5Encrypt("abc123"));

    // Marker height and click count are noted before the tap, because the checks below are
    // relative to them.
    const float markerY = bank->getMarker()->getPositionY();
    const int clicks = effects("sounds/click.wav");
    tap(bank->getPasswordTab());
    EXPECT_EQ(effects("sounds/click.wav"), clicks + 1);
    auto* change = inner<ChangePassUI>(bank);
    ASSERT_NE(change, nullptr);
    EXPECT_FLOAT_EQ(bank->getMarker()->getPositionX(), 210);
    EXPECT_FLOAT_EQ(bank->getMarker()->getPositionY(), markerY + 10);
    tap(bank->getPasswordTab());
    // Still one click in total, so the second tap was ignored and the change panel fetched above
    // remains in use.
    EXPECT_EQ(effects("sounds/click.wav"), clicks + 1) << "the selected tab does nothing";
    change->getPasswordField()->setText("xyz789");
    change->getRepeatField()->setText("xyz789");
    confirm(change);
    EXPECT_TRUE(toastSays(text("bank_pass_change_suc")));
    // The stored digest follows the change, from that of "abc123" to that of "xyz789".
    EXPECT_STREQ(CGlobalUserInfo::GetInstance()->GetIndividualUserData()->szInsurePass, DF::MD5Encrypt("xyz789"));
    tap(bank->getCloseButton());
    ticks(1);
    EXPECT_EQ(bank->getParent(), nullptr);
}

}  // namespace
}  // namespace viewtest
