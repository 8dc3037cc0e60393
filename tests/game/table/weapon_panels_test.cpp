// The weapon upgrade panels at a real table: the five cards around the next level, the progress
// panel's ring and gold reward, the unlock request both send, the unlock answer, and the weapon
// shop's cards, purchase and answer.
#include "TableFixture.h"

#include "app/CGlobalUserInfo.h"
#include "app/FrontEnd.h"
#include "app/GameData.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/scene/GameShop.h"
#include "game/scene/TableText.h"
#include "game/scene/WeaponPanels.h"

#include <array>
#include <string>
#include <vector>

using namespace kelp;
using tabletest::Bytes;

namespace {

// Fixture for the panel tests: a table with the player on chair 0, a cannon table of five levels,
// and a user whose highest multiple is 20 with 300 diamonds. With these defaults the next level is
// 50, which costs 400 diamonds and pays 5000 gold, so the unlock starts out 100 diamonds short.
class WeaponPanels : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        setToastHandler([this](const std::string& text) { toasts.push_back(text); });
        sitAt(0);
        // Fields are multiple, diamonds, gold. The 200 row stands first, so the ascending order
        // 10, 20, 50, 100, 200 that the tests count on does not come from this list.
        const CannonItem table[] = {{200, 1600, 20000}, {10, 100, 1000}, {20, 200, 2000}, {50, 400, 5000},
                                    {100, 800, 10000}};
        GameData::getInstance()->setWeaponUpgradeVector(table, 5);
        GameData::getInstance()->sortWeaponUpgradeVector();
        player(20, 300);
    }
    void TearDown() override {
        // The handler's lambda holds this fixture, so it has to be gone before the fixture is.
        // GameData goes last, after the table's own teardown, so the cannon table of one test
        // cannot reach the next.
        setToastHandler(nullptr);
        TableTest::TearDown();
        GameData::destroyInstance();
    }
    // Writes straight into the global user data and tells no panel. A progress panel already on
    // screen keeps its old texts until updateProgressNode runs.
    static void player(uint32_t highest, int64_t diamonds) {
        tagGlobalUserData* user = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
        user->dwMaxCannonMultiple = highest;
        user->lUserDiamond = diamonds;
    }
    // The upgrade panel as the scene opens it.
    WeaponUpgradeNode* openUpgrade() {
        engine::NotificationCenter::getInstance()->postNotification("ON_SHOW_WEAPON_NODE");
        return scene()->getChildByTag<WeaponUpgradeNode>(GameScene::kWeaponUpgradeTag);
    }
    // Puts the progress panel into the scene directly with its own position, z-order and tag. It
    // reads the user data as it is built, so call player() first when other values are wanted.
    WeaponUpgradeProgressNode* addProgress() {
        auto* progress = WeaponUpgradeProgressNode::create();
        progress->setPosition(WeaponUpgradeProgressNode::kX, WeaponUpgradeProgressNode::kY);
        scene()->addChild(progress, WeaponUpgradeProgressNode::kZOrder, WeaponUpgradeProgressNode::kTag);
        return progress;
    }
    // A finger down and up on the middle of a node.
    static void tap(engine::Node* node) {
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on
        // after a null node, with the failure recorded.
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace({s.width / 2, s.height / 2});
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        // World y counts upwards and touch y downwards on a 720 high screen, so a node at world y
        // 200 is touched at 520.
        events->handleTouchBegan(0, {p.x, 720 - p.y});
        events->handleTouchEnded(0, {p.x, 720 - p.y});
    }
    // The texts of a node's labels, in child order.
    static std::vector<std::string> texts(engine::Node* node) {
        // Looks at direct children and skips those that are no label. The tests lean on the order:
        // front() of a card is its multiple, back() is its price or state.
        std::vector<std::string> out;
        for (engine::Node* child : node->getChildren()) {
            if (auto* map = dynamic_cast<engine::CharMapLabel*>(child)) out.push_back(map->getString());
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label->getString());
        }
        return out;
    }
    static engine::SpriteFrame* frame(const char* name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // Counts the requests sent so far in the test, so a later check includes earlier taps.
    size_t unlockRequests() const { return sent(SUB_C_UNLOCK_CANNON).size(); }

    std::vector<std::string> toasts;
};

