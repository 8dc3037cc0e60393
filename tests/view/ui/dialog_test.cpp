/*
 * Checks the modal dialog from showing to closing: its buttons, the touches it holds back, the
 * back key and the countdown. Each dialog writes to a shared list when it commits, so a test can
 * tell a commit from a plain close and see what caused it. Dialogs also take part in the back-key
 * chain while they are on screen, and the later tests check that they leave it however they go
 * away.
 */
#include "tests/view/ViewTestSupport.h"

#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "view/ui/KelpDialog.h"
#include "view/ui/WidgetFactory.h"

namespace {

// The notice sprites are loaded in SetUp because the buttons take their pictures from that sheet
// by frame name.
class DialogTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/hall_scene/notice/notice.plist");
    }
    KelpDialog* dialog(const std::string& text, bool withCancel = false) {
        KelpDialog* d = KelpDialog::create();
        d->setText("", text);
        // The last argument is true only when no cancel button follows, as the commit button is
        // then the only one.
        d->setCommitBtnWithImg("notice_yes.png", "", "", !withCancel);
        if (withCancel) d->setCancelBtnWithImg("notice_no.png", "", "");
        // A null button means that the countdown committed, not a tap. The lambda holds the dialog
        // as a plain pointer, as a counted one would make the dialog keep itself alive.
        d->setCommitCallback([this, d](engine::Ref* button) {
            commits.push_back(d->getText() + (button ? " by button" : " by countdown"));
        });
        return d;
    }
    bool onScreen(KelpDialog* d) const { return d->getParent() == scene; }

    std::vector<std::string> commits;
};

TEST_F(DialogTest, ButtonsCommitOrCancelAndCloseTheDialog) {
    KelpDialog* ask = dialog("ask", true);
    ask->onShow(scene);
    ticks(1);
    ASSERT_EQ(ask->getLocalZOrder(), KelpDialog::kDefaultZOrder);
    // Commit left of the centre, cancel right of it, 150 above the background's bottom.
    const engine::Vec2 commitAt = ask->getCommitButton()->convertToWorldSpaceAR({});
    const engine::Vec2 cancelAt = ask->getCancelButton()->convertToWorldSpaceAR({});
    // The centre of the screen is x = 640, so the buttons stand 150 to either side: 490 and 790.
    EXPECT_NEAR(commitAt.x, 490, 0.01);
    EXPECT_NEAR(cancelAt.x, 790, 0.01);
    EXPECT_NEAR(commitAt.y, 360 - ask->getBackground()->getContentSize().height / 2 + 150, 0.01);

    // Closing drops the scene's reference, and the dialog must live on for onScreen() to read its
    // parent.
    engine::RefPtr<KelpDialog> keep(ask);
    tap(cancelAt);
    EXPECT_TRUE(commits.empty());
    EXPECT_FALSE(onScreen(ask));

    KelpDialog* confirm = dialog("confirm", true);
    confirm->onShow(scene);
    ticks(1);
    tap(confirm->getCommitButton());
    EXPECT_EQ(commits, (std::vector<std::string>{"confirm by button"}));
    EXPECT_FALSE(onScreen(confirm));
}

TEST_F(DialogTest, TouchesBesideTheButtonsDoNotReachTheScreenBelow) {
    int pressed = 0;
    engine::Button* below = createButton("notice_yes.png", "", "", [&](engine::Button*, engine::TouchEventType) {
        ++pressed;
    }, false);
    // This spot is far from the dialog's own button, so only the dialog's hold on touches can keep
    // the press from arriving.
    below->setPosition(100, 100);
    scene->addChild(below);
    dialog("modal")->onShow(scene);
    ticks(1);
    tap({100, 100});
    EXPECT_EQ(pressed, 0);
}

TEST_F(DialogTest, TheBackKeyClosesTheUpperDialogFirstUnlessItIsLocked) {
    KelpDialog* lower = dialog("lower");
    KelpDialog* upper = dialog("upper");
    engine::RefPtr<KelpDialog> keepLower(lower), keepUpper(upper);
    // The order of showing sets the order for the back key: the dialog shown last hears it first.
    lower->onShow(scene);
    upper->onShow(scene);
    ticks(1);
    backKey();
    EXPECT_FALSE(onScreen(upper));
    EXPECT_TRUE(onScreen(lower));
    backKey();
    EXPECT_FALSE(onScreen(lower));
    EXPECT_TRUE(commits.empty()) << "the back key never commits";

    // A locked dialog keeps the key from the screen beneath without closing.
    struct Screen : BackKeyHandler {
        int keys = 0;
        // Counts the key and then returns true, so this screen would consume any key that reached
        // it.
        bool handleBackKey() override { return ++keys, true; }
    } screen;
    // Registered before the dialog, so it stands behind it in the chain and hears only what the
    // dialog lets through.
    BackKeyHandlerMgr::getInstance()->reg(&screen);
    KelpDialog* locked = dialog("locked");
    locked->preventBackKeyResponse(true);
    locked->onShow(scene);
    ticks(1);
    backKey();
    EXPECT_TRUE(onScreen(locked));
    EXPECT_EQ(screen.keys, 0);
    // The screen is a local object and the manager outlives this test, so its pointer must not
    // stay registered.
    BackKeyHandlerMgr::getInstance()->unreg(&screen);
}

TEST_F(DialogTest, ACountdownOfTenCommitsElevenSecondsAfterShowing) {
    KelpDialog* timed = dialog("timed");
    engine::RefPtr<KelpDialog> keep(timed);
    timed->setCountdown(10);
    timed->onShow(scene);
    EXPECT_EQ(timed->getCountdownLabel()->getString(), "(10s)");
    EXPECT_EQ(timed->getCountdownLabel()->getPosition(), engine::Vec2(640, 300));
    seconds(1.0f);
    EXPECT_EQ(timed->getCountdownLabel()->getString(), "(9s)");
    // 1.0 + 9.9 = 10.9 s after showing. The label reached 0 at 10 s, but the commit comes with the
    // next second's step, at 11 s.
    seconds(9.9f);
    EXPECT_EQ(timed->getCountdownLabel()->getString(), "(0s)");
    EXPECT_TRUE(commits.empty());
    EXPECT_TRUE(onScreen(timed));
    seconds(0.2f);
    EXPECT_EQ(commits, (std::vector<std::string>{"timed by countdown"}));
    EXPECT_FALSE(onScreen(timed));
    // Closing by countdown must leave the chain just as closing by a button does.
    EXPECT_FALSE(BackKeyHandlerMgr::getInstance()->willReceive(timed));
}

TEST_F(DialogTest, ADialogLeavingWithItsScreenLeavesTheBackKeyChain) {
    KelpDialog* d = dialog("gone with the scene");
    d->onShow(scene);
    ticks(1);
    EXPECT_TRUE(BackKeyHandlerMgr::getInstance()->willReceive(d));
    // Changing the scene would otherwise destroy the dialog, and the question to the manager below
    // needs a live object.
    engine::RefPtr<KelpDialog> keep(d);
    show(engine::Scene::create());
    ticks(1);
    EXPECT_FALSE(BackKeyHandlerMgr::getInstance()->willReceive(d));
    backKey();  // nothing left to call
}

}  // namespace
