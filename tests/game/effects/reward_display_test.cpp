// The reward layer's displays: coin rolls in one or two rows, the big win's wheel and title, the
// rising number, diamonds, cards and maps, items and the level-up panel; where each piece stands
// and when it moves, arrives and goes, by ticking the Director.
#include "EffectsFixture.h"

#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/effects/GoldFallen.h"
#include "game/scene/CoinWin.h"
#include "game/scene/RewardNodes.h"

#include <set>

using namespace kelp;
using effectstest::EffectsTest;

namespace {

// The fish in the world frame and on screen; the cannon it pays.
const SPoint kFish{600.0f, 300.0f};
// The flip of y gives 720 − 300 = 420, and 720 − 680 = 40 for the cannon. The results are written
// out rather than computed, so a wrong flip in the layer cannot hide in the test.
const engine::Vec2 kFishOnScreen(600, 420);
const SPoint kCannon{400.0f, 680.0f};
const engine::Vec2 kCannonOnScreen(400, 40);

class Rewards : public EffectsTest {
protected:
    // The display the layer made last.
    template <typename T>
    T* shown() const {
        // Null when the layer is empty or when its last child is of another type, so a test should
        // assert the result before using it.
        return layer->getChildrenCount() ? dynamic_cast<T*>(layer->getChildren().back()) : nullptr;
    }
    // Ticks `s` seconds and returns where each coin of the win stood when it was made, in order.
    std::vector<engine::Vec2> coinsMadeWithin(FishCoinNode* win, float s) {
        std::vector<engine::Vec2> made;
        std::set<engine::Node*> seen;
        // The look comes after every frame because coins move on and their starting places would
        // be lost by the end. A coin is known by its address, so the time asked for must end
        // before coins leave: a new coin at a freed address would be taken for an old one.
        for (int i = 0; i < static_cast<int>(s / effectstest::kFrame + 0.5f); ++i) {
            frames(1);
            for (engine::Node* coin : childrenAtZ(win, 2))
                if (seen.insert(coin).second) made.push_back(coin->getPosition());
        }
        return made;
    }
};

TEST_F(Rewards, SmallWinsRollOneOrTwoRowsFromRightToLeft) {
    struct Case {
        int count;
        std::vector<engine::Vec2> coins;  // in the order they are made
    };
    // Coins in a row stand 45 apart. In the last case the first row runs from 645 to 465 at y 440
    // and the second from 555 to 465 at y 400, so both end at the same x. They alternate until the
    // second row's three are out, then the first row finishes alone.
    const Case cases[] = {
        {0, {{555, 440}}},
        {4, {{555, 440}}},
        {9, {{600, 440}, {555, 440}}},
        // Two rows of 5 and 3, made side by side every 0.1 s.
        {49, {{645, 440}, {555, 400}, {600, 440}, {510, 400}, {555, 440}, {465, 400}, {510, 440}, {465, 440}}},
    };
    for (const Case& c : cases) {
        layer->onShowFishCoin(120, kFish, kCannon, c.count, false);
        FishCoinNode* win = shown<FishCoinNode>();
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(coinsMadeWithin(win, 0.6f), c.coins) << "count " << c.count;
        // Takes the win away in mid-roll, so that the next case finds its own display as the
        // layer's last child.
        layer->removeAllChildren();
    }
}

TEST_F(Rewards, AWinGoesWhenItsFirstRowHasArrivedEvenWithTheSecondStillOnItsWay) {
    layer->onShowFishCoin(120, kFish, kCannon, 49, false);
    // The reference keeps the win alive after the layer lets it go; without it the parent check at
    // the end would read a freed node.
    engine::RefPtr<FishCoinNode> win(shown<FishCoinNode>());
    seconds(0.5f);
    EXPECT_EQ(played("mygold"), 1) << "the roll's own sound after 0.5 s";
    seconds(1.35f);
    ASSERT_EQ(win->getParent(), layer);
    // The pending count covers the first row alone: it is 1 here although four coins are still
    // children of the win. That is why the win can go while second-row coins fly, and why those
    // coins add no arrival sound.
    EXPECT_EQ(win->pending(), 1) << "the first-made coin of the first row goes last";
    EXPECT_EQ(childrenAtZ(win.get(), 2).size(), 1u + 3u) << "with the whole second row still on its way";
    seconds(0.15f);
    EXPECT_EQ(win->getParent(), nullptr);
    EXPECT_EQ(played("mygold"), 1 + 5) << "one for each first-row coin";
}

TEST_F(Rewards, TheBigWinSpinsItsWheelForSixtyFramesThenRollsNineAndFive) {
    // A count of 50 is the lowest that gets the wheel; the 49 of the small wins still rolls plain
    // rows.
    layer->onShowFishCoin(5000, kFish, kCannon, 50, false);
    FishCoinNode* win = shown<FishCoinNode>();
    auto* number = win->getChildByTag<engine::CharMapLabel>(FishCoinNode::kBigNumber);
    engine::Node* wheel = win->getChildByTag(FishCoinNode::kWheel);
    engine::Node* title = win->getChildByTag(FishCoinNode::kTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(number->isVisible());
    EXPECT_EQ(number->getString(), "5000");
    EXPECT_EQ(number->getPosition(), engine::Vec2(600, 430));
    EXPECT_FLOAT_EQ(number->getRotation(), -20.0f);
    EXPECT_TRUE(wheel->isVisible());
    EXPECT_EQ(wheel->getPosition(), engine::Vec2(600, 430));
    EXPECT_EQ(wheel->getNumberOfRunningActions(), 1u) << "the turntable, for ever";
    EXPECT_EQ(title->getPosition(), kFishOnScreen);
    EXPECT_FALSE(win->getChildByTag(FishCoinNode::kSmallNumber)->isVisible());
    EXPECT_EQ(played("award_turn"), 1);

    frames(21);
    EXPECT_FLOAT_EQ(number->getRotation(), 20.0f) << "the number swings to +20° and turns back";
    // 21 + 38 = 59 frames, the last moment before the wheel's time is up. The next frame sets the
    // tick count back to 0 and starts the roll.
    frames(38);
    EXPECT_TRUE(childrenAtZ(win, 2).empty()) << "no coin while the wheel spins";
    EXPECT_EQ(win->ticks(), 59);
    frames(1);
    EXPECT_EQ(win->ticks(), 0) << "the 60th frame stops the swing";
    const float rotation = number->getRotation();
    std::set<engine::Node*> seen;
    int firstRow = 0, secondRow = 0;
    // Forty frames are 1 s, enough for nine coins at one every 0.1 s. Each coin is sorted into its
    // row when first seen, by the side of the fish's y of 420 it stands on; later its flight to
    // the cannon at y 40 would carry a first-row coin below that line.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        for (engine::Node* coin : childrenAtZ(win, 2))
            if (seen.insert(coin).second) ++(coin->getPositionY() > 420 ? firstRow : secondRow);
    }
    EXPECT_EQ(firstRow, 9);
    EXPECT_EQ(secondRow, 5);
    EXPECT_FLOAT_EQ(number->getRotation(), rotation);
    for (engine::Node* part : {static_cast<engine::Node*>(number), wheel, title}) EXPECT_FLOAT_EQ(part->getScale(), 0.0f);
}

TEST_F(Rewards, TheBigWinsTitleGoesByTheFishsMultipleAndTheScreenClearingFish) {
    struct Case {
        int count;
        bool screenClear;
        int picture;
    };
    // The pairs stand on both sides of each limit: 50 to 99 gives picture 0, 100 to 399 gives 1,
    // 400 to 999 gives 2, and 1000 drops back to 0. The screen-clearing fish gets picture 3
    // whatever its count, and even at 20, where the count alone would make a small win with no
    // title.
    const Case cases[] = {{50, false, 0},  {99, false, 0},  {100, false, 1}, {399, false, 1},
                          {400, false, 2}, {999, false, 2}, {1000, false, 0}, {20, true, 3}, {400, true, 3}};
    for (const Case& c : cases) {
        layer->onShowFishCoin(100, kFish, kCannon, c.count, c.screenClear);
        engine::Node* title = shown<FishCoinNode>()->getChildByTag(FishCoinNode::kTitle);
        ASSERT_NE(title, nullptr) << c.count;
        ASSERT_EQ(title->getChildrenCount(), 2u);
        EXPECT_TRUE(shows(title->getChildren()[0], "tp_t_bg.png"));
        EXPECT_TRUE(shows(title->getChildren()[1], "tp_t_" + std::to_string(c.picture) + ".png"))
            << "count " << c.count << (c.screenClear ? " screen clear" : "");
        layer->removeAllChildren();
    }
}

TEST_F(Rewards, ASmallWinsNumberPopsUpAndRisesFading) {
    layer->onShowFishCoin(30, kFish, kCannon, 10, false);
    auto* number = shown<FishCoinNode>()->getChildByTag<engine::CharMapLabel>(FishCoinNode::kSmallNumber);
    EXPECT_TRUE(number->isVisible());
    EXPECT_EQ(number->getString(), "30");
    EXPECT_EQ(number->getPosition(), engine::Vec2(600, 430));
    EXPECT_FLOAT_EQ(number->getScale(), 0.0f);
    seconds(0.225f);
    EXPECT_FLOAT_EQ(number->getScale(), 1.0f);
    // At 1.325 s the number has risen 40, from 430 to 470, and faded out entirely.
    seconds(1.1f);
    EXPECT_EQ(number->getPosition(), engine::Vec2(600, 470));
    EXPECT_EQ(number->getOpacity(), 0);
}

TEST_F(Rewards, NoCoinsOrNoDiamondsShowNothing) {
    // The counts 10 and 80 send each amount down both the small and the big path, so neither may
    // skip the check for nothing won.
    for (int64_t amount : {0, -3}) {
        layer->onShowFishCoin(amount, kFish, kCannon, 10, false);
        layer->onShowFishCoin(amount, kFish, kCannon, 80, false);
        layer->onShowDiamond(amount, kFish, kCannon, 0, false);
    }
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // A roll sounds only after 0.5 s, so silence means something only once that time has passed.
    seconds(1.0f);
    EXPECT_EQ(played("mygold") + played("award_turn"), 0);
}

TEST_F(Rewards, SevenDiamondsShowFiveThatWaitAndFlyToTheCannon) {
    layer->onShowDiamond(7, kFish, kCannon, 7, false);
    engine::RefPtr<FishDiamondNode> drop(shown<FishDiamondNode>());
    // Seven diamonds are cut to five. These are plain pointers, to be read only while the drop is
    // up, which is why the last look at a diamond comes at 1 s.
    const auto diamonds = childrenAtZ(drop.get(), 2);
    ASSERT_EQ(diamonds.size(), 5u);
    for (engine::Node* d : diamonds) {
        EXPECT_TRUE(shows(d, "user_diamond.png"));
        EXPECT_FLOAT_EQ(d->getScale(), 1.2f);
        // Each diamond is scattered by 0 to 99 right of and above the fish's point, so only the
        // range can be tested and not the exact place.
        EXPECT_GE(d->getPositionX(), 600);
        EXPECT_LE(d->getPositionX(), 699);
        EXPECT_GE(d->getPositionY(), 420);
        EXPECT_LE(d->getPositionY(), 519);
        ASSERT_EQ(d->getChildrenCount(), 1u);
        EXPECT_TRUE(shows(d->getChildren()[0], "user_light.png"));
        EXPECT_EQ(d->getChildren()[0]->getLocalZOrder(), -1);
    }
    const engine::Vec2 start = diamonds[0]->getPosition();
    seconds(1.0f);
    EXPECT_EQ(diamonds[0]->getPosition(), start) << "each waits 1 s";
    // 1.95 s is just before the wait and the flight end together at about 2 s. The five sounds
    // come on arrival, one for each diamond, so none has played yet.
    seconds(0.95f);
    EXPECT_EQ(drop->getParent(), layer);
    EXPECT_EQ(played("mygold"), 0);
    seconds(0.1f);
    EXPECT_EQ(drop->getParent(), nullptr);
    EXPECT_EQ(played("mygold"), 5);
}

TEST_F(Rewards, ACardOfTwoAndAHalfSwingsOverTheWheelThenFliesToTheCannon) {
    layer->onShowReward(FishRewardNode::kCard, kFish, kCannon, 2.5f);
    engine::RefPtr<FishRewardNode> reward(shown<FishRewardNode>());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getLocalZOrder(), FishRewardNode::kZOrder);
    EXPECT_TRUE(shows(reward->card(), "tp_card.png"));
    EXPECT_EQ(reward->card()->getPosition(), kFishOnScreen);
    EXPECT_FLOAT_EQ(reward->card()->getRotation(), -20.0f);
    // A card's title is a number label, whereas a map's is a picture; the cast fails if the kinds
    // are mixed up. Its position is relative to its parent and not to the screen.
    auto* value = dynamic_cast<engine::CharMapLabel*>(reward->title());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getString(), "2.5");
    EXPECT_EQ(value->getPosition(), engine::Vec2(0, -60));
    EXPECT_EQ(reward->wheel()->getNumberOfRunningActions(), 1u);

    frames(120);
    EXPECT_EQ(reward->ticks(), 120);
    // The swing is driven by the node's own ticks and not by an action, so the first running
    // action on the card is the sign that its flight has begun.
    EXPECT_EQ(reward->card()->getNumberOfRunningActions(), 0u) << "still swinging";
    frames(1);
    EXPECT_EQ(reward->card()->getNumberOfRunningActions(), 1u) << "the 121st frame sends it off";
    seconds(0.5f);
    EXPECT_FLOAT_EQ(reward->wheel()->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(reward->titleGroup()->getScale(), 0.0f);
    seconds(1.0f);
    EXPECT_EQ(reward->card()->getPosition(), kCannonOnScreen) << "at the cannon after 0.4 + 1 s";
    EXPECT_EQ(reward->getParent(), layer) << "while it still fades";
    // 1.95 s after the send-off. The card reaches the cannon at 1.4 s, so the node has to outlive
    // the arrival until the fade is over.
    seconds(0.45f);
    EXPECT_EQ(reward->getParent(), nullptr);
}

