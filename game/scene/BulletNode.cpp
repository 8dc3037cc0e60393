/*
 * Moves bullets and bomb shells in world coordinates and mirrors the result onto scene nodes. Both
 * follow one pattern: onStartFlying picks the picture and schedules update, update steps the world
 * object and then places the node, and a one-way change of state_ ends the flight and starts a
 * closing animation whose last step removes the node. A bullet is netted by a call from outside,
 * while a shell tests its target itself. The values that onStartFlying reads from the object must
 * be set before it is called.
 */
#include "game/scene/BulletNode.h"

#include "app/MTData.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/events/NotificationCenter.h"
#include "engine/resources/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "game/protocol/CatchRecords.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/IGameController.h"
#include "game/world/FishRegistry.h"

#include <cstdio>
#include <string>

namespace kelp {

namespace {

constexpr float kPi = 3.14159265358979f;

engine::Animate* animateOnce(const char* name) {
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
    return animation ? engine::Animate::create(animation) : nullptr;
}

}  // namespace

// The world counts y downwards from the top of a 720-high field and the screen upwards, so world
// (100, 20) becomes screen (100, 700).
engine::Vec2 BulletScreenPoint(float worldX, float worldY) { return {worldX, 720.0f - worldY}; }

// ---- NetNode ----

NetNode* NetNode::create() { return engine::createAutoreleased<NetNode>(); }

// The four sprites are made once, hidden, under tags 0 to 3; setNodeFrame finds them by these
// tags.
bool NetNode::init() {
    if (!Node::init()) return false;
    for (int tag = 0; tag < kNets; ++tag) {
        auto* net = engine::Sprite::create();
        net->setVisible(false);
        addChild(net, 0, tag);
    }
    return true;
}

void NetNode::setNodeFrame(int cannonType, int barrels) {
    struct Place {
        float x, y;
    };
    // The nets in the triangle and the square stand 80 apart along each side and are centred on
    // the node, so the group opens around the point of the hit.
    static constexpr Place kTriangle[] = {{-40, -23.094f}, {40, -23.094f}, {0, 46.188f}};
    static constexpr Place kSquare[] = {{-40, -40}, {40, -40}, {-40, 40}, {40, 40}};
    static constexpr Place kPair[] = {{-40, 0}, {40, 0}};
    const Place* places = kPair;
    int shown = 2;
    if (barrels == 3) places = kTriangle, shown = 3;
    if (barrels == 4) places = kSquare, shown = 4;
    char frame[32];
    std::snprintf(frame, sizeof frame, "net_%d.png", cannonType);
    for (int tag = 0; tag < kNets; ++tag) {
        auto* net = getChildByTag<engine::Sprite>(tag);
        if (net == nullptr) continue;
        net->setVisible(tag < shown);
        // Stops here because places has just shown entries: with two nets, tags 2 and 3 would read
        // past the end of kPair.
        if (tag >= shown) continue;
        net->setSpriteFrame(frame);
        net->setPosition(places[tag].x, places[tag].y);
    }
}

// ---- CBulletNode ----

CBulletNode* CBulletNode::create() { return engine::createAutoreleased<CBulletNode>(); }

bool CBulletNode::init() {
    if (!Node::init()) return false;
    sprite_ = engine::Sprite::create();
    addChild(sprite_);
    net_ = NetNode::create();
    addChild(net_, 10);
    state_ = kFlying;
    return true;
}

void CBulletNode::placeOnScreen() {
    setPosition(BulletScreenPoint(GetX(), GetY()));
    // The world's rotation is in radians and the node's in degrees.
    setRotation(GetRotation() * 180.0f / kPi);
}

// Kind and barrels name the picture, so kind 3 with 2 barrels takes bullet_bullet3_2.png. Placing
// the node before the first update keeps it from being drawn at its old position.
void CBulletNode::onStartFlying() {
    Create();
    char frame[48];
    std::snprintf(frame, sizeof frame, "bullet_bullet%d_%d.png", static_cast<int>(GetKind()), barrels_);
    sprite_->setSpriteFrame(frame);
    placeOnScreen();
    scheduleUpdate();
}

void CBulletNode::update(float dt) {
    if (state_ != kFlying) return;
    CBullet::OnUpdate(dt);
    placeOnScreen();
}

// The state test makes a second hit harmless: one net, one removal. Stopping the updates pins the
// node where it hit. The four scale steps last 0.08 + 0.08 + 0.16 + 0.16 = 0.48 seconds, after
// which onRemove takes the node away with its net and spray.
void CBulletNode::CaseNetEx() {
    if (state_ != kFlying) return;
    state_ = kNetted;
    unscheduleUpdate();
    sprite_->setVisible(false);
    net_->setNodeFrame(GetKind(), barrels_);
    net_->setScale(0.8f);
    net_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.08f, 0.5f), engine::ScaleTo::create(0.08f, 0.3f), engine::ScaleTo::create(0.16f, 0.6f),
        engine::ScaleTo::create(0.16f, 0.4f), engine::CallFunc::create([this] { onRemove(); })));
    auto* spray = engine::Sprite::createWithSpriteFrameName("spray_1.png");
    spray->setScale(0.5f);
    spray->setPosition(sprite_->getPosition());
    spray->runAction(engine::Sequence::create(animateOnce("spray"), engine::RemoveSelf::create()));
    addChild(spray, 5);
}

