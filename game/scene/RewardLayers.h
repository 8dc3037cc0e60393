// The reward layer (FishCoinLayer) and the screen-effect layer (GameEffectLayerEx). The catching
// logic calls the reward layer with world positions: coin wins and the prize wheel, diamonds,
// cards and maps, items, and a new level (the level-up panel and the gold rain); each display is
// a node of its own that removes itself when done. The effect layer announces a boss (a blinking
// warning frame for 5 s with the boss's picture) and shows the ice of a freeze; each refuses a new
// start while it runs.
#pragma once

#include "engine/scene/Layer.h"
#include "game/world/MovePath.h"

#include <cstdint>
#include <string>

namespace engine {
class Node;
class Sprite;
}

namespace kelp {

class FishCoinLayer : public engine::Layer {
public:
    static FishCoinLayer* create();

    // `count` is the caught kind's multiple (how many coins roll out); `coins` the number shown.
    void onShowFishCoin(int64_t coins, SPoint from, SPoint to, int count, bool screenClear);
    void onShowDiamond(int64_t diamonds, SPoint from, SPoint to, int64_t total, bool screenClear);
    // Cards (−1) and maps (−2).
    void onShowReward(int kind, SPoint from, SPoint to, float value);
    void onShowItem(int item, SPoint from, SPoint to);
    // The level-up panel for 3.5 s, and the gold rain over the scene.
    void onShowLevelUp(int level, int coins, int diamonds);

    // What the layer was asked to show, for the logic that calls it.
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

// The level-up panel: "tp_get_bg.png" with the new level and the coins and diamonds it brought.
engine::Node* makeLevelUpPanel(int level, int coins, int diamonds);

class GameEffectLayerEx : public engine::Layer {
public:
    enum Tag { kBossPicture = 2, kBossLight = 3 };
    static constexpr int kBossTicks = 10;
    static constexpr float kBossTickSeconds = 0.5f;

    static GameEffectLayerEx* create();
    bool init() override;

    void onShowBossAnim(int kind);
    void onShowIceAnim();

    // "ge_boss_%d.png" by the boss's kind: 2 for 20, 1 for 21, 3 for 22, 4 for 23, 5 for 35, else 0.
    static std::string getBossFileNamebyFishType(int kind);

    bool isBossShowing() const { return bossShowing_; }
    bool isIceShowing() const { return iceShowing_; }
    engine::Sprite* title() const { return title_; }
    engine::Node* warningFrame() const { return warning_; }
    engine::Sprite* ice() const { return ice_; }
    // Warnings and ices started (a call refused while one runs is not counted), the last boss kind.
    int bossWarnings() const { return bossWarnings_; }
    int lastBossKind() const { return lastBossKind_; }
    int iceShows() const { return iceShows_; }

private:
    void onUpdateBossAnim(float dt);

    engine::Sprite* title_ = nullptr;
    engine::Node* warning_ = nullptr;
    engine::Sprite* ice_ = nullptr;
    bool bossShowing_ = false;
    bool iceShowing_ = false;
    int ticks_ = 0;
    int tickLimit_ = 0;
    int bossWarnings_ = 0;
    int lastBossKind_ = -1;
    int iceShows_ = 0;
};

}  // namespace kelp
