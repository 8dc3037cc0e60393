/*
 * Animates the drops of a catch from the place of the fish to the cannon. For each drop init turns
 * both world points into screen points, and a separate start call builds the sprites and their
 * actions, so a node that was only created shows nothing. Diamonds and items are driven by actions
 * alone, while a reward first swings its card on a scheduled tick and then hands over to actions.
 * The last callback of a drop removes its node, and with it the sprites.
 */
#include "game/scene/RewardNodes.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "game/protocol/ShotRecords.h"
#include "game/protocol/SkillRecords.h"
#include "game/scene/EffectParts.h"

#include <algorithm>
#include <cstdio>

namespace kelp {

namespace {

constexpr int kDropZ = 2;
constexpr int kCardZ = 100;
constexpr int kTitleZ = 10;
// The card's swing turns round on every 21st tick.
constexpr int kSwingFlipTicks = 21;

}  // namespace

// ---- Diamonds ----

FishDiamondNode* FishDiamondNode::create(SPoint from, SPoint to) {
    return engine::createAutoreleased<FishDiamondNode>(from, to);
}

bool FishDiamondNode::init(SPoint from, SPoint to) {
    if (!Node::init()) return false;
    begin_ = screenPoint(from);
    end_ = screenPoint(to);
    return true;
}

// Needs the node to be attached already, since an amount of zero or less ends in removeFromParent
// at once.
void FishDiamondNode::startAnimationToFade(int64_t diamonds, bool /*screenClear*/) {
    if (diamonds <= 0) {
        removeFromParent();
        return;
    }
    // The minimum is taken in 64 bits before the cast, so a huge amount cannot overflow the int: 7
    // diamonds or 7 billion both give 5.
    const int shown = static_cast<int>(std::min<int64_t>(diamonds, kMostShown));
    // Counts the diamonds still under way; onDiamondArrived takes it down to find the last one.
    remaining_ = shown;
    for (int i = 0; i < shown; ++i) {
        engine::Sprite* diamond = engine::Sprite::createWithSpriteFrameName("user_diamond.png");
        diamond->setScale(1.2f);
        // Drawn into locals so that the x offset comes before the y offset; C++ leaves the order
        // of two calls within one argument list open.
        const float a = static_cast<float>(scatter());
        const float b = static_cast<float>(scatter());
        diamond->setPosition(begin_.x + a, begin_.y + b);
        addChild(diamond, kDropZ);
        engine::Sprite* light = engine::Sprite::createWithSpriteFrameName("user_light.png");
        const engine::Size size = diamond->getContentSize();
        light->setPosition(size.width / 2, size.height / 2);
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        // As a child the light follows the diamond's move and scale without actions for them, and
        // z -1 puts it behind the picture.
        diamond->addChild(light, -1);
        diamond->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::MoveTo::create(1.0f, end_),
                                                    engine::CallFunc::create([this] { onDiamondArrived(); })));
    }
}

// Runs once for each diamond. All wait 1 s and fly 1 s, so five of them call this five times at
// about 2 s: the sound is asked for each time, and the fifth call brings remaining_ to 0 and
// removes the node.
void FishDiamondNode::onDiamondArrived() {
    playEffect("mygold");
    if (--remaining_ > 0) return;
    removeFromParent();  // the last thing: this may be the node's end
}

// ---- Cards and maps ----

FishRewardNode* FishRewardNode::onToast(engine::Node* parent, int kind, SPoint from, SPoint to, float value) {
    FishRewardNode* reward = create(kind, from, to, value);
    if (reward == nullptr || parent == nullptr) return nullptr;
    // kZOrder lifts the reward above the layer's coins, diamonds and items, which are added
    // without a z order.
    parent->addChild(reward, kZOrder);
    reward->onRun();
    return reward;
}

FishRewardNode* FishRewardNode::create(int kind, SPoint from, SPoint to, float value) {
    return engine::createAutoreleased<FishRewardNode>(kind, from, to, value);
}

bool FishRewardNode::init(int kind, SPoint from, SPoint to, float value) {
    if (!Node::init()) return false;
    kind_ = kind;
    value_ = value;
    begin_ = screenPoint(from);
    end_ = screenPoint(to);
    wheel_ = engine::Sprite::create();
    return true;
}