// The next level is the first one above the player's highest multiple, and it always takes
// position 2. For 20 that is 50 at table index 2, so positions 0 to 4 show indices 0 to 4. For 5
// it is 10 at index 0, so positions 0 and 1 would fall before the table and stay empty.
TEST_F(WeaponPanels, TheUpgradePanelShowsTheTwoLevelsBelowTheNextTheNextAndTheTwoAbove) {
    struct Case {
        uint32_t highest;
        std::array<uint32_t, 5> shown;  // 0: no card
    } cases[] = {
        {20, {10, 20, 50, 100, 200}},
        {5, {0, 0, 10, 20, 50}},
        {10, {0, 10, 20, 50, 100}},
        {200, {50, 100, 200, 0, 0}},  // at the top the last level stands in the middle
    };
    for (const Case& c : cases) {
        player(c.highest, 300);
        // Needs the hide at the end of the loop: a show while a panel is open keeps that panel,
        // and the next case would then check the cards of the previous one.
        WeaponUpgradeNode* panel = openUpgrade();
        ASSERT_NE(panel, nullptr);
        for (int position = 0; position < WeaponUpgradeNode::kCards; ++position) {
            engine::Button* card = panel->cardAt(position);
            const std::string at = std::to_string(c.highest) + ", position " + std::to_string(position);
            if (c.shown[position] == 0) {
                EXPECT_EQ(card, nullptr) << at;
                continue;
            }
            ASSERT_NE(card, nullptr) << at;
            EXPECT_EQ(texts(card).front(), std::to_string(c.shown[position])) << at;
            // Neighbouring cards are there to look at; the middle one alone takes taps.
            EXPECT_EQ(card->isEnabled(), position == 2) << at;
            EXPECT_EQ(card->getNormalPicture()->getSpriteFrame(), frame(position < 2 ? "unlock_card1.png" : "unlock_card2.png"))
                << at;
            EXPECT_EQ(texts(card).size(), position < 2 ? 1u : 3u) << at << ": the gold and diamonds from the unlock card up";
        }
        EXPECT_EQ(panel->getChildByTag(WeaponUpgradeNode::kBackgroundTag)->getChildByTag(WeaponUpgradeNode::kUnlockTag),
                  panel->cardAt(2));
        engine::NotificationCenter::getInstance()->postNotification("ON_HIDE_WEAPON_NODE");
        EXPECT_EQ(scene()->getChildByTag(GameScene::kWeaponUpgradeTag), nullptr);
    }

    player(20, 300);
    WeaponUpgradeNode* panel = openUpgrade();
    // The labels come as multiple, gold, diamonds, while the table row {50, 400, 5000} has the
    // diamonds before the gold.
    EXPECT_EQ(texts(panel->cardAt(2)), (std::vector<std::string>{"50", "5000", "400"}));
    const engine::Size size = panel->backgroundSize();
    // The last card stands five steps along, each step a fifth of the background's width less 18,
    // then 22 back. A background 1000 wide would put it at 5 * 182 - 22 = 888.
    EXPECT_FLOAT_EQ(panel->cardAt(4)->getPosition().x, 5 * (size.width / 5 - 18) - 22);
    EXPECT_FLOAT_EQ(panel->cardAt(4)->getPosition().y, size.height / 2);
    engine::NotificationCenter::getInstance()->postNotification("ON_SHOW_WEAPON_NODE");
    EXPECT_EQ(scene()->getChildByTag(GameScene::kWeaponUpgradeTag), panel) << "one panel at a time";

    // With an empty cannon table the panel still opens, but has no cards, and a tap on its
    // background sends nothing.
    GameData::getInstance()->setWeaponUpgradeVector(nullptr, 0);
    engine::NotificationCenter::getInstance()->postNotification("ON_HIDE_WEAPON_NODE");
    panel = openUpgrade();
    for (int position = 0; position < WeaponUpgradeNode::kCards; ++position) EXPECT_EQ(panel->cardAt(position), nullptr);
    tap(panel->getChildByTag(WeaponUpgradeNode::kBackgroundTag));
    EXPECT_EQ(unlockRequests(), 0u);
}

