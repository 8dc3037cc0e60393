/*
 * Throws up golds that rise and fall under gravity, pause, then fly to a target while fading.
 * StartPlay places the fountain, update emits one gold a frame until the limit, and each gold's
 * remaining life picks its phase. Flight is computed here, but the last stretch is left to engine
 * actions. The fountain removes itself once emission has ended and golds_ is empty.
 */
#include "game/effects/GoldFountain.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

GoldFountain* GoldFountain::StartPlay(const engine::Vec2& from, const engine::Vec2& to) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    // The target is made relative to the fountain, because the golds are its children and move in
    // its coordinates.
    GoldFountain* fountain = create(to - from);
    fountain->setPosition(from);
    scene->addChild(fountain, kZOrder);
    return fountain;
}

GoldFountain* GoldFountain::create(const engine::Vec2& target) { return engine::createAutoreleased<GoldFountain>(target); }

bool GoldFountain::init(const engine::Vec2& target) {
    if (!Node::init()) return false;
    target_ = target;
    emitting_ = true;
    static unsigned fountains = 0;
    random_.seed(++fountains);
    return true;
}

void GoldFountain::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void GoldFountain::CreatOne() {
    OneGold gold;
    gold.sprite = engine::Sprite::create("Hall/gold/gold_0.png");
    gold.sprite->setScale(0.8f);
    gold.sprite->runAction(engine::RepeatForever::create(engine::SpinYBy::create(0.5f, 360.0f)));
    addChild(gold.sprite);
    // Life counts down through the phases: a gold given 1.8 flies for 0.8 s, hangs still for 0.5
    // s, then homes for its last 0.5 s.
    gold.life = 1.5f + 0.5f * uniform();
    gold.horizontalSpeed = 200.0f * uniform() - 100.0f;
    gold.verticalSpeed = 200.0f * uniform() + 300.0f;
    golds_.push_back(gold);
    ++made_;
}

void GoldFountain::update(float dt) {
    if (emitting_) {
        // The update that passes the limit still makes its gold, so emission ends one past
        // kLastEmission.
        if (++emitted_ > kLastEmission) emitting_ = false;
        CreatOne();
    }
    for (OneGold& gold : golds_) {
        gold.life -= dt;
        if (gold.life >= 1.0f) {
            gold.verticalSpeed -= kGravity * dt;
            gold.sprite->setPosition(gold.sprite->getPosition() + engine::Vec2(dt * gold.horizontalSpeed, dt * gold.verticalSpeed));
        } else if (gold.life < 0.5f && !gold.homing) {  // a long frame may carry it past 0
            // Set once so that later frames do not start the move again.
            gold.homing = true;
            gold.sprite->runAction(engine::Spawn::create(engine::MoveTo::create(0.5f, target_), engine::FadeOut::create(0.5f)));
        }
    }
    // A gold that has flown into the target is gone.
    const auto arrived = [this](const OneGold& gold) {
        // The homing test keeps a gold that merely crosses the target in flight from being taken.
        if (!gold.homing || gold.sprite->getPosition() != target_) return false;
        gold.sprite->removeFromParent();
        return true;
    };
    golds_.erase(std::remove_if(golds_.begin(), golds_.end(), arrived), golds_.end());
    // Once the last gold has arrived the fountain has nothing more to show.
    if (emitting_ || !golds_.empty()) return;
    // Without this, another update could start a second RemoveSelf.
    unscheduleUpdate();
    runAction(engine::RemoveSelf::create());
}
