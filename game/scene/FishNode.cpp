/*
 * Puts a moving fish on the screen and plays out its life. onStartSwing builds the sprites and
 * starts the frame updates; update moves the fish, places the node and lets go of locks at the
 * edge or at the path's end. CatchFish stops the movement, starts the death effect, marks the fish
 * dying and shows the rewards; onDeathEnd marks it dead and clears its group or the screen.
 * onStartSwing has to run before CatchFish, which plays on the effect sprite made there.
 */
#include "game/scene/FishNode.h"

#include "app/MTData.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/resources/AnimationCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/IGameController.h"
#include "game/scene/SpriteTint.h"
#include "game/world/Bomb.h"
#include "game/world/Bullet.h"
#include "game/world/MathAide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace kelp {

namespace {

constexpr float kWorldHeight = 720.0f;
constexpr int kNoGroup = -1;

engine::Animation* animation(const std::string& name) { return engine::AnimationCache::getInstance()->getAnimation(name); }

std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A sprite that turns 360° every `seconds`, for ever.
engine::Sprite* spinning(const char* frame, float seconds) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(seconds, 360.0f)));
    return sprite;
}

}  // namespace

// The fractions are dropped before the y axis is turned over, so the fish stands on whole units:
// (100.7, 200.9) becomes (100, 520).
engine::Vec2 FishScreenPoint(float worldX, float worldY) {
    return {std::trunc(worldX), kWorldHeight - std::trunc(worldY)};
}

CFishNode* CFishNode::create() { return engine::createAutoreleased<CFishNode>(); }

bool CFishNode::init() {
    if (!Node::init()) return false;
    SetPosition(-2000.0f, -2000.0f);
    return true;
}

// The kind, special_ and ring_ choose the sprites once, here, so they have to be set before this
// call; changing them later adds or removes no ring.
void CFishNode::onStartSwing() {
    const int kind = GetKind();
    if (kind == kLampFishKind) {
        SoundManager::shared()->play("ald_water", AUDIO_EFFECT);
        body_ = engine::Sprite::createWithSpriteFrameName("lamp_fish.png");
        body_->setScale(1.5f);
        lamp_ = body_;
        // Grows in with a whole turn, then rocks for ever.
        body_->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::ScaleTo::create(1.0f, 0.8f), engine::RotateBy::create(1.0f, 360.0f)),
            engine::CallFuncN::create([](engine::Node* node) {
                // The turns of 30, −60 and 30 degrees add up to zero, so the rocking does not
                // drift. It is started from a callback because an endless action cannot be a step
                // of a sequence.
                node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    engine::RotateBy::create(0.5f, 30.0f), engine::RotateBy::create(1.0f, -60.0f),
                    engine::RotateBy::create(0.5f, 30.0f))));
            })));
    } else {
        // Starts without a picture; the swim animation supplies the frames.
        body_ = engine::Sprite::create();
        if (engine::Animation* swim = animation(numbered("afish_%d", kind)))
            body_->runAction(engine::RepeatForever::create(engine::Animate::create(swim)));
    }
    addChild(body_, 10);

    // The death effect has a sprite of its own, so the body can be hidden while the effect plays.
    effect_ = engine::Sprite::create();
    effect_->setVisible(false);
    addChild(effect_, 10);

    // The rings lie at depth 1, under the body at 10; the background for special_ 5 goes to −1,
    // behind both.
    if (special_ == 3) addChild(spinning("afish_27_0.png", 5.0f), 1, kGroupRingTag);
    if (special_ == 4) addChild(spinning("afish_28_0.png", 5.0f), 1, kGroupRingTag);
    if (special_ == 5) addChild(engine::Sprite::createWithSpriteFrameName("electric_fish_bg.png"), -1);
    if (ring_ == 1) addChild(spinning("afish_38_0.png", 5.0f), 1);
    if (IsBossKind(kind)) setScale(1.0f);

    CaclutePath();
    // Placed at once, so the fish is not drawn at the node's default position before its first
    // update.
    placeOnScreen();
    scheduleUpdate();
}

