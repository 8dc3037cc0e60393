// The backpack: the grid from the server's list and the standard items it lacks, the card of an
// owned item, the purchase of one the player has none of, and a gift to another player against
// kelp-server.
#include "tests/view/services/ServicePanelFixture.h"

#include "app/ConfigReader.h"
#include "engine/base/Log.h"
#include "engine/scene/CharMapLabel.h"
#include "view/ui/TextFormat.h"
#include "view/ui/backpack/ItemInfoNode.h"
#include "view/ui/backpack/ItemPurchase.h"
#include "view/ui/backpack/UIBackPack.h"

namespace viewtest {
namespace {

// Slot buttons are addressed by position, and slot n shows entry n of getItems(), so the tests can
// go from an item's place in the list to its button.
class BackpackTest : public ServicePanelFixture {
protected:
    UIBackPack* open() {
        UIBackPack* backpack = UIBackPack::create();
        backpack->setPosition(440, 360);
        scene->addChild(backpack, 100);
        // The list arrives from the server some frames after the window opens, and a non-empty
        // list is the sign that it has. A player must be logged on before this call. The check is
        // an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(tickUntil([&] { return !backpack->getItems().empty(); })) << "no item list";
        return backpack;
    }
    static CMD_KELP_GET_ITEM_INFO_RET list(std::initializer_list<std::pair<int, int>> entries) {
        CMD_KELP_GET_ITEM_INFO_RET items;
        // dwCount is the next free index during the loop and the number of entries after it: three
        // pairs land in 0, 1 and 2 and leave it at 3.
        for (const auto& [id, count] : entries) items.items[items.dwCount++] = {id, count, 0};
        return items;
    }
    // Looks only at the scene's direct children and returns null while no card is open, so it also
    // serves to prove that a tap opened none.
    ItemInfoNode* card() const {
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<ItemInfoNode*>(child)) return found;
        return nullptr;
    }
    static std::vector<int> ids(const UIBackPack* backpack) {
        std::vector<int> out;
        for (const tagKelpItemInfo& item : backpack->getItems()) out.push_back(item.nItemID);
        return out;
    }
};

TEST_F(BackpackTest, TheGridAddsTheStandardItemsAndLeavesUnknownOnesEmpty) {
    registerPlayer("keeper");
    UIBackPack* backpack = open();
    // Capturing starts after the server's own list has been handled, so the single line counted
    // below belongs to the list made here.
    engine::ScopedLogCapture log;
    CMD_KELP_GET_ITEM_INFO_RET three = list({{1000, 4}, {1002, 9}, {2000, 1}});
    backpack->onBackPackRes(&three);
    // The three listed items keep their order in front. The standard items missing from the list
    // follow, which gives 3 + 6 = 9 entries; 1000 and 1002 are not added twice.
    EXPECT_EQ(ids(backpack), (std::vector<int>{1000, 1002, 2000, 1001, 1003, 1013, 1004, 1005, 1006}));
    EXPECT_EQ(log.count("none item id: 2000"), 1);
    // The unknown 2000 still takes up slot 2, so the buttons after it stay in step with the list.
    engine::Button* unknown = backpack->getSlotButton(2);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getUserObject(), nullptr) << "its slot stays empty";
    EXPECT_FALSE(unknown->isEnabled());
    engine::Button* lock = backpack->getSlotButton(0);
    EXPECT_EQ(lock->getTag(), 1000);
    EXPECT_EQ(lock->getChildByTag<engine::CharMapLabel>(UIBackPack::kCountLabelTag)->getString(), "4");
    // Slot 3 holds 1001, the first item the backpack added by itself, so its count is 0.
    EXPECT_EQ(backpack->getSlotButton(3)->getChildByTag<engine::CharMapLabel>(UIBackPack::kCountLabelTag)->getString(), "0");

    // None of an item: its purchase, not its card.
    tap(backpack->getSlotButton(3));
    engine::Node* purchase = scene->getChildByTag(kItemPurchaseTag);
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->getLocalZOrder(), kItemPurchaseZOrder);
    EXPECT_EQ(card(), nullptr);
    // Removed so that the next tap meets the grid with no purchase panel left on the scene.
    purchase->removeFromParent();
    tap(lock);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->getItemId(), 1000);
    EXPECT_EQ(card()->getCount(), 4);
    EXPECT_EQ(card()->getTitle(), text("lock_skill_title"));
}

