/*
 * Plays one coin win from start to removal through timers and actions. startAnimationToFade picks
 * the way: a small win goes straight to its number and the coin roll, a big one runs onUpdateRoll
 * every frame and joins the same roll when its ticks are up. The roll makes one coin of each row
 * per timer tick, and the arrivals of the first row count pending_ down until the node removes
 * itself. init must come first, because the later steps fetch the labels and the wheel by the tags
 * given there.
 */
#include "game/scene/CoinWin.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "game/scene/EffectParts.h"

namespace kelp {

namespace {

constexpr int kNumberZ = 6;
constexpr int kCoinZ = 2;
constexpr int kTitleZ = 10;
constexpr float kNumberRise = 10;
constexpr int kSwingFlipTicks = 21;
constexpr float kRowInterval = 0.1f;
constexpr unsigned kCoinSpins = 10;

}  // namespace

FishCoinNode* FishCoinNode::create(int64_t coins, SPoint from, SPoint to) {
    return engine::createAutoreleased<FishCoinNode>(coins, from, to);
}

bool FishCoinNode::init(int64_t coins, SPoint from, SPoint to) {
    if (!Node::init()) return false;
    coins_ = coins;
    begin_ = screenPoint(from);
    end_ = screenPoint(to);
    engine::CharMapLabel* small = engine::CharMapLabel::create("", "game_number.png", 29, 36, '0');
    small->setVisible(false);
    addChild(small, kNumberZ, kSmallNumber);
    engine::CharMapLabel* big = engine::CharMapLabel::create("", "game_number2.png", 33, 48, '0');
    big->setRotation(2.0f * static_cast<float>(swing_));
    big->setVisible(false);
    addChild(big, kNumberZ, kBigNumber);
    engine::Sprite* wheel = engine::Sprite::create();
    wheel->setVisible(false);
    addChild(wheel, 0, kWheel);
    return true;
}

void FishCoinNode::startAnimationToFade(int64_t coins, int count, bool screenClear) {
    coins_ = coins;
    screenClear_ = screenClear;
    if (coins <= 0) {
        removeFromParent();
        return;
    }
    if (screenClear || count >= kBigWinCount) {
        onStartAnimationTypeTwo(count);
        return;
    }
    onStartAnimationLabel();
    onStartCoinRollAnimation(count);
}

std::string FishCoinNode::getNameByScore(int count, bool screenClear) {
    int picture = 0;
    if (screenClear)
        picture = 3;
    else if (count >= 100 && count <= 399)
        picture = 1;
    else if (count >= 400 && count <= 999)
        picture = 2;
    return numberedName("tp_t_%d.png", picture);
}

// An even k counts as the odd number below it, so 4 coins and 3 coins start at the same x. For k =
// 5 the result is 90 left of the fish, for k = 4 it is 45, for k = 1 the fish's own x.
int FishCoinNode::getFisrtX(int k) const {
    const int even = k % 2 == 0 ? k - 1 : k;
    return static_cast<int>(begin_.x - static_cast<float>(even / 2) * kCoinSpacing);
}

void FishCoinNode::onStartAnimationTypeTwo(int count) {
    const engine::Vec2 above(begin_.x, begin_.y + kNumberRise);
    auto* big = getChildByTag<engine::CharMapLabel>(kBigNumber);
    big->setString(std::to_string(coins_));
    big->setVisible(true);
    big->setAnchorPoint({0.5f, 0.5f});
    big->setPosition(above);

    auto* wheel = getChildByTag<engine::Sprite>(kWheel);
    // When the cache lacks the animation the wheel gets no picture, and the win goes on all the
    // same.
    if (engine::Animate* turn = animateNamed("turntable")) wheel->runAction(engine::RepeatForever::create(turn));
    wheel->setVisible(true);
    wheel->setPosition(above);

    engine::Node* title = engine::Node::create();
    title->setPosition(begin_);
    engine::Sprite* plate = engine::Sprite::createWithSpriteFrameName("tp_t_bg.png");
    plate->setPosition(0, -70);
    title->addChild(plate);
    engine::Sprite* words = engine::Sprite::createWithSpriteFrameName(getNameByScore(count, screenClear_));
    words->setPosition(0, -60);
    title->addChild(words, kTitleZ);
    addChild(title, 0, kTitle);

    schedule(&FishCoinNode::onUpdateRoll);
    playEffect("award_turn");
}

// swing_ climbs from −10 to 10 in 20 ticks, turns at tick 21, falls to −11 by tick 41 and turns
// again at tick 42. Doubled into degrees, the number rocks between 20 and −22. The tick that
// reaches kBigWinTicks does no swing: it stops this timer, so the roll below is started just once.
void FishCoinNode::onUpdateRoll(float /*dt*/) {
    ++ticks_;
    if (ticks_ < kBigWinTicks) {
        getChildByTag(kBigNumber)->setRotation(2.0f * static_cast<float>(swing_));
        if (ticks_ % kSwingFlipTicks == 0) swingUp_ = swingUp_ == 1 ? 0 : 1;
        swing_ += swingUp_ == 1 ? 1 : -1;
        return;
    }
    ticks_ = 0;
    unschedule(&FishCoinNode::onUpdateRoll);
    // The parts shrink away while the coins are already rolling; they stay children until the node
    // goes.
    for (int tag : {kTitle, kWheel, kBigNumber})
        if (engine::Node* part = getChildByTag(tag)) part->runAction(engine::ScaleTo::create(0.5f, 0.0f));
    onStartCoinRollAnimation(kBigWinRollCount);
}

void FishCoinNode::onStartAnimationLabel() {
    auto* small = getChildByTag<engine::CharMapLabel>(kSmallNumber);
    small->setString(std::to_string(coins_));
    small->setVisible(true);
    small->setPosition(begin_.x, begin_.y + kNumberRise);
    small->setScale(0.0f);
    small->setAnchorPoint({0.5f, 0.5f});
    // Pops up in 0.2 s, holds for 0.1 s, then climbs from 10 to 50 above the fish while it fades.
    small->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.0f), engine::DelayTime::create(0.1f),
        engine::Spawn::create(engine::MoveTo::create(1.0f, {begin_.x, begin_.y + 50}), engine::FadeTo::create(1.0f, 0))));
}