TEST_F(Rewards, AMapShowsItsTitlePictureAndAnUnknownKindShowsNoCard) {
    layer->onShowReward(FishRewardNode::kMap, kFish, kCannon, 0.0f);
    FishRewardNode* map = shown<FishRewardNode>();
    EXPECT_TRUE(shows(map->card(), "tp_map.png"));
    EXPECT_TRUE(shows(map->title(), "tp_t_5.png"));
    layer->removeAllChildren();

    // The wheel still runs its 121 frames for an unknown kind. With no card whose flight could end
    // the display, the shrinking of the wheel has to remove the node, or it would stay in the
    // layer.
    layer->onShowReward(-7, kFish, kCannon, 1.0f);
    engine::RefPtr<FishRewardNode> other(shown<FishRewardNode>());
    EXPECT_EQ(other->card(), nullptr);
    EXPECT_EQ(other->title(), nullptr);
    frames(121);
    seconds(0.55f);
    EXPECT_EQ(other->getParent(), nullptr) << "it goes once its wheel has shrunk";
}

TEST_F(Rewards, AnItemFliesItsPictureToTheCannonAndAnUnknownItemShowsNothing) {
    layer->onShowItem(1006, kFish, kCannon);
    engine::RefPtr<ItemNode> drop(shown<ItemNode>());
    const auto pictures = childrenAtZ(drop.get(), 2);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(shows(pictures[0], "bomb_2.png"));
    // The scatter is 100 wide again but starts 50 left of and below the fish, 600 − 50 = 550 and
    // 420 − 50 = 370, so the picture lies around the point, unlike the diamonds.
    EXPECT_GE(pictures[0]->getPositionX(), 550);
    EXPECT_LE(pictures[0]->getPositionX(), 649);
    EXPECT_GE(pictures[0]->getPositionY(), 370);
    EXPECT_LE(pictures[0]->getPositionY(), 469);
    seconds(1.95f);
    EXPECT_EQ(drop->getParent(), layer);
    seconds(0.1f);
    EXPECT_EQ(drop->getParent(), nullptr);
    EXPECT_EQ(played("mygold"), 1);
    EXPECT_STREQ(ItemNode::pictureOf(1001), "frozen_skill.png");

    // The first item has already left the layer, so a child count of 0 proves that the unknown one
    // added nothing.
    layer->onShowItem(1010, kFish, kCannon);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(Rewards, TheLevelUpPanelGrowsStaysThreeSecondsAndGoes) {
    layer->onShowLevelUp(7, 1200, 3);
    auto* panel = dynamic_cast<engine::Sprite*>(layer->getChildren().back());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(shows(panel, "tp_get_bg.png"));
    EXPECT_EQ(panel->getPosition(), engine::Vec2(640, 360));
    EXPECT_FLOAT_EQ(panel->getScale(), 0.0f);
    const engine::Size size = panel->getContentSize();
    std::vector<std::string> texts;
    for (engine::Node* child : panel->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"恭喜升到7级！", "1200", "3"}));
    // The index counts all the panel's children and not just its labels, so a child added before
    // the notice would shift it. Its place is the middle of the panel's own content size, which
    // the scale of 0 does not change.
    auto* notice = dynamic_cast<engine::Label*>(panel->getChildren()[1]);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
    EXPECT_EQ(notice->getColor(), engine::Color3B(245, 254, 0));
    EXPECT_EQ(played("level_up"), 1);
    int rains = 0;
    // The rain is a child of the scene and not of the reward layer, so it has to be looked for
    // there.
    for (engine::Node* child : scene->getChildren()) rains += dynamic_cast<GoldFallen*>(child) != nullptr;
    EXPECT_EQ(rains, 1) << "and the gold rain over the scene";
    EXPECT_EQ(played("gold_down"), 1);

    engine::RefPtr<engine::Node> kept(panel);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    // At 3.45 s the panel is still up, and 0.1 s later it is gone: growth and the stay of 3 s
    // together end at about 3.5 s.
    seconds(2.95f);
    EXPECT_EQ(panel->getParent(), layer);
    seconds(0.1f);
    EXPECT_EQ(panel->getParent(), nullptr);
}

}  // namespace
