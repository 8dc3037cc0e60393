/*
 * Puts each win on the screen as a node of its own. The handlers of FishCoinLayer first note the
 * request in shown_, then create a display, attach it to the layer and start it, and keep no
 * pointer to it afterwards. The level-up panel is built by a free function that needs no layer,
 * and the handler then places, grows and removes it.
 */
#include "game/scene/RewardLayers.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/effects/GoldFallen.h"
#include "game/scene/CoinWin.h"
#include "game/scene/EffectParts.h"
#include "game/scene/RewardNodes.h"
#include "game/scene/TableText.h"

#include <string>

namespace kelp {

namespace {

constexpr const char* kFont = "Droid Sans";

engine::Label* levelUpLabel(const std::string& text, float size) { return engine::Label::create(text, kFont, size); }

}  // namespace

FishCoinLayer* FishCoinLayer::create() { return engine::createAutoreleased<FishCoinLayer>(); }

void FishCoinLayer::onShowFishCoin(int64_t coins, SPoint from, SPoint to, int count, bool screenClear) {
    ++shown_.coinWins;
    shown_.lastCoins = coins;
    shown_.lastCount = count;
    shown_.lastFrom = from;
    shown_.lastTo = to;
    FishCoinNode* win = FishCoinNode::create(coins, from, to);
    addChild(win);
    win->startAnimationToFade(coins, count, screenClear);
}

void FishCoinLayer::onShowDiamond(int64_t diamonds, SPoint from, SPoint to, int64_t /*total*/, bool screenClear) {
    ++shown_.diamondWins;
    shown_.lastFrom = from;
    shown_.lastTo = to;
    FishDiamondNode* drop = FishDiamondNode::create(from, to);
    addChild(drop);
    // Starts only after addChild: for zero or fewer diamonds the node removes itself within this
    // call, so it must already have its parent.
    drop->startAnimationToFade(diamonds, screenClear);
}

void FishCoinLayer::onShowReward(int kind, SPoint from, SPoint to, float value) {
    ++shown_.rewards;
    shown_.lastRewardKind = kind;
    shown_.lastFrom = from;
    shown_.lastTo = to;
    // onToast attaches the reward to this layer itself, at its own z order, so there is no
    // addChild here.
    FishRewardNode::onToast(this, kind, from, to, value);
}

void FishCoinLayer::onShowItem(int item, SPoint from, SPoint to) {
    ++shown_.items;
    shown_.lastItem = item;
    shown_.lastFrom = from;
    shown_.lastTo = to;
    ItemNode* drop = ItemNode::create(from, to);
    addChild(drop);
    drop->startAnimationToFade(item);
}

// Children are placed from the panel's lower left corner, with (w, h) as its centre. On a 400 by
// 300 panel the title sits at (200, 250), the notice at (200, 150) and the award rows at heights
// 110 and 70. The panel comes back without a parent, so the caller must place and add it.
engine::Node* makeLevelUpPanel(int level, int coins, int diamonds) {
    engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("tp_get_bg.png");
    const engine::Size size = panel->getContentSize();
    const float w = size.width / 2;
    const float h = size.height / 2;
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("tp_level.png");
    title->setPosition(w, h + 100);
    panel->addChild(title);
    engine::Label* notice = levelUpLabel(TableText("level_up_notice", {level}), 28);
    notice->setColor(engine::Color3B(245, 254, 0));
    notice->setAnchorPoint({0.5f, 0.5f});
    notice->setPosition(w, h);
    panel->addChild(notice);

    struct Award {
        const char* picture;
        float scale;
        int amount;
        float y;
    };
    // Left anchors line up both icons at w - 100 and both amounts at w - 40, however wide the
    // pictures or numbers are. An amount of 0 still gets its row.
    for (const Award& award : {Award{"user_gold.png", 1.5f, coins, h - 40}, Award{"user_diamond.png", 1.0f, diamonds, h - 80}}) {
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(award.picture);
        icon->setScale(award.scale);
        icon->setAnchorPoint({0.0f, 0.5f});
        icon->setPosition(w - 100, award.y);
        panel->addChild(icon);
        engine::Label* amount = levelUpLabel(std::to_string(award.amount), 24);
        amount->setAnchorPoint({0.0f, 0.5f});
        amount->setPosition(w - 40, award.y);
        panel->addChild(amount);
    }
    return panel;
}

void FishCoinLayer::onShowLevelUp(int level, int coins, int diamonds) {
    ++shown_.levelUps;
    shown_.lastLevel = level;
    engine::Node* panel = makeLevelUpPanel(level, coins, diamonds);
    panel->setPosition(640, 360);
    // Starts at nothing so that the ScaleTo below makes the panel grow from its centre.
    panel->setScale(0.0f);
    addChild(panel);
    panel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.0f), engine::DelayTime::create(3.0f),
                                              engine::RemoveSelf::create()));
    playEffect("level_up");
    GoldFallen::StartPlay();
}

}  // namespace kelp