TEST_F(WeaponPanels, TheUnlockCardAsksForTheUnlockWithTheDiamondsElseOpensTheRechargeAboveThePanel) {
    std::vector<int> recharges;
    // Stands in for the recharge page with a bare node and notes the type asked for. The lambda
    // refers to the local vector, so the factory is reset before the test ends.
    setGameRechargeFactory([&](int type) {
        recharges.push_back(type);
        return engine::Node::create();
    });
    // One diamond short of the 400 that level 50 costs.
    player(20, 399);
    WeaponUpgradeNode* panel = openUpgrade();
    tap(panel->cardAt(2));
    setGameRechargeFactory(nullptr);
    EXPECT_EQ(unlockRequests(), 0u);
    EXPECT_EQ(recharges, std::vector<int>{WeaponUpgradeNode::kRechargeType});
    // Both nodes have the same z-order, so the later child is drawn on top; the recharge page must
    // therefore be the last child.
    engine::Node* recharge = scene()->getChildren().back();
    EXPECT_NE(recharge, panel) << "drawn over the panel";
    EXPECT_EQ(recharge->getLocalZOrder(), panel->getLocalZOrder());
    recharge->removeFromParent();

    // Exactly the price is enough. The panel was not reopened, so the tap has to read the diamonds
    // at that moment and not those from when the panel was built.
    player(20, 400);
    tap(panel->cardAt(1));  // an unlocked card does nothing
    EXPECT_EQ(unlockRequests(), 0u);
    tap(panel->cardAt(2));
    EXPECT_EQ(sent(SUB_C_UNLOCK_CANNON), (std::vector<Bytes>{{0, 0}})) << "the local chair";

    // Sending the request leaves the panel open; here its close button takes it away.
    tap(panel->getChildByTag(WeaponUpgradeNode::kBackgroundTag)->getChildByTag(WeaponUpgradeNode::kCloseTag));
    EXPECT_EQ(scene()->getChildByTag(GameScene::kWeaponUpgradeTag), nullptr);
}

// Walks one panel through its states: short of diamonds, ready, tapped, and short again.
// updateProgressNode is what moves it between them after the user data has changed.
TEST_F(WeaponPanels, TheProgressPanelCountsTheDiamondsOfTheNextLevelThenOffersItsGold) {
    WeaponUpgradeProgressNode* progress = addProgress();
    EXPECT_EQ(progress->multipleLabel()->getString(), "50");
    EXPECT_EQ(progress->ratioLabel()->getString(), " 300 / 400 ");
    // 300 of 400 diamonds fill three quarters of the ring.
    EXPECT_FLOAT_EQ(progress->progress()->getPercentage(), 75.0f);
    EXPECT_TRUE(progress->progress()->isReverseDirection());
    EXPECT_EQ(progress->progress()->getPosition(), progress->emptyBar()->getPosition());
    for (engine::Node* shown : {static_cast<engine::Node*>(progress->diamondIcon()), static_cast<engine::Node*>(progress->emptyBar()),
                                static_cast<engine::Node*>(progress->progress())})
        EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(progress->rewardSign()->isVisible());
    EXPECT_FALSE(progress->goldIcon()->isVisible());
    EXPECT_FALSE(progress->isReady());

    tap(progress->background());
    EXPECT_EQ(unlockRequests(), 0u);
    EXPECT_NE(scene()->getChildByTag<WeaponUpgradeNode>(GameScene::kWeaponUpgradeTag), nullptr)
        << "without the diamonds a tap opens the upgrade panel";
    // Closed here so that the later check for no upgrade panel speaks about the second tap and not
    // this one.
    engine::NotificationCenter::getInstance()->postNotification("ON_HIDE_WEAPON_NODE");

    player(20, 400);
    progress->updateProgressNode();
    EXPECT_TRUE(progress->isReady());
    // Once ready, the label that showed the diamond ratio shows the gold reward of the next level.
    EXPECT_EQ(progress->ratioLabel()->getString(), "5000");
    EXPECT_TRUE(progress->rewardSign()->isVisible());
    EXPECT_TRUE(progress->goldIcon()->isVisible());
    EXPECT_FALSE(progress->progress()->isVisible());
    EXPECT_FALSE(progress->diamondIcon()->isVisible());
    EXPECT_FALSE(progress->emptyBar()->isVisible());
    // A second refresh in the ready state must not stack another blink on the highlight.
    progress->updateProgressNode();
    EXPECT_EQ(progress->highlight()->getNumberOfRunningActions(), 1u) << "one blink however often it refreshes";
    bool blinked = false;
    // 80 frames of 0.025 s make two seconds, in which the highlight has to be hidden in at least
    // one frame.
    for (int frame = 0; frame < 80; ++frame) {
        tick(0.025f);
        blinked = blinked || !progress->highlight()->isVisible();
    }
    EXPECT_TRUE(blinked);

    // A ready panel sends the unlock request itself, with no detour through the upgrade panel, and
    // hides.
    tap(progress->background());
    EXPECT_EQ(sent(SUB_C_UNLOCK_CANNON), (std::vector<Bytes>{{0, 0}}));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(scene()->getChildByTag(GameScene::kWeaponUpgradeTag), nullptr);

    player(20, 10);
    progress->updateProgressNode();
    EXPECT_EQ(progress->highlight()->getNumberOfRunningActions(), 0u);
    // A blink can be stopped while the highlight is hidden, so leaving the ready state must also
    // show it again.
    EXPECT_TRUE(progress->highlight()->isVisible());
    EXPECT_EQ(progress->ratioLabel()->getString(), " 10 / 400 ");
}

