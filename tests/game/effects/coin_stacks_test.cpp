// The coin stacks beside a panel: merging the queue, a pile's coins one by one and its number,
// piles growing downwards on an upper seat, a bar's slide and fade, and five bars at most.
#include "EffectsFixture.h"

#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "game/scene/CoinStacks.h"

using namespace kelp;
using effectstest::EffectsTest;

namespace {

class CoinStacks : public EffectsTest {
protected:
    // The node must hang in the running scene, because its updates come from the Director's ticks.
    // It starts with an empty queue, so one test can make several without their stacks mixing.
    CoinsNodeEx* stacks(bool upper) {
        CoinsNodeEx* node = CoinsNodeEx::create(upper);
        scene->addChild(node);
        return node;
    }
    static int coinsShown(const CoinsNode* bar) {
        int n = 0;
        for (int i = 0; i < CoinsNode::kCoins; ++i) n += bar->coinAt(i)->isVisible();
        return n;
    }
};

TEST_F(CoinStacks, MergingAddsTheCoinsAndWeighsTheCountsByTheRunningTotal) {
    struct Case {
        std::vector<fish_coin_t> queued;
        fish_coin_t merged;
    };
    // The 22 comes from weighing each count by the coins summed so far: (10 × 100 + 20 × 400) /
    // 400 = 22.5, cut to 22. Weighing by each stack's own coins would give 17.
    const Case cases[] = {
        {{{100, 10}, {300, 20}}, {400, 22}},
        {{{50, 7}}, {50, 7}},
        // Stacks of no coins have nothing to weigh with: one stack of no coins.
        {{{0, 10}, {0, 20}}, {0, 0}},
    };
    // No frame runs in this test, so no update can take the merged stack off the queue before it
    // is read.
    for (const Case& c : cases) {
        CoinsNodeEx* node = stacks(false);
        for (const fish_coin_t& s : c.queued) node->onInsertScore(s);
        node->onMergeCoins();
        ASSERT_EQ(node->queue().size(), 1u);
        EXPECT_EQ(node->queue().front().coins, c.merged.coins);
        EXPECT_EQ(node->queue().front().count, c.merged.count);
    }
    CoinsNodeEx* empty = stacks(false);
    empty->onMergeCoins();
    EXPECT_TRUE(empty->queue().empty());
}

TEST_F(CoinStacks, APileOfSeventyFiveShowsSixtyCoinsAndThenItsNumberOnTop) {
    CoinsNodeEx* node = stacks(false);
    node->onInsertScore({1234, 75});
    seconds(0.5f);
    CoinsNode* bar = node->bar(0);
    ASSERT_TRUE(bar->isVisible()) << "the first bar update puts it up";
    EXPECT_EQ(bar->getPosition(), engine::Vec2(-20, 0));
    EXPECT_EQ(bar->age, 0);
    EXPECT_TRUE(node->queue().empty());
    EXPECT_EQ(coinsShown(bar), 0);
    EXPECT_EQ(bar->label()->getString(), "1234");
    // The number stands at 6 × (coins + 1) above the foot, with the count already cut from 75 to
    // 60: 6 × 61 = 366, two steps of 6 above coin 59 at 354.
    EXPECT_EQ(bar->label()->getPosition(), engine::Vec2(0, 6 * 61));
    seconds(0.5f);
    EXPECT_GT(coinsShown(bar), 5);
    EXPECT_LT(coinsShown(bar), 15) << "one coin every 0.02 s after 0.3 s";
    // The bar came up at 0.5 s, so it is now 1.45 s old and (1.45 − 0.3) / 0.02 gives about 57
    // coins. The sixtieth is due at 0.3 + 60 × 0.02 = 1.5 s, which the next 0.1 s passes.
    seconds(0.95f);
    EXPECT_LT(coinsShown(bar), 60);
    EXPECT_FALSE(bar->label()->isVisible());
    seconds(0.1f);
    EXPECT_EQ(coinsShown(bar), 60);
    EXPECT_TRUE(bar->label()->isVisible()) << "with the last coin";
    EXPECT_EQ(bar->coinAt(59)->getPosition(), engine::Vec2(0, 6 * 59));
}

TEST_F(CoinStacks, AStackOfNoCountShowsOneCoinAndUpperPilesGrowDownwards) {
    CoinsNodeEx* lower = stacks(false);
    CoinsNodeEx* upper = stacks(true);
    lower->onInsertScore({40, 0});
    upper->onInsertScore({90, 10});
    seconds(1.5f);
    EXPECT_EQ(coinsShown(lower->bar(0)), 1);
    EXPECT_EQ(lower->bar(0)->label()->getPosition(), engine::Vec2(0, 12));
    CoinsNode* bar = upper->bar(0);
    EXPECT_EQ(coinsShown(bar), 10);
    // Downwards the tenth coin is at −6 × 9 = −54 and the number one step further at −60, without
    // the extra step that a lower pile leaves below its number.
    EXPECT_EQ(bar->coinAt(9)->getPosition(), engine::Vec2(0, -54));
    EXPECT_EQ(bar->label()->getPosition(), engine::Vec2(0, -60)) << "the number below the pile";
}

TEST_F(CoinStacks, ABarSlidesRightInFourStepsAndFadesAwayTwoAndAHalfSecondsAfterItAppeared) {
    CoinsNodeEx* node = stacks(false);
    node->onInsertScore({10, 5});
    seconds(0.5f);
    CoinsNode* bar = node->bar(0);
    EXPECT_FLOAT_EQ(bar->getPositionX(), -20);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(bar->getPositionX(), -20) << "it moves from the next update on";
    // Four steps of 25 lead from −20 to 80, one for each update at 1.5, 2, 2.5 and 3 s. The last
    // step falls at the same time as the start of the fade.
    const float xs[] = {5, 30, 55, 80};
    for (float x : xs) {
        seconds(0.5f);
        EXPECT_FLOAT_EQ(bar->getPositionX(), x);
    }
    seconds(0.25f);
    EXPECT_LT(bar->getOpacity(), 200) << "fading 2.5 s after it appeared";
    EXPECT_FLOAT_EQ(bar->getPositionX(), 80);
    EXPECT_EQ(node->fadingIndex(), 0);
    seconds(0.35f);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->age, -1);