// A count below 25 gives one row of up to 5 coins: 12 makes 12 / 5 + 1 = 3. From 25 on there are
// two rows: 49 makes n = 10, so 5 coins and 5 − 2 = 3; 85 makes n = 18, so 9 and 5. A count of 0
// still rolls one coin, which matters because the node is removed by a first-row arrival.
void FishCoinNode::onStartCoinRollAnimation(int count) {
    const int n = count / 5 + 1;
    if (n <= 5) {
        rowOne_ = pending_ = n;
        firstX_ = getFisrtX(n);
    } else {
        const int c = n / 2;
        rowOne_ = pending_ = c;
        firstX_ = getFisrtX(c);
        rowTwo_ = c - c / 2;
    }
    schedule(&FishCoinNode::onCoinUpdate, kRowInterval);
    if (rowTwo_ > 0) schedule(&FishCoinNode::onCoinUpdate2, kRowInterval);
    scheduleOnce(&FishCoinNode::schedulePlayGoldSoundEffect, 0.5f);
}

void FishCoinNode::schedulePlayGoldSoundEffect(float /*dt*/) { playEffect("mygold"); }

void FishCoinNode::onCoinUpdate(float /*dt*/) {
    if (rowOne_ <= 0) {
        unschedule(&FishCoinNode::onCoinUpdate);
        return;
    }
    const int r = --rowOne_;
    // Coins are made from the highest r down, and the wait grows with r, so the last one made
    // leaves first. In a row of 5, coin 4 is made at 0.1 s and leaves at 1.4 s, while coin 0 is
    // made at 0.5 s and leaves at 1.0 s.
    makeCoin(r, begin_.y + 20, 0.2f * static_cast<float>(r), true);
}

void FishCoinNode::onCoinUpdate2(float /*dt*/) {
    if (rowTwo_ <= 0) {
        unschedule(&FishCoinNode::onCoinUpdate2);
        return;
    }
    const int r = --rowTwo_;
    // With the same wait for all, the second row leaves in the order it was made. These coins are
    // not counted in pending_ and vanish with the node if it goes sooner.
    makeCoin(r, begin_.y - 20, 1.0f, false);
}

void FishCoinNode::makeCoin(int r, float y, float wait, bool firstRow) {
    engine::Sprite* coin = engine::Sprite::create();
    coin->setScale(0.8f);
    // Coin 1 stands at firstX_ and coin 0 one spacing to its left.
    coin->setPosition(static_cast<float>(firstX_) + static_cast<float>(r - 1) * kCoinSpacing, y);
    addChild(coin, kCoinZ);
    engine::Animate* spin = animateNamed("coin2");
    engine::Repeat* spins = spin ? engine::Repeat::create(spin, kCoinSpins) : nullptr;
    engine::Sequence* flight = engine::Sequence::create(
        engine::MoveBy::create(0.2f, {0, -100}), engine::MoveBy::create(0.2f, {0, 100}),
        engine::MoveBy::create(0.1f, {0, -50}), engine::DelayTime::create(wait),
        engine::Spawn::create(engine::MoveTo::create(0.5f, end_), engine::FadeTo::create(0.5f, 0)));
    engine::FiniteTimeAction* arrival = nullptr;
    if (firstRow)
        arrival = engine::CallFuncN::create([this](engine::Node* arrived) {
            // The coin is taken off before the count, since onCoinArrived may end the node that
            // holds it.
            arrived->removeFromParent();
            onCoinArrived();
        });
    else
        arrival = engine::RemoveSelf::create();
    coin->runAction(engine::Sequence::create(engine::Spawn::create(spins, flight), arrival));
}

void FishCoinNode::onCoinArrived() {
    playEffect("mygold");
    // Counts arrivals, not coins made: rowOne_ is already 0 while the coins are still in flight.
    if (--pending_ > 0) return;
    removeFromParent();  // the last thing: this may be the node's end
}

}  // namespace kelp