TEST_F(WeaponPanels, ARefreshChangesNothingAtTheTopMultipleOrWithoutACannonTable) {
    WeaponUpgradeProgressNode* progress = addProgress();
    // The refresh gives up at this multiple before it reads the diamonds: the label keeps 300
    // although the user now has 5000.
    player(20000, 5000);
    progress->updateProgressNode();
    EXPECT_EQ(progress->ratioLabel()->getString(), " 300 / 400 ");
    EXPECT_FALSE(progress->isReady());

    player(20, 5000);
    GameData::getInstance()->setWeaponUpgradeVector(nullptr, 0);
    progress->updateProgressNode();
    EXPECT_EQ(progress->multipleLabel()->getString(), "50");
    EXPECT_FALSE(progress->isReady());

    // The highest multiple equals the last row, so no level lies above it and 20 itself is shown
    // as the next.
    const CannonItem top[] = {{10, 1, 100}, {20, 2, 200}};
    GameData::getInstance()->setWeaponUpgradeVector(top, 2);
    player(20, 5000);
    progress->updateProgressNode();
    EXPECT_EQ(progress->multipleLabel()->getString(), "20") << "above the table the last level is the next";
}

// The first field of the answer picks the outcome: 0 stores the new values and closes the panel, 1
// shows an error and leaves it open, 2 opens it.
TEST_F(WeaponPanels, TheUnlockAnswerStoresTheNewMultipleAndDiamondsAndClosesThePanel) {
    openUpgrade();
    ASSERT_TRUE(deliver(CMD_S_CANNON_UNLOCK{1, 0, 0, 0}));
    EXPECT_EQ(toasts, std::vector<std::string>{TableText("weapon_unlock_error")});
    EXPECT_NE(scene()->getChildByTag(GameScene::kWeaponUpgradeTag), nullptr);

    // Fields after the result are multiple, gold and diamonds. The 23 is stored as the new balance
    // as it stands; nothing is subtracted from the 300 the player had.
    ASSERT_TRUE(deliver(CMD_S_CANNON_UNLOCK{0, 50, 5000, 23}));
    EXPECT_EQ(toasts.back(), TableText("weapon_unlock_content", {50, 5000}));
    EXPECT_EQ(weapons::highestMultiple(), 50);
    EXPECT_EQ(weapons::diamonds(), 23);
    EXPECT_EQ(scene()->getChildByTag(GameScene::kWeaponUpgradeTag), nullptr);
    EXPECT_EQ(addProgress()->multipleLabel()->getString(), "100") << "the next level is the one above";

    ASSERT_TRUE(deliver(CMD_S_CANNON_UNLOCK{2, 0, 0, 0}));
    EXPECT_NE(scene()->getChildByTag(GameScene::kWeaponUpgradeTag), nullptr) << "2 opens the panel";
    EXPECT_FALSE(deliver(SUB_S_CANNON_UNLOCK, Bytes(17, 0))) << "more than 16 bytes";
}