TEST_F(BackpackTest, AGiftOfFiftyFromTheCardReachesTheOtherPlayer) {
    registerPlayer("taker");
    // Copied now because user() refers to one global record, which the next registration fills
    // with the giver's data.
    const uint32_t takerGameId = user().dwGameID;
    registerPlayer("giver");
    onServer([&](kelp::server::plaza::PlazaService& plaza) {
        // The stock is added before the backpack opens, so the first list already contains it.
        ASSERT_TRUE(plaza.services().items().change(user().dwUserID, 1002, 120, "test", kNoon));
    });
    UIBackPack* backpack = open();
    ASSERT_EQ(backpack->getItems()[0].nItemID, 1000);
    tap(backpack->getSlotButton(2));  // the server lists 1000, 1001, 1002 (120), 1003
    ItemInfoNode* giving = card();
    ASSERT_NE(giving, nullptr);
    ASSERT_EQ(giving->getItemId(), 1002);

    // The amount starts at 0, so 49 taps stop one short of the smallest gift accepted here, 50.
    for (int i = 0; i < 49; ++i) tap(giving->getButton("backpack_plus.png"));
    EXPECT_EQ(giving->getGiveCountField()->getText(), "49");
    giving->getTargetField()->setText(std::to_string(takerGameId));
    tap(giving->getButton("backpack_give.png"));
    EXPECT_EQ(lastToast(), text("give_check_notice")) << "49 is too few";
    seconds(1.5f);
    tap(giving->getButton("backpack_plus.png"));
    tap(giving->getButton("backpack_give.png"));
    tap(giving->getButton("backpack_give.png"));  // before the answer: not a second gift
    ASSERT_TRUE(tickUntil([&] { return lastToast() == text("give_success"); }));
    // 120 - 50 = 70. Had the second tap sent another gift, 20 would be left.
    EXPECT_EQ(giving->getCountLabel()->getString(), "70");
    // The emptiness test must stay first, since it keeps the index from being used on a list that
    // has no entries yet.
    ASSERT_TRUE(tickUntil([&] { return !backpack->getItems().empty() && backpack->getItems()[2].nCount == 70; }))
        << "the backpack asks for its list again";

    // The minus and plus buttons stay within 0 and the count owned.
    seconds(1.5f);
    // With 2 owned, the minus button stops at 0 and the third plus tap has no effect.
    giving->setItemInfo(1002, 2);
    tap(giving->getButton("backpack_minus.png"));
    EXPECT_EQ(giving->getGiveCount(), 0);
    for (int i = 0; i < 3; ++i) tap(giving->getButton("backpack_plus.png"));
    EXPECT_EQ(giving->getGiveCount(), 2);

    onServer([&](kelp::server::plaza::PlazaService& plaza) {
        // Items are kept by user id while only the game id was saved, hence the lookup. Exactly 50
        // shows that the gift arrived once.
        EXPECT_EQ(plaza.services().items().count(plaza.accounts().findByGameId(takerGameId)->userId, 1002), 50);
    });
}

TEST_F(BackpackTest, ResultsAndPurchasesAreTold) {
    registerPlayer("shopper");
    UIBackPack* backpack = open();
    // The reference keeps the card alive after its purchase button takes it off the scene; the
    // parent check at the end reads it then.
    engine::RefPtr<ItemInfoNode> card(ItemInfoNode::create());
    scene->addChild(card.get(), kItemPurchaseZOrder);
    card->setItemInfo(1001, 80);
    for (int code : {1, 9}) {
        CMD_KELP_GIVE_ITEM_RET result{code, 0, 80};
        card->onGiveRes(&result);
        EXPECT_EQ(lastToast(), text(("give_error_" + std::to_string(code)).c_str()));
        seconds(1.5f);
    }
    CMD_KELP_GIVE_ITEM_RET unknown{10, 0, 80};
    card->onGiveRes(&unknown);
    // This holds only because the wait in the loop above let the earlier toast disappear.
    EXPECT_TRUE(toasts().empty()) << "a result of 10 shows nothing";

    struct Case {
        unsigned long kind;
        std::string toast;
    };
    // Kind 0 puts the third number of the post, 5, into its text. Kind 3 expects an empty string,
    // which is what lastToast() returns when no toast is up.
    const Case purchases[] = {{0, formatKey("buy_suc_notice", {"5"})}, {1, text("skill_error_4")}, {2, text("give_error_4")}, {3, ""}};
    for (const Case& c : purchases) {
        engine::NotificationCenter::getInstance()->postNotification(kRefreshSkillNotify, MTData::create(c.kind, 0, 5));
        EXPECT_EQ(lastToast(), c.toast) << c.kind;
        seconds(1.5f);
    }
    EXPECT_EQ(backpack->getParent(), scene) << "the backpack heard them";

    // The level gift describes what the next level awards.
    ConfigReader::getInstance()->LoadAllConfig();
    // The gift is paid at the next level, so the row read is the current level plus one. The
    // configuration has to be loaded before this.
    const UserLevelRow& next = ConfigReader::getInstance()->m_userLevelMap[static_cast<int>(user().dwUserLevel) + 1];
    card->setItemInfo(1014, 1);
    EXPECT_EQ(card->getDescription(), formatKey("level_bag_notice", {num(next.GetGainGold()), num(next.GetGainDiamond()),
                                                                    num(user().dwUserLevel + 1)}));
    tap(card->getButton("purchase.png"));
    // Buying from the card replaces it: the card leaves the scene and the purchase panel appears.
    EXPECT_EQ(card->getParent(), nullptr);
    EXPECT_NE(scene->getChildByTag(kItemPurchaseTag), nullptr);
}

}  // namespace
}  // namespace viewtest