    // An age of −1 marks the bar as free. Taking it again has to undo the slide and the fade, or
    // the new pile would stand at 80 and be invisible.
    node->onInsertScore({20, 6});
    seconds(0.5f);
    EXPECT_TRUE(bar->isVisible()) << "a free bar is used again";
    EXPECT_EQ(bar->getOpacity(), 255);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(-20, 0));
}

TEST_F(CoinStacks, WithFiveBarsUpTheNextStackIsDroppedAndTheOneAfterTakesTheFreedBar) {
    CoinsNodeEx* node = stacks(false);
    for (int i = 1; i <= 6; ++i) node->onInsertScore({i, 5});
    // Updates at 0.5, 1, 1.5, 2 and 2.5 s each take one stack, which leaves the sixth queued. At 3
    // s the first bar only begins its fade and still counts as up, so that stack leaves the queue
    // without being shown.
    seconds(2.55f);
    for (int i = 0; i < CoinsNodeEx::kBars; ++i) EXPECT_EQ(node->bar(i)->label()->getString(), std::to_string(i + 1));
    EXPECT_EQ(node->queue().size(), 1u);
    seconds(0.5f);
    EXPECT_TRUE(node->queue().empty()) << "its turn came while all five were up";
    for (int i = 0; i < CoinsNodeEx::kBars; ++i) EXPECT_NE(node->bar(i)->label()->getString(), "6");
    seconds(0.55f);
    EXPECT_EQ(node->bar(0)->age, -1);
    node->onInsertScore({7, 5});
    seconds(0.5f);
    EXPECT_EQ(node->bar(0)->label()->getString(), "7");
}

TEST_F(CoinStacks, ClearingEmptiesTheQueueWhileBarsUpFinish) {
    CoinsNodeEx* node = stacks(false);
    node->onInsertScore({1, 5});
    node->onInsertScore({2, 5});
    seconds(0.5f);
    node->onReset();
    EXPECT_TRUE(node->queue().empty());
    // Now at 3 s, the second bar would have been up since 1 s had its stack stayed in the queue.
    seconds(2.5f);
    EXPECT_TRUE(node->bar(0)->isVisible()) << "the bar up goes on to its fade";
    EXPECT_FALSE(node->bar(1)->isVisible());
    seconds(0.6f);
    EXPECT_FALSE(node->bar(0)->isVisible());
}

}  // namespace