// Covers the three kinds of card: in use, owned, and for sale. An owned cannon is requested at
// once, while a purchase needs enough diamonds and then a yes in the dialog.
TEST_F(WeaponPanels, TheShopListsTheCannonsBuysAfterTheConfirmationAndPutsOwnedOnesInUse) {
    game()->weaponInfoReq();
    CMD_S_USER_WEAPON_INFO list;
    list.dwCount = 3;
    list.dwCurrentWeapon = 0;
    // Fields are id, price and owned. Cannon 0 is owned and in use, 3 is for sale at 120, and 5 is
    // owned, so its price of 50 is not shown.
    list.weapons[0] = {0, 0, 1};
    list.weapons[1] = {3, 120, 0};
    list.weapons[2] = {5, 50, 1};
    ASSERT_TRUE(deliver(list));
    auto* shop = scene()->getChildByName<BuyWeaponUI>(BuyWeaponUI::kName);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 3000);
    ASSERT_EQ(shop->offers().size(), 3u);
    EXPECT_EQ(texts(shop->cardOf(0)).back(), TableText("weapon_in_use"));
    EXPECT_EQ(texts(shop->cardOf(3)).back(), "120");
    EXPECT_EQ(texts(shop->cardOf(5)).back(), TableText("weapon_use"));

    tap(shop->cardOf(0));  // in use already
    // One diamond short of the price of 120, so the tap ends in a toast with no request sent.
    player(20, 119);
    tap(shop->cardOf(3));
    EXPECT_TRUE(sent(SUB_C_BUY_WEAPON).empty());
    EXPECT_EQ(toasts, std::vector<std::string>{TableText("diamond_buy_error")});

    tap(shop->cardOf(5));
    ASSERT_EQ(sentRecords<CMD_C_BUY_WEAPON>().size(), 1u) << "an owned cannon is put in use at once";
    EXPECT_EQ(sentRecords<CMD_C_BUY_WEAPON>()[0].dwWeaponID, 5u);
    tap(shop->cardOf(3));
    EXPECT_EQ(sent(SUB_C_BUY_WEAPON).size(), 1u) << "one request at a time";
    // The answer also ends the wait for the pending request; without it the purchase below could
    // not be sent.
    ASSERT_TRUE(deliver(CMD_S_BUY_WEAPON_RESULT{kWeaponPutInUse, 5}));
    EXPECT_EQ(shop->currentWeapon(), 5);
    EXPECT_EQ(texts(shop->cardOf(5)).back(), TableText("weapon_in_use"));

    player(20, 120);
    tap(shop->cardOf(3));
    EXPECT_EQ(sent(SUB_C_BUY_WEAPON).size(), 1u) << "diamonds wait for the player's yes";
    engine::Node* dialog = scene()->getChildByName(BuyWeaponUI::kConfirmName);
    ASSERT_NE(dialog, nullptr);
    engine::Button* yes = nullptr;
    // Takes the first button among the dialog's children as the yes, so the test depends on the
    // order in which the dialog adds its buttons.
    for (engine::Node* child : dialog->getChildren())
        if (auto* button = dynamic_cast<engine::Button*>(child); button && !yes) yes = button;
    tap(yes);
    ASSERT_EQ(sentRecords<CMD_C_BUY_WEAPON>().size(), 2u);
    EXPECT_EQ(sentRecords<CMD_C_BUY_WEAPON>()[1].dwWeaponID, 3u);
    ASSERT_TRUE(deliver(CMD_S_BUY_WEAPON_RESULT{kWeaponBought, 3}));
    EXPECT_EQ(toasts.back(), TableText("weapon_buy_suc"));
    // Cannon 3 is the second row of the list, hence index 1. A bought cannon becomes the one in
    // use without a further request.
    EXPECT_TRUE(shop->offers()[1].owned);
    EXPECT_EQ(shop->currentWeapon(), 3);

    ASSERT_TRUE(deliver(CMD_S_BUY_WEAPON_RESULT{kWeaponRefused, 9}));
    EXPECT_EQ(toasts.back(), TableText("weapon_not_on_sale"));
    tap(shop->getChildren().front()->getChildByTag(BuyWeaponUI::kCloseTag));
    EXPECT_EQ(scene()->getChildByName(BuyWeaponUI::kName), nullptr);
    EXPECT_TRUE(deliver(CMD_S_BUY_WEAPON_RESULT{kWeaponBought, 3})) << "without a shop: accepted, nothing changes";
}

}  // namespace