void FishRewardNode::onRun() {
    // Without the "turntable" animation the wheel has no picture, but the rest of the display runs
    // as usual.
    if (engine::Animate* turn = animateNamed("turntable")) wheel_->runAction(engine::RepeatForever::create(turn));
    wheel_->setPosition(begin_);
    wheel_->setAnchorPoint({0.5f, 0.5f});
    addChild(wheel_);

    // Plate and content hang on one plain node at the drop point, so a single ScaleTo can shrink
    // both together at the end.
    title_ = engine::Node::create();
    title_->setPosition(begin_);
    engine::Sprite* plate = engine::Sprite::createWithSpriteFrameName("tp_t_bg.png");
    plate->setPosition(0, -70);
    title_->addChild(plate);
    addChild(title_);

    // A card shows its value with one decimal (2.5 gives "2.5"); a map shows a fixed title picture
    // and ignores the value. Any other kind leaves card_ and titleContent_ null, which the code
    // below and onUpdateRoll check for.
    if (kind_ == kCard) {
        card_ = engine::Sprite::createWithSpriteFrameName("tp_card.png");
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value_));
        engine::CharMapLabel* label = engine::CharMapLabel::create(text, "tp_number2.png", 29, 36, '.');
        label->setAnchorPoint({0.5f, 0.5f});
        titleContent_ = label;
    } else if (kind_ == kMap) {
        card_ = engine::Sprite::createWithSpriteFrameName("tp_map.png");
        titleContent_ = engine::Sprite::createWithSpriteFrameName("tp_t_5.png");
    }
    if (card_) {
        card_->setPosition(begin_);
        card_->setRotation(2.0f * static_cast<float>(swing_));
        addChild(card_, kCardZ);
    }
    if (titleContent_) {
        titleContent_->setPosition(0, -60);
        title_->addChild(titleContent_, kTitleZ);
    }
    schedule(&FishRewardNode::onUpdateRoll);
}

// Counts calls and ignores dt, so the swing lasts 120 ticks whatever the frame rate: about 2 s at
// 60 ticks a second. Tick 121 stops the schedule and starts the closing actions.
void FishRewardNode::onUpdateRoll(float /*dt*/) {
    ++ticks_;
    if (ticks_ <= kSwingTicks) {
        if (card_) card_->setRotation(2.0f * static_cast<float>(swing_));
        // The flip comes before the step. swing_ climbs from -10 to 10 in 20 ticks, tick 21 turns
        // it down to 9, it reaches -11 on tick 41, and tick 42 turns it up again. The card thus
        // tilts between -22 and 20 degrees, and tick 120 leaves it at -10 degrees for the flight.
        if (ticks_ % kSwingFlipTicks == 0) swingUp_ = swingUp_ == 1 ? 0 : 1;
        swing_ += swingUp_ == 1 ? 1 : -1;
        return;
    }
    // Must stop here, or each further tick would add the closing actions again.
    unschedule(&FishRewardNode::onUpdateRoll);
    wheel_->runAction(engine::ScaleTo::create(0.5f, 0.0f));
    title_->runAction(engine::ScaleTo::create(0.5f, 0.0f));
    auto removeReward = engine::CallFunc::create([this] { removeFromParent(); });
    if (card_ == nullptr) {
        // A reward of another kind has nothing to fly: it goes once the wheel has shrunk.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), removeReward));
        return;
    }
    auto squash = engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.0f, 0.6f), engine::ScaleTo::create(0.1f, 1.0f, 1.0f));
    auto hop = engine::Sequence::create(engine::MoveBy::create(0.2f, {0, 20}), engine::MoveBy::create(0.2f, {0, -20}));
    auto fly = engine::Spawn::create(engine::MoveTo::create(1.0f, end_), engine::FadeTo::create(1.5f, 0));
    // The squash (0.2 s) runs within the hop (0.4 s). The flight then takes 1.5 s, as a Spawn
    // lasts as long as its longest part: the card reaches the cannon after 1 s with a third of its
    // opacity left and fades out there. The node goes after 1.9 s.
    card_->runAction(engine::Sequence::create(engine::Spawn::create(squash, hop), fly, removeReward));
}

// ---- Items ----

ItemNode* ItemNode::create(SPoint from, SPoint to) { return engine::createAutoreleased<ItemNode>(from, to); }

bool ItemNode::init(SPoint from, SPoint to) {
    if (!Node::init()) return false;
    begin_ = screenPoint(from);
    end_ = screenPoint(to);
    return true;
}

// Null means that the id has no picture; startAnimationToFade then drops the node instead of
// creating a sprite.
const char* ItemNode::pictureOf(int item) {
    switch (item) {
        case kSkillLock: return "lock_skill.png";
        case kSkillFreeze: return "frozen_skill.png";
        case kSkillLaser: return "laser_skill.png";
        case kSkillLamp: return "ald_skill.png";
        case kSkillBombSmall: return "bomb_0.png";
        case kSkillBombMedium: return "bomb_1.png";
        case kSkillBombLarge: return "bomb_2.png";
        case kSkillFrenzy: return "crazy_skill.png";
        default: return nullptr;
    }
}

void ItemNode::startAnimationToFade(int item) {
    const char* picture = pictureOf(item);
    if (picture == nullptr) {
        removeFromParent();
        return;
    }
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(picture);
    const float a = static_cast<float>(scatter());
    const float b = static_cast<float>(scatter());
    // Shifts the scattered start by 50 units left and down, unlike the diamonds, which add the
    // bare offsets.
    sprite->setPosition(begin_.x - 50 + a, begin_.y - 50 + b);
    addChild(sprite, kDropZ);
    sprite->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::MoveTo::create(1.0f, end_),
                                               engine::CallFunc::create([this] {
                                                   playEffect("mygold");
                                                   // Comes after the sound because it may end the node.
                                                   removeFromParent();
                                               })));
}

}  // namespace kelp