void CBulletNode::onRemove() {
    sprite_->setVisible(false);
    removeFromParent();
}

// ---- CBombBulletNode ----

CBombBulletNode* CBombBulletNode::create() { return engine::createAutoreleased<CBombBulletNode>(); }

bool CBombBulletNode::init() {
    if (!Node::init()) return false;
    shell_ = engine::Sprite::create();
    addChild(shell_);
    state_ = kFlying;
    return true;
}

void CBombBulletNode::placeOnScreen() {
    setPosition(BulletScreenPoint(GetX(), GetY()));
    setRotation(GetRotation() * 180.0f / kPi);
}

void CBombBulletNode::onStartFlying(int skillId, uint32_t targetFishId, int chair) {
    owner_ = chair;
    skill_ = skillId;
    SoundManager::shared()->play("bomb_fire", AUDIO_EFFECT);
    SetTarget(targetFishId);
    Create();
    // Skill ids other than 1005 and 1006 fall back to the first bomb's picture.
    const char* picture = skillId == 1005 ? "bomb_1.png" : (skillId == 1006 ? "bomb_2.png" : "bomb_0.png");
    shell_->setSpriteFrame(picture);
    placeOnScreen();
    scheduleUpdate();
}

// Contact is tested before the step, at the place reached in the previous frame. A target that is
// gone gives null, and the shell then just flies on. In the contact branch game needs no test of
// its own, since target is non-null only when game is.
void CBombBulletNode::update(float dt) {
    if (state_ != kFlying) return;
    IGameController* game = GameController();
    CFishNode* target = game ? game->GetFish(GetTarget()) : nullptr;
    if (target && target->BombHitTest(this)) {
        CaseNet();
        // Only the owner reports its shell's blast: the server knows the shell by its owner.
        if (owner_ != game->GetMeChairID()) return;
        CMD_C_CATCH_FISH request;
        request.dwBulletID = GetId();
        request.dwFishIDs[0] = GetTarget();
        game->Send(request);
        // This is the message on which BombNode takes one bomb off its count, so it is posted for
        // the local player's shell alone.
        engine::NotificationCenter::getInstance()->postNotification("BOMB_START_MSG",
                                                                    MTData::create(static_cast<unsigned long>(skill_)));
        return;
    }
    CBomb::OnUpdate(dt);
    // A shell that leaves the area plays the same blast, but sends no catch request and posts no
    // message.
    if (IsOutOfArea()) {
        CaseNet();
        return;
    }
    placeOnScreen();
}

// state_ changes before anything else starts, so a repeated call cannot add a second blast or run
// onBlastEnd twice.
void CBombBulletNode::CaseNet() {
    if (state_ != kFlying) return;
    state_ = kExploded;
    unscheduleUpdate();
    shell_->setVisible(false);
    auto* blast = engine::Sprite::create();
    blast->setScale(4.0f);
    blast->setPosition(shell_->getPosition());
    addChild(blast, 5);
    SoundManager::shared()->play("bomb_blast", AUDIO_EFFECT);
    blast->runAction(engine::Sequence::create(animateOnce("bomb2"), engine::CallFunc::create([this] { onBlastEnd(); })));
}

void CBombBulletNode::onBlastEnd() {
    IGameController* game = GameController();
    if (game) {
        // Another player's blast leaves the local bomb armed.
        if (GameScene* scene = game->GetGameScene(); scene && owner_ == game->GetMeChairID()) scene->setBombArmed(0);
        game->onEndBombState(owner_);
    }
    // Comes last because removal may release the node, and owner_ is still read above.
    removeFromParent();
}

}  // namespace kelp