void CFishNode::placeOnScreen() {
    setPosition(FishScreenPoint(GetX(), GetY()));
    setRotation(GetRotation());
}

void CFishNode::update(float dt) {
    if (GetStatus() != FISH_STATUS_LIVE) return;
    CFish::OnUpdate(dt);
    placeOnScreen();
    if (locked_) {
        const float x = std::trunc(GetX()), y = std::trunc(GetY());
        // The whole-number position is tested: x = 0.9 counts as 0 and lets go, x = 1279.8 counts
        // as 1279 and keeps the lock.
        if (x < 1 || x > 1279 || y < 1 || y > 719) releaseLocks();
    }
    if (EndPath()) {
        // The locks go while the fish's id is still in the registry; the entry is deleted only
        // afterwards.
        if (locked_) releaseLocks();
        if (IGameController* game = GameController()) game->GetFishManagerMap().DeleteEntity(GetId());
        // Removal is left to an action, so the node is not taken from its parent, and perhaps
        // destroyed, in the middle of its own update.
        runAction(engine::CallFunc::create([this] { onRemove(); }));
    }
}

// The fish left the area or its path: every chair that marks it lets go, and the local player's
// automatic fire stops with its lock.
void CFishNode::releaseLocks() {
    IGameController* game = GameController();
    for (int chair = 0; chair < kChairs; ++chair) {
        if (lockMarkers_[chair] == nullptr) continue;
        if (game == nullptr) continue;
        game->clearLockFishByChairID(chair);
        if (CannonLayerEx* cannons = game->GetCannonExManager()) cannons->onDismissTrack(chair);
        if (chair == game->GetMeChairID()) game->onStopAutoFire();
    }
    locked_ = false;
}

void CFishNode::onLocked(int chair) {
    if (chair < 0 || chair >= kChairs) return;
    SoundManager::shared()->play("lock_fish", AUDIO_EFFECT);
    locked_ = true;
    // A chair that locks the same fish again gets a fresh marker in place of the old one, never
    // two.
    if (lockMarkers_[chair]) lockMarkers_[chair]->removeFromParent();
    lockMarkers_[chair] = spinning("se_sd0.png", 4.0f);
    addChild(lockMarkers_[chair], 1000);
}

void CFishNode::unLocked(int chair) {
    locked_ = false;
    if (chair < 0 || chair >= kChairs || lockMarkers_[chair] == nullptr) return;
    if (IGameController* game = GameController())
        if (CannonLayerEx* cannons = game->GetCannonExManager()) cannons->onDismissTrack(chair);
    lockMarkers_[chair]->removeFromParent();
    // A marker pointer that is not null means the marker is still attached; onLocked and
    // releaseLocks rely on that, so it is cleared together with the removal.
    lockMarkers_[chair] = nullptr;
}

void CFishNode::OnBombLock() {
    SoundManager::shared()->play("lock_fish", AUDIO_EFFECT);
    // The sound comes with every call, the marker only with the first.
    if (bombMarker_) return;
    bombMarker_ = spinning("se_sd0.png", 2.0f);
    addChild(bombMarker_, 1000, kBombMarkerTag);
}

void CFishNode::setFishVisible(bool visible) {
    // The body only: a dying member keeps its death effect on screen.
    if (body_) body_->setVisible(visible);
}

// The kelp:: prefix is needed: without it the name would find this member, which takes no
// arguments, instead of the free function.
void CFishNode::onStartColorBlend() { kelp::onStartColorBlend(body_, 0.2f, 1.0f, 0.0f, 1.0f, 1.0f); }

void CFishNode::onStartWhiteBlend() { kelp::onStartColorBlend(body_, 0.2f, 0.3f, 0.3f, 0.3f, 1.0f); }

