#include "game/scene/RewardLayers.h"

namespace kelp {

FishCoinLayer* FishCoinLayer::create() { return engine::createAutoreleased<FishCoinLayer>(); }

void FishCoinLayer::onShowFishCoin(int64_t coins, SPoint from, SPoint to, int count, bool /*screenClear*/) {
    ++shown_.coinWins;
    shown_.lastCoins = coins;
    shown_.lastCount = count;
    shown_.lastFrom = from;
    shown_.lastTo = to;
}

void FishCoinLayer::onShowDiamond(int64_t /*diamonds*/, SPoint from, SPoint to, int64_t /*total*/, bool /*screenClear*/) {
    ++shown_.diamondWins;
    shown_.lastFrom = from;
    shown_.lastTo = to;
}

void FishCoinLayer::onShowReward(int kind, SPoint from, SPoint to, float /*value*/) {
    ++shown_.rewards;
    shown_.lastRewardKind = kind;
    shown_.lastFrom = from;
    shown_.lastTo = to;
}

void FishCoinLayer::onShowItem(int item, SPoint from, SPoint to) {
    ++shown_.items;
    shown_.lastItem = item;
    shown_.lastFrom = from;
    shown_.lastTo = to;
}

void FishCoinLayer::onShowLevelUp(int level, int /*coins*/, int /*diamonds*/) {
    ++shown_.levelUps;
    shown_.lastLevel = level;
}

GameEffectLayerEx* GameEffectLayerEx::create() { return engine::createAutoreleased<GameEffectLayerEx>(); }

void GameEffectLayerEx::onShowBossAnim(int kind) {
    ++bossWarnings_;
    lastBossKind_ = kind;
}

void GameEffectLayerEx::onShowIceAnim() { ++iceShows_; }

}  // namespace kelp
