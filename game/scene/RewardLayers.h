// The reward layer (FishCoinLayer) and the screen-effect layer (GameEffectLayerEx): the displays
// the catching logic calls with world positions — coins, diamonds, cards, items, a new level — and
// the boss warning and the ice of a freeze. Today they count what they were asked to show; the
// coin rolls, wheels and warnings come with the reward effects' issue.
#pragma once

#include "engine/scene/Layer.h"
#include "game/world/MovePath.h"

#include <cstdint>

namespace kelp {

class FishCoinLayer : public engine::Layer {
public:
    static FishCoinLayer* create();

    // `count` coins fly from the fish to the cannon and `coins` is the number shown.
    void onShowFishCoin(int64_t coins, SPoint from, SPoint to, int count, bool screenClear);
    void onShowDiamond(int64_t diamonds, SPoint from, SPoint to, int64_t total, bool screenClear);
    // Cards (−1) and maps (−2).
    void onShowReward(int kind, SPoint from, SPoint to, float value);
    void onShowItem(int item, SPoint from, SPoint to);
    void onShowLevelUp(int level, int coins, int diamonds);

    struct Shown {
        int coinWins = 0;
        int64_t lastCoins = 0;
        int lastCount = 0;
        int diamondWins = 0;
        int rewards = 0;
        int lastRewardKind = 0;
        int items = 0;
        int lastItem = 0;
        SPoint lastFrom;
        SPoint lastTo;
        int levelUps = 0;
        int lastLevel = 0;
    };
    const Shown& shown() const { return shown_; }

private:
    Shown shown_;
};

class GameEffectLayerEx : public engine::Layer {
public:
    static GameEffectLayerEx* create();

    void onShowBossAnim(int kind);
    void onShowIceAnim();

    int bossWarnings() const { return bossWarnings_; }
    int lastBossKind() const { return lastBossKind_; }
    int iceShows() const { return iceShows_; }

private:
    int bossWarnings_ = 0;
    int lastBossKind_ = -1;
    int iceShows_ = 0;
};

}  // namespace kelp
