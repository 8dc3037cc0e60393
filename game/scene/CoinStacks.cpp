/*
 * Keeps a fixed pool of bars and feeds it from a queue of stacks. One timer, started when the
 * container is set up, drives it: a tick first ages the bars that are up, sliding or fading them,
 * and then puts the oldest queued stack on a free bar. A bar's age is the shared state: −1 marks
 * it free, going up sets it to 0, and the end of its fade hands it back. The piles are built once
 * and refilled on reuse.
 */
#include "game/scene/CoinStacks.h"

#include "engine/actions/Actions.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <string>

namespace kelp {

namespace {

// Ticks 1 to 4 slide the bar by 25 each, from x = −20 to 80; tick 5 starts the fade.
constexpr int kBarAgeOfFade = 5;
constexpr float kBarSlide = 25;
constexpr float kCoinsStart = 0.3f;
constexpr float kCoinEach = 0.02f;

}  // namespace

// ---- CoinsNode ----

CoinsNode* CoinsNode::create(bool upper) { return engine::createAutoreleased<CoinsNode>(upper); }

bool CoinsNode::init(bool upper) {
    if (!Node::init()) return false;
    upper_ = upper;
    // Passes the bar's opacity on to the coins and the label, so fading the bar fades the whole
    // pile.
    setCascadeOpacityEnabled(true);
    const float step = upper ? -kCoinStep : kCoinStep;
    for (int i = 0; i < kCoins; ++i) {
        engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("more_small_gold.png");
        coin->setAnchorPoint({0.5f, 0.0f});
        coin->setPosition(0, step * static_cast<float>(i));
        coin->setVisible(false);
        addChild(coin);
        coins_[i] = coin;
    }
    label_ = engine::CharMapLabel::create("", "game_number.png", 29, 36, '0');
    label_->setVisible(false);
    label_->setScale(0.3f);
    label_->setAnchorPoint({0.5f, 0.5f});
    addChild(label_);
    return true;
}

// Coins still waiting from an earlier pile are stopped first, or they would pop up in the new one.
// For a count of 10 the coins appear from 0.32 s to 0.5 s, the number together with the last; a
// count below 1 shows neither coins nor number.
void CoinsNode::show_coin(int count, int64_t coins) {
    const int n = std::clamp(count, 0, kCoins);
    for (engine::Sprite* coin : coins_) {
        coin->stopAllActions();
        coin->setVisible(false);
    }
    label_->stopAllActions();
    label_->setString(std::to_string(coins));
    label_->setVisible(false);
    // With 10 coins the last one stands at 54 and the number at 66; on an upper seat at −54 and
    // −60.
    label_->setPosition(0, upper_ ? -kCoinStep * static_cast<float>(n) : kCoinStep * static_cast<float>(n + 1));
    for (int k = 1; k <= n; ++k) {
        const float delay = kCoinsStart + kCoinEach * static_cast<float>(k);
        engine::CallFunc* label = nullptr;
        if (k == n) {
            engine::CharMapLabel* text = label_;
            label = engine::CallFunc::create([text] { text->setVisible(true); });
        }
        coins_[k - 1]->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(), label));
    }
}

// ---- CoinsNodeEx ----

CoinsNodeEx* CoinsNodeEx::create(bool upper) { return engine::createAutoreleased<CoinsNodeEx>(upper); }

bool CoinsNodeEx::init(bool upper) {
    if (!Node::init()) return false;
    upper_ = upper;
    for (int i = 0; i < kBars; ++i) {
        CoinsNode* bar = CoinsNode::create(upper);
        bar->setVisible(false);
        addChild(bar);
        bars_[i] = bar;
    }
    schedule(&CoinsNodeEx::onUpdateBar, kBarInterval);
    return true;
}

void CoinsNodeEx::onInsertScore(const fish_coin_t& stack) { queue_.push_back(stack); }

// Stacks {100 coins, count 10} and {300, 20} give 10 · 100 + 20 · 400 = 9000, and 9000 / 400 makes
// a count of 22 for the 400 coins.
void CoinsNodeEx::onMergeCoins() {
    if (queue_.empty()) return;
    int64_t total = 0;
    int64_t weighted = 0;
    for (const fish_coin_t& stack : queue_) {
        total += stack.coins;
        weighted += static_cast<int64_t>(stack.count) * total;
    }
    // Stacks of no coins at all have no weights: they become one stack of no coins.
    const int count = total == 0 ? 0 : static_cast<int>(weighted / total);
    queue_.assign(1, fish_coin_t{total, count});
}

void CoinsNodeEx::onUpdateBar(float /*dt*/) {
    for (int i = 0; i < kBars; ++i) {
        CoinsNode* bar = bars_[i];
        if (bar->age == -1) continue;
        ++bar->age;
        if (bar->age < kBarAgeOfFade) {
            bar->runAction(engine::MoveBy::create(kBarInterval, {kBarSlide, 0}));
            continue;
        }
        fadingIndex_ = i;
        // The bar that faded is the one freed: the next bar starts its fade in the very frame this
        // one ends, so the fading index already names that one by then.
        bar->runAction(engine::Sequence::create(engine::FadeTo::create(kBarInterval, 0), engine::CallFunc::create([bar] {
            bar->age = -1;
            bar->setVisible(false);
        })));
    }
    // Comes after the loop, so a bar put up now keeps age 0 until the next tick.
    onCreateNewBar();
}

void CoinsNodeEx::onCreateNewBar() {
    if (queue_.empty()) return;
    const fish_coin_t stack = queue_.front();
    queue_.pop_front();
    auto free = std::find_if(bars_.begin(), bars_.end(), [](const CoinsNode* bar) { return bar->age == -1; });
    if (free == bars_.end()) return;  // all five are up: this stack is dropped
    CoinsNode* bar = *free;
    bar->stopAllActions();
    bar->setPosition(kBarStartX, 0);
    // The fade of its last use left the bar at opacity 0.
    bar->setOpacity(255);
    bar->setVisible(true);
    bar->age = 0;
    // A count of 0 still gets one coin, because the number is only revealed by the last coin of
    // the pile.
    bar->show_coin(stack.count == 0 ? 1 : stack.count, stack.coins);
}

}  // namespace kelp