// Later rules override earlier ones. Kind 5 alone plays "dfish_%d" at scale 1.3 three times; in a
// group it plays "effect02" at scale 5 once. With special_ 5 a group fish keeps the effect of its
// kind but still plays it once.
CFishNode::Death CFishNode::deathOf() const {
    const int kind = GetKind();
    Death death{"dfish_%d", 1.3f, 3};
    if (kind >= 19 && kind <= 28)
        death = {"effect02", 5.0f, 1};
    else if (kind == kScreenClearKind)
        death = {"effect00", 10.0f, 1};
    else if (kind == 29 || kind == 30 || kind >= 32)
        death = {"effect01", 5.0f, 1};
    if (GetGroup() != kNoGroup && special_ != 5) death = {"effect02", 5.0f, 1};
    // Kinds above 18 and group fish play once; the others three times.
    death.times = (kind > 18 || GetGroup() != kNoGroup) ? 1 : 3;
    return death;
}

void CFishNode::CatchFish(const CMD_S_CATCH_FISH& record) {
    if (IsDead()) return;
    const int kind = GetKind();
    IGameController* game = GameController();

    CatchFishPlaySound();
    // No more movement from here on: the effect and the rewards use the place where the fish was
    // caught.
    unscheduleUpdate();
    if (body_) {
        body_->stopAllActions();
        onStopColorBlend(body_);
    }
    effect_->setScale(1.3f);
    const Death death = deathOf();
    effect_->setScale(death.scale);

    if (kind >= 17 && kind <= 32 && game) game->ShakeScreen();
    if (special_ == 5) CatchLightFish(record);

    // Only the "dfish_%d" entry is a pattern that needs the kind filled in; the other names are
    // used as they are.
    const std::string name = std::string(death.animation) == "dfish_%d" ? numbered("dfish_%d", kind) : death.animation;
    engine::FiniteTimeAction* play = nullptr;
    if (engine::Animation* anim = animation(name)) {
        engine::Animate* animate = engine::Animate::create(anim);
        // deathOf gives 1 or 3 plays and nothing else, so the fixed 3 matches. The cast gives both
        // branches a common pointer type.
        play = death.times == 1 ? static_cast<engine::FiniteTimeAction*>(animate) : engine::Repeat::create(animate, 3);
    }
    effect_->setVisible(true);
    // Without the animation the end step still comes, so the fish is removed.
    effect_->runAction(engine::Sequence::create(play, engine::CallFunc::create([this] { onDeathEnd(); }),
                                                engine::RemoveSelf::create()));
    // BulletHitTest and update both ask for FISH_STATUS_LIVE, so a dying fish stops no more
    // bullets and moves no further.
    setStatus(FISH_STATUS_DYING);
    if (body_) body_->setVisible(false);
    if (GetGroup() != kNoGroup && game) game->onSetGroupFishVisible(GetGroup(), false);

    showRewards(record);
}

// Runs after the death animation, so the other fish are cleared only once the effect has been
// seen. A fish of the screen-clearing kind that belongs to a group clears just that group; a lone
// fish of another kind only changes its status.
void CFishNode::onDeathEnd() {
    setStatus(FISH_STATUS_DEAD);
    effect_->setScale(2.0f);
    IGameController* game = GameController();
    if (game == nullptr) return;
    if (GetGroup() == kNoGroup) {
        if (GetKind() == kScreenClearKind) game->onClearFishCaughtWith(GetId());
    } else {
        game->onClearFishByGroup(GetGroup());
    }
}

