// The coin stacks beside a player's panel: each catch worth a stack queues {coins, count}; every
// 0.5 s the oldest queued stack goes up on a free bar (a pile of up to 60 small coins with the
// coins written on it), slides right in four steps and fades away 2.5 s after it appeared. Five
// bars at most are up at once. On an upper seat the piles grow downwards.
#pragma once

#include "engine/scene/Node.h"

#include <array>
#include <cstdint>
#include <deque>

namespace engine {
class CharMapLabel;
class Sprite;
}

namespace kelp {

// One queued stack: the number written on it and the coins in its pile.
struct fish_coin_t {
    int64_t coins = 0;
    int count = 0;
};

// One bar of the stacks.
class CoinsNode : public engine::Node {
public:
    static constexpr int kCoins = 60;
    static constexpr float kCoinStep = 6;

    static CoinsNode* create(bool upper);
    using engine::Node::init;
    bool init(bool upper);

    // Builds the pile of `count` coins (at most 60), one coin every 0.02 s after 0.3 s, and writes
    // `coins` on it once the last coin is up.
    void show_coin(int count, int64_t coins);

    int age = -1;  // bar updates since it went up; −1: free

    engine::Sprite* coinAt(int index) const { return coins_[index]; }
    engine::CharMapLabel* label() const { return label_; }

private:
    bool upper_ = false;
    std::array<engine::Sprite*, kCoins> coins_{};
    engine::CharMapLabel* label_ = nullptr;
};

class CoinsNodeEx : public engine::Node {
public:
    static constexpr int kBars = 5;
    static constexpr float kBarInterval = 0.5f;
    static constexpr float kBarStartX = -20;

    static CoinsNodeEx* create(bool upper);
    using engine::Node::init;
    bool init(bool upper);

    void onInsertScore(const fish_coin_t& stack);
    // The queued stacks become one: their coins added up, the count weighted by the running total.
    void onMergeCoins();
    // Empties the queue; bars already up finish normally.
    void onReset() { queue_.clear(); }

    const std::deque<fish_coin_t>& queue() const { return queue_; }
    CoinsNode* bar(int index) const { return bars_[index]; }
    int fadingIndex() const { return fadingIndex_; }

private:
    void onUpdateBar(float dt);
    void onCreateNewBar();

    bool upper_ = false;
    std::array<CoinsNode*, kBars> bars_{};
    std::deque<fish_coin_t> queue_;
    int fadingIndex_ = -1;
};

}  // namespace kelp
