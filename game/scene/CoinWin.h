// FishCoinNode: one coin win of a caught fish. A small win shows its number rising from the fish
// and rolls its coins out in one or two rows, hopping, to the catcher's cannon; a big win (a fish
// worth 50 or more, or the screen-clearing fish) first spins the prize wheel under a big swinging
// number and a title for 60 frames, then rolls 9 + 5 coins. The node removes itself once the
// first row has arrived. Points are given in the world frame and shown at (x, 720 − y).
#pragma once

#include "engine/scene/Node.h"
#include "game/world/MovePath.h"

#include <cstdint>
#include <string>

namespace kelp {

class FishCoinNode : public engine::Node {
public:
    enum Tag { kSmallNumber = 0, kBigNumber = 1, kWheel = 2, kTitle = 3 };
    static constexpr int kBigWinCount = 50;
    static constexpr int kBigWinTicks = 60;
    // The coins a big win rolls out once its wheel stops: two rows, 9 and 5.
    static constexpr int kBigWinRollCount = 85;
    static constexpr float kCoinSpacing = 45;

    static FishCoinNode* create(int64_t coins, SPoint from, SPoint to);
    using engine::Node::init;
    bool init(int64_t coins, SPoint from, SPoint to);

    // Starts the display; a win of no coins shows nothing and the node goes at once.
    void startAnimationToFade(int64_t coins, int count, bool screenClear);

    // The title picture of a big win: "tp_t_%d.png" with 3 for the screen-clearing fish, else by
    // the fish's multiple (50 … 99 → 0, 100 … 399 → 1, 400 … 999 → 2, anything else 0).
    static std::string getNameByScore(int count, bool screenClear);
    // x of the first row's layout for k coins (each row centred on the fish, 45 apart).
    int getFisrtX(int k) const;

    engine::Vec2 begin() const { return begin_; }
    engine::Vec2 end() const { return end_; }
    int rowOneRemaining() const { return rowOne_; }
    int rowTwoRemaining() const { return rowTwo_; }
    int pending() const { return pending_; }
    int firstX() const { return firstX_; }
    int ticks() const { return ticks_; }
    int swing() const { return swing_; }

private:
    void onStartAnimationTypeTwo(int count);
    void onStartAnimationLabel();
    void onStartCoinRollAnimation(int count);
    void onUpdateRoll(float dt);
    void onCoinUpdate(float dt);
    void onCoinUpdate2(float dt);
    void schedulePlayGoldSoundEffect(float dt);
    // A coin of a row; the first row's coins count down `pending` when they arrive.
    void makeCoin(int r, float y, float wait, bool firstRow);
    void onCoinArrived();

    engine::Vec2 begin_;
    engine::Vec2 end_;
    int64_t coins_ = 0;
    int rowOne_ = 0;
    int pending_ = 0;
    int firstX_ = 0;
    int rowTwo_ = 0;
    bool screenClear_ = false;
    int ticks_ = 0;
    int swing_ = -10;
    int swingUp_ = 1;
};

}  // namespace kelp