void CFishNode::showRewards(const CMD_S_CATCH_FISH& record) {
    IGameController* game = GameController();
    if (game == nullptr) return;
    // The chair is in the low 16 bits: 0x00010002 means chair 2.
    const int chair = static_cast<int>(record.dwChairID & 0xFFFF);
    const SPoint at{GetX(), GetY()};
    const int kind = GetKind();
    // Diamonds are shown on top of whatever the kind pays below. In these calls a negative number
    // stands in the kind's place for the special fish: −1 card, −2 map, −3 screen-clearing.
    if (record.lDiamondsWon > 0) game->onShowDiamondReward(chair, at, record.lDiamondsWon, kind == kScreenClearKind ? -3 : kind);
    SoundManager* sound = SoundManager::shared();
    if (kind == kCardFishKind) {
        sound->play("mfish_gold", AUDIO_EFFECT);
        game->onShowReward(chair, at, record.lCoinsWon, -1, record.fRewardFactor);
    } else if (kind == kMapFishKind) {
        sound->play("mfish_gold", AUDIO_EFFECT);
        game->onShowReward(chair, at, 0, -2, record.fRewardFactor);
    } else if (kind == kScreenClearKind) {
        sound->play("mfish_gold", AUDIO_EFFECT);
        game->onShowReward(chair, at, record.lCoinsWon, -3, record.fRewardFactor);
    } else {
        if (record.lCoinsWon >= 1) {
            sound->play("get_gold", AUDIO_EFFECT);
            game->onShowReward(chair, at, record.lCoinsWon, kind, record.fRewardFactor);
        }
        // Independent of the catcher's own coins: with lCoinsWon 0 and lSecondCoins 500 only the
        // second chair gets a display, and "get_gold" is not played.
        if (record.lSecondCoins != 0)
            game->onShowReward(record.wSecondChair, at, record.lSecondCoins, kind, record.fRewardFactor);
    }
}

void CFishNode::CatchFishPlaySound() {
    const int kind = GetKind();
    std::string name;
    // special_ decides before the kind does. Otherwise kind 12 plays "mfish_12", while kind 20,
    // like the others above 16 except 24, plays "mfish_31".
    if (special_ == 3 || special_ == 4)
        name = "mfish_31";
    else if (special_ == 5)
        name = "electric";
    else if (kind == 24)
        name = "mfish_no";
    else
        name = numbered("mfish_%d", kind <= 16 ? kind : 31);
    IGameController* game = GameController();
    // Without a controller the kind's own number stands in for its multiple.
    const int multiple = game ? game->FishMultiple(kind) : kind;
    if (multiple < 20) {
        // Small fish are heard four times in ten.
        const bool play = std::rand() % 10 <= 3;
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        if (!play) return;
    }
    SoundManager::shared()->play(name, AUDIO_EFFECT);
}

void CFishNode::CatchLightFish(const CMD_S_CATCH_FISH& record) {
    IGameController* game = GameController();
    if (game == nullptr || record.nCaughtCount < 1) return;
    // The first id of the record is the fish the bolts start from; the ids after it are the
    // targets. If the first is no longer there, no bolt is drawn and no target is caught.
    CFishNode* source = game->GetFish(record.dwCaughtIDs[0]);
    if (source == nullptr) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const int count = std::min(record.nCaughtCount, kCatchRecordFish);
    for (int i = 1; i < count; ++i) {
        CFishNode* target = game->GetFish(record.dwCaughtIDs[i]);
        if (target == nullptr) continue;
        if (scene) {
            auto* bolt = engine::Sprite::create();
            bolt->setAnchorPoint({0.0f, 0.5f});
            bolt->setPosition(FishScreenPoint(source->GetX(), source->GetY()));
            bolt->setRotation(-(CMathAide::CalcAngleEx(source->GetX(), source->GetY(), target->GetX(), target->GetY()) + 90.0f));
            // The bolt is anchored at its left end on the source and stretched along its length: a
            // target 460 away gives a scale of 2.
            bolt->setScaleX(CMathAide::CalcDistance(source->GetX(), source->GetY(), target->GetX(), target->GetY()) / 230.0f);
            engine::Animation* light = animation("light1");
            bolt->runAction(engine::Sequence::create(light ? engine::Animate::create(light) : nullptr, engine::RemoveSelf::create()));
            // The bolt belongs to the scene, not to this fish, so it plays to its end even if the
            // fish node is removed. With no scene running the targets are still caught.
            scene->addChild(bolt, 1000);
        }
        CMD_S_CATCH_FISH share;
        share.dwChairID = record.dwChairID;
        share.lCoinsWon = record.lCoinsWon;
        // Each target goes through its own CatchFish and so has its own sound, death effect and
        // reward display.
        target->CatchFish(share);
    }
}

