// The bomb panel at a real table: its buttons and the counts of the player's inventory, sliding in
// and out, what a tap on a bomb does by the count owned and the diamonds (arm it, buy it, or
// recharge), the count after the player's bomb explodes, and the refresh of a count.
#include "TableFixture.h"

#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/scene/BombNode.h"
#include "game/scene/GameShop.h"

#include <string>
#include <vector>

using namespace kelp;

namespace {

// Seats the player on chair 0 with a chosen inventory and records toasts, purchases and recharges
// in vectors, so that a test can tell which way a tap on a bomb went.
class BombPanel : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // The handlers are global and capture this fixture, so TearDown has to clear them before
        // the fixture is destroyed.
        setToastHandler([this](const std::string& text) { toasts.push_back(text); });
        setGamePurchaseFactory([this](int item, int price) {
            purchases.push_back({item, price});
            // An empty node stands for the shop's panel; the caller still has a node to put on the
            // running scene, where a test finds it by tag.
            return engine::Node::create();
        });
        setGameRechargeFactory([this](int type) {
            recharges.push_back(type);
            return engine::Node::create();
        });
    }
    void TearDown() override {
        setToastHandler(nullptr);
        setGamePurchaseFactory(nullptr);
        setGameRechargeFactory(nullptr);
        TableTest::TearDown();
    }
    // Seated, owning `owned` (item, count) entries; the panel is built as the skill menu builds it.
    BombNode* panelOwning(const std::vector<std::pair<int, int>>& owned) {
        sitAt(0);
        tagUserInfo* me = IClientKernel::get()->GetMeUserItem()->GetUserInfo();
        // The entries are written before the panel is created, so that its first labels already
        // show them. The list must not be longer than the user's item slots.
        for (size_t i = 0; i < owned.size(); ++i) {
            me->items[i].dwItemID = static_cast<uint32_t>(owned[i].first);
            me->items[i].lCount = owned[i].second;
        }
        BombNode* panel = BombNode::create();
        panel->setPosition(900, 300);
        scene()->addChild(panel, 50);
        return panel;
    }
    static std::string shownCount(BombNode* panel, int bomb) { return panel->labelOf(bomb)->getString(); }
    void setDiamonds(int64_t diamonds) { CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond = diamonds; }
    // A tap at a point of the engine frame (y up).
    void tapAt(const engine::Vec2& p) {
        auto* touches = engine::Director::getInstance()->getEventDispatcher();
        // The dispatcher takes view coordinates with y down, so y is flipped in the 720 high
        // frame: a point at y 300 is touched at 420.
        const engine::Vec2 view(p.x, 720 - p.y);
        touches->handleTouchBegan(0, view);
        touches->handleTouchEnded(0, view);
    }
    void tapButton(BombNode* panel, int bomb) {
        engine::Node* button = panel->buttonOf(bomb);
        const engine::Size s = button->getContentSize();
        // The centre is taken in the button's own space and then converted, so the tap lands
        // wherever the panel has slid to.
        tapAt(button->convertToWorldSpace({s.width / 2, s.height / 2}));
    }

    std::vector<std::string> toasts;
    std::vector<std::pair<int, int>> purchases;
    std::vector<int> recharges;
};

TEST_F(BombPanel, ThreeButtonsShowTheCountsOwnedAndThePanelStartsHidden) {
    // Item 1013 is none of the three bombs and must not appear in a label. Bomb 1005 sits in the
    // second entry, so its count has to be found by item id and not by position.
    BombNode* panel = panelOwning({{1013, 4}, {1005, 2}});
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->background()->getOpacity(), 150);
    EXPECT_EQ(panel->GetBombBgSize(), panel->background()->getContentSize());
    const engine::Size first = panel->buttonOf(1004)->getContentSize();
    const int bombs[] = {1004, 1005, 1006};
    for (int i = 0; i < 3; ++i) {
        engine::Button* button = panel->buttonOf(bombs[i]);
        ASSERT_EQ(button->getParent(), panel->background());
        EXPECT_EQ(button->getTag(), bombs[i]);
        EXPECT_EQ(button->getPosition(), engine::Vec2(first.width / 2 + 20 + 70 * i, first.height / 2 + 10));
        EXPECT_EQ(panel->labelOf(bombs[i])->getPosition(), engine::Vec2(first.width, first.height - 15));
    }
    EXPECT_EQ(shownCount(panel, 1004), "0");
    EXPECT_EQ(shownCount(panel, 1005), "2");
    EXPECT_EQ(shownCount(panel, 1006), "0");
}

