/*
 * Simulates a rain of golds by hand, without move actions. StartPlay puts the rain on the running
 * scene, entering it schedules update, and each update may add a gold before moving those in
 * golds_. That list points at child nodes, so a gold that is finished has to leave both the list
 * and the rain.
 */
#include "game/effects/GoldFallen.h"

#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace {

constexpr float kStartY = 740;
constexpr float kBottomY = -60;
constexpr float kGravity = 3000;
constexpr float kFallSpeed = 200;
// How much larger a gold is drawn per unit of depth it has come toward the viewer.
constexpr float kScalePerDepth = 1.0f / 500;

}  // namespace

OneGold* OneGold::create() { return engine::createAutoreleased<OneGold>(); }

bool OneGold::init() {
    if (!Node::init()) return false;
    addChild(engine::Sprite::createWithSpriteFrameName("gold_0.png"));
    return true;
}

GoldFallen* GoldFallen::create() { return engine::createAutoreleased<GoldFallen>(); }

bool GoldFallen::init() {
    if (!Node::init()) return false;
    static unsigned rains = 0;
    // Successive rains get different sequences, while the nth rain of a run always repeats the
    // same one.
    random_.seed(++rains);
    return true;
}

GoldFallen* GoldFallen::StartPlay() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    GoldFallen* rain = create();
    scene->addChild(rain, kZOrder);
    SoundManager::shared()->play("gold_down", AUDIO_EFFECT);
    return rain;
}

void GoldFallen::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void GoldFallen::makeGold() {
    OneGold* gold = OneGold::create();
    gold->setPosition(uniform() * 1280.0f, kStartY);
    gold->verticalSpeed = kFallSpeed;
    gold->depthSpeed = static_cast<float>(uniformInt(-500, -250));
    addChild(gold);
    golds_.push_back(gold);
    ++made_;
}

void GoldFallen::update(float dt) {
    const int f = frames_++;
    // f is the count before this update: 0 to 100 each make a gold, and 101 starts the removal
    // timer once. Golds still in flight keep moving meanwhile.
    if (f > kLastGoldFrame && !stopped_) {
        stopped_ = true;
        runAction(engine::Sequence::create(engine::DelayTime::create(kLingerSeconds), engine::RemoveSelf::create()));
    }
    if (!stopped_) makeGold();

    // Golds are collected first because erasing from golds_ inside the loop would invalidate its
    // iterators.
    std::vector<OneGold*> gone;
    for (OneGold* gold : golds_) {
        gold->verticalSpeed += kGravity * dt;
        engine::Vec2 p = gold->getPosition();
        p.x -= dt * gold->horizontalSpeed;
        p.y -= dt * gold->verticalSpeed;
        // depthSpeed is negative, so depth grows: at -500, one second gives depth 500 and scale 2.
        gold->depth -= dt * gold->depthSpeed;
        if (p.y < kBottomY) {
            if (gold->bounced) {
                gone.push_back(gold);
                continue;
            }
            // Speed is positive downward, so a fall at 2000 becomes a rise at 1000 to 1600.
            // Sideways drift starts only here.
            p.y = 0;
            gold->verticalSpeed = -gold->verticalSpeed * (0.5f + 0.3f * uniform());
            gold->horizontalSpeed = static_cast<float>(uniformInt(-200, 200));
            gold->bounced = true;
        }
        gold->setPosition(p);
        gold->setScale(1.0f + gold->depth * kScalePerDepth);
    }
    for (OneGold* gold : gone) {
        golds_.erase(std::find(golds_.begin(), golds_.end(), gold));
        gold->removeFromParent();
    }
}