void CFishNode::onRemove() {
    if (IsBossKind(GetKind()))
        if (IGameController* game = GameController()) game->onStartMusic(false);
    // Comes last, because losing its parent may end the node.
    removeFromParent();
}

bool CFishNode::NetHitTest(CBullet* bullet) {
    if (!CFish::NetHitTest(bullet)) return false;
    // Only a bullet that the base test accepts tints the body.
    onStartColorBlend();
    return true;
}

bool CFishNode::BulletHitTest(CBullet* bullet) {
    // A locked bullet flies past every fish but its target. A null bullet gets through this line
    // and is turned away by the next.
    if (bullet && bullet->IsLocked() && bullet->GetTarget() != GetId()) return false;
    if (bullet == nullptr || GetStatus() != FISH_STATUS_LIVE) return false;
    // The same test as every fish's, on the box of this pose.
    const PoseBox& pose = poseBox();
    const float px = bullet->GetX(), py = bullet->GetY();
    // Most of the work is saved here: a point outside the upright bounds cannot lie in the turned
    // box, so the exact test is skipped.
    if (pose.quickMiss && (px < pose.minX || px > pose.maxX || py < pose.minY || py > pose.maxY)) return false;
    return pose.box.ComputeCollision(px, py);
}

// The box is rebuilt only when position, rotation or size has changed, so several bullets tested
// against one pose share the result. Anything new that HitBox comes to depend on has to join this
// comparison, or a stale box would be returned.
const CFishNode::PoseBox& CFishNode::poseBox() {
    const FishBox size = HitBoxSize();
    PoseBox& p = poseBox_;
    if (p.built && p.x == GetX() && p.y == GetY() && p.rotation == GetRotation() && p.size.width == size.width &&
        p.size.height == size.height)
        return p;
    p.x = GetX();
    p.y = GetY();
    p.rotation = GetRotation();
    p.size = size;
    p.box = HitBox();
    p.built = true;
    p.minX = p.maxX = p.box.corners[0].x;
    p.minY = p.maxY = p.box.corners[0].y;
    bool finite = true;
    for (const SPoint& c : p.box.corners) {
        finite = finite && std::isfinite(c.x) && std::isfinite(c.y);
        p.minX = std::min(p.minX, c.x);
        p.maxX = std::max(p.maxX, c.x);
        p.minY = std::min(p.minY, c.y);
        p.maxY = std::max(p.maxY, c.y);
    }
    // Slack for rounding, so the quick test does not refuse a point the exact test would take. It
    // grows with the coordinates, as float error does: a 200 × 100 box with its corner at (600,
    // 300) gets 1 + 0.0001 · 1200 = 1.12.
    const float margin = 1.0f + 1e-4f * (p.maxX - p.minX + p.maxY - p.minY + std::fabs(p.minX) + std::fabs(p.minY));
    p.minX -= margin;
    p.maxX += margin;
    p.minY -= margin;
    p.maxY += margin;
    // With a corner that is not finite, or a half side of zero, the bounds prove nothing, so every
    // point goes to the exact test.
    p.quickMiss = finite && size.width / 2 != 0 && size.height / 2 != 0;
    return p;
}

bool CFishNode::BombHitTest(CBomb* bomb) {
    // A bomb can hit only the fish it was aimed at; a null bomb is left to the base test.
    if (bomb && bomb->GetTarget() != GetId()) return false;
    return CFish::BombHitTest(bomb);
}

}  // namespace kelp