TEST_F(BombPanel, ItSlidesInAndOutAndATapInTheMiddleOfASlideDoesNotLeaveItShort) {
    BombNode* panel = panelOwning({});
    panel->onShowOrHide();
    EXPECT_FALSE(panel->isHidden());
    // Five frames of 0.025 s cover the whole slide of 330 units, from 900 to 570.
    tick(0.125f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 900 - 330);
    panel->onShowOrHide();
    tick(0.125f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 900);
    panel->onShow();
    // Two frames leave the panel part of the way out when it is hidden and shown again. It must
    // still end at 570, so a slide cannot be measured from wherever the panel happens to stand.
    tick(0.05f);
    panel->onHide();
    panel->onShow();
    tick(0.125f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 900 - 330);

    // A touch ending on the background puts the shown panel away.
    const engine::Size bg = panel->GetBombBgSize();
    // The point is four units in from the upper left corner, left of the first button, so the
    // background gets the touch and not a bomb.
    tapAt(panel->background()->convertToWorldSpace({4, bg.height - 4}));
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(BombPanel, ABombNotOwnedIsBoughtWithMoreDiamondsThanItsPriceElseTheCashierOpens) {
    // An entry with a count of zero is treated like no entry at all: 1004 has one here, 1005 and
    // 1006 have none.
    BombNode* panel = panelOwning({{1004, 0}});
    struct Case {
        int bomb;
        int64_t diamonds;
        bool bought;
        int rechargeType;
    };
    // Each pair stands on both sides of a price, and the price itself is not enough: with 2000
    // diamonds bomb 1006 opens the cashier with type 25, with 2001 it is bought. The other two
    // turn at 500 and 200.
    const Case cases[] = {{1006, 2000, false, 25}, {1006, 2001, true, 0}, {1005, 500, false, 22},
                          {1005, 501, true, 0},    {1004, 200, false, 21}, {1004, 201, true, 0}};
    for (const Case& c : cases) {
        purchases.clear();
        recharges.clear();
        setDiamonds(c.diamonds);
        panel->onBtnClick(c.bomb);
        // The bomb tapped is remembered whether the tap led to a purchase or to the cashier.
        EXPECT_EQ(panel->lastBomb(), c.bomb);
        if (c.bought) {
            EXPECT_EQ(purchases, (std::vector<std::pair<int, int>>{{c.bomb, BombNode::needDiamond(c.bomb)}}));
            EXPECT_TRUE(recharges.empty());
        } else {
            EXPECT_TRUE(purchases.empty()) << c.bomb << " with " << c.diamonds;
            EXPECT_EQ(recharges, std::vector<int>{c.rechargeType});
        }
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running->getChildByTag(kGamePurchaseTag), nullptr);
    EXPECT_EQ(running->getChildByTag(kGamePurchaseTag)->getLocalZOrder(), kGamePurchaseZOrder);
}

TEST_F(BombPanel, WithoutTheShopsPanelsThePurchaseAsksAndBuysAndTheCashierTellsOfTheDiamonds) {
    BombNode* panel = panelOwning({});
    setGamePurchaseFactory(nullptr);
    setGameRechargeFactory(nullptr);
    // 600 is above the price of 500 for bomb 1005, so the tap leads to the purchase and not to the
    // cashier.
    setDiamonds(600);
    tapButton(panel, 1005);
    engine::Node* purchase = engine::Director::getInstance()->getRunningScene()->getChildByTag(kGamePurchaseTag);
    ASSERT_NE(purchase, nullptr) << "the stand-in purchase";
    for (engine::Node* child : purchase->getChildren()) {
        auto* button = dynamic_cast<engine::Button*>(child);
        if (button == nullptr || button->getPosition().x > 600) continue;  // the confirm button
        const engine::Size s = button->getContentSize();
        tapAt(button->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    const auto bought = sent(SUB_C_BUY_SKILL);
    ASSERT_EQ(bought.size(), 1u);
    CMD_C_BUY_SKILL request;
    ASSERT_TRUE(ReadRecord(bought[0].data(), static_cast<int>(bought[0].size()), request));
    EXPECT_EQ(request, (CMD_C_BUY_SKILL{0, 1005}));
    // Exactly the price is too little, so this click takes the cashier's way, which without a
    // factory comes down to a toast.
    setDiamonds(500);
    panel->onBtnClick(1005);
    EXPECT_EQ(toasts, std::vector<std::string>{roomtest::text("skill_error_4")});
}

TEST_F(BombPanel, AnOwnedBombIsArmedAtABigFishOrTheTableHasNone) {
    BombNode* panel = panelOwning({{1005, 2}});
    panel->onBtnClick(1005);
    EXPECT_EQ(toasts, std::vector<std::string>{roomtest::text("big_fish_notice")});
    EXPECT_EQ(scene()->getBombArmed(), 0);
    // With this fish of kind 20 and multiple 50 on the table the same click arms the bomb. The
    // toast count stays at one, since arming adds no message.
    ASSERT_TRUE(deliver(tabletest::fishRecord(9, 20, -1, 50)));
    panel->onBtnClick(1005);
    EXPECT_EQ(scene()->getBombArmed(), 1005);
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(BombPanel, TheExplosionOfThePlayersBombCountsItDown) {
    BombNode* panel = panelOwning({{1005, 2}, {1004, 0}});
    auto* centre = engine::NotificationCenter::getInstance();
    // The notification is posted by hand in place of a real explosion; its data is the item id of
    // the bomb.
    centre->postNotification("BOMB_START_MSG", MTData::create(1005));
    EXPECT_EQ(shownCount(panel, 1005), "1") << "before any tap only the counts change";
    EXPECT_EQ(panel->countOf(1005), 1);
    centre->postNotification("BOMB_START_MSG", MTData::create(1004));
    EXPECT_EQ(shownCount(panel, 1004), "0") << "none to count down";
    EXPECT_EQ(panel->countOf(1004), 0);
    // The button is disabled by hand, and the click makes 1005 the last bomb tapped. That has to
    // come before the notification, which enables the button of the last bomb and takes the count
    // from 1 to 0.
    panel->buttonOf(1005)->setEnabled(false);
    panel->onBtnClick(1005);
    centre->postNotification("BOMB_START_MSG", MTData::create(1005));
    EXPECT_TRUE(panel->buttonOf(1005)->isEnabled()) << "the bomb tapped is enabled again";
    EXPECT_EQ(shownCount(panel, 1005), "0");
}

TEST_F(BombPanel, ARefreshStoresTheCountInItsEntryOrAFreeOneAndAlwaysShowsIt) {
    std::vector<std::pair<int, int>> full;
    // Ids from 2000 upwards fill every slot, so bomb 1005 has neither an entry of its own nor a
    // free one to take. The label and the stored count then differ, 3 against 0.
    for (int i = 0; i < kUserItemSlots; ++i) full.push_back({2000 + i, 1});
    BombNode* panel = panelOwning(full);
    panel->onRefreshBom(1005, 3);
    EXPECT_EQ(shownCount(panel, 1005), "3");
    EXPECT_EQ(panel->countOf(1005), 0) << "sixteen other items: nothing stored";
    // Item 2003 already has the fourth entry, so its count is replaced there even though the
    // inventory is full.
    panel->onRefreshBom(2003, 9);
    EXPECT_EQ(panel->countOf(2003), 9);
}

TEST_F(BombPanel, ARefreshTakesTheFirstFreeEntry) {
    BombNode* panel = panelOwning({{1013, 1}});
    // The first entry belongs to 1013, so the 4 goes to a free one. The second refresh must find
    // that entry again and turn 4 into 6, and 1013 must keep its 1.
    panel->onRefreshBom(1006, 4);
    EXPECT_EQ(panel->countOf(1006), 4);
    EXPECT_EQ(shownCount(panel, 1006), "4");
    panel->onRefreshBom(1006, 6);
    EXPECT_EQ(panel->countOf(1006), 6);
    EXPECT_EQ(panel->countOf(1013), 1);
}

}  // namespace
