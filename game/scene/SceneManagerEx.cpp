/*
 * Switches the sea background with five sprites that are created once, start hidden and are then
 * only moved, shown and restacked. onShowScene changes the picture at once. onShowTideAnim slides
 * the next picture and the waves in from the right, and the end of that slide calls onTideEnd,
 * which passes the picture to current_ and hides the helpers for the next tide. tideRunning_ keeps
 * a second tide out, and nextScene_ carries the scene id across the slide.
 */
#include "game/scene/SceneManagerEx.h"

#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/resources/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "game/scene/IGameController.h"

#include <cmath>
#include <cstdio>

namespace kelp {

namespace {

constexpr int kWaveAction = 41;

engine::Sprite* hiddenAtCentre() {
    auto* sprite = engine::Sprite::create();
    sprite->setPosition(640, 360);
    sprite->setVisible(false);
    return sprite;
}

}  // namespace

SceneManagerEx* SceneManagerEx::create() { return engine::createAutoreleased<SceneManagerEx>(); }

bool SceneManagerEx::init() {
    if (!Node::init()) return false;
    current_ = hiddenAtCentre();
    addChild(current_);
    incoming_ = hiddenAtCentre();
    addChild(incoming_);
    wave0_ = hiddenAtCentre();
    addChild(wave0_, 10);
    wave1_ = hiddenAtCentre();
    addChild(wave1_);
    warning_ = engine::Sprite::createWithSpriteFrameName("ge_tide_coming.png");
    warning_->setPosition(640, 360);
    warning_->setVisible(false);
    addChild(warning_);
    return true;
}

// Counts from the next tide on, since a running one took its duration when its moves were created.
void SceneManagerEx::setSceneUnit(float seconds) {
    tideSeconds_ = (std::isfinite(seconds) && seconds > 0.0f) ? seconds : 0.0f;
}

int SceneManagerEx::backgroundOf(int sceneId) {
    switch (sceneId) {
        case 0: return 2;
        case 6: return 7;
        case 9: return 8;
        default: return sceneId;
    }
}

std::string SceneManagerEx::backgroundFrameOf(int sceneId) {
    char name[40];
    // The longest int takes 11 characters, so the name needs at most 32 bytes with its terminator.
    // Scene 6 gives "game_background_7.png".
    std::snprintf(name, sizeof name, "game_background_%d.png", backgroundOf(sceneId));
    return name;
}

void SceneManagerEx::onShowScene(int sceneId) {
    // A negative id counts as scene 0, which shows background 2.
    currentScene_ = sceneId < 0 ? 0 : sceneId;
    // A missing picture keeps the previous one.
    current_->setSpriteFrame(backgroundFrameOf(currentScene_));
    current_->setPosition(640, 360);
    current_->setVisible(true);
    reorderChild(current_, 10);
}

void SceneManagerEx::onShowTideTips() {
    // A repeated warning starts over: the old sequence must go, or its callback would hide the new
    // warning early. The opacity is reset in case the old one was half faded.
    warning_->stopAllActions();
    warning_->setOpacity(255);
    warning_->setVisible(true);
    reorderChild(warning_, 11);
    warning_->runAction(engine::Sequence::create(
        engine::DelayTime::create(3.0f), engine::FadeTo::create(1.0f, 0), engine::CallFunc::create([this] {
            warning_->setOpacity(255);
            warning_->setVisible(false);
            reorderChild(warning_, 0);
        })));
}

void SceneManagerEx::onShowTideAnim(int sceneId) {
    if (tideRunning_) return;
    SoundManager::shared()->play("scene_conver", AUDIO_EFFECT);
    tideRunning_ = true;
    // Kept as given, even if negative; onShowScene corrects it when the tide ends.
    nextScene_ = sceneId;

    incoming_->setSpriteFrame(backgroundFrameOf(sceneId < 0 ? 0 : sceneId));
    incoming_->setPosition(1920, 360);
    incoming_->setVisible(true);
    reorderChild(incoming_, 11);

    engine::Animation* water = engine::AnimationCache::getInstance()->getAnimation("ge_water");
    const float ys[2] = {168, 552};
    engine::Sprite* waves[2] = {wave0_, wave1_};
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* wave = waves[i];
        wave->stopAllActions();
        wave->setPosition(1344, ys[i]);
        wave->setVisible(true);
        reorderChild(wave, 11);
        if (water) {
            auto* loop = engine::RepeatForever::create(engine::Animate::create(water));
            loop->setTag(kWaveAction);
            wave->runAction(loop);
        }
        // The waves travel from 1344 to 64 and the new background from 1920 to 640, both 1280
        // units in the same time, so the waves stay 576 units left of its centre. A tide of 5 s
        // moves at 256 units a second.
        wave->runAction(engine::MoveTo::create(tideSeconds_, engine::Vec2(64, ys[i])));
    }
    incoming_->runAction(engine::Sequence::create(engine::MoveTo::create(tideSeconds_, engine::Vec2(640, 360)),
                                                  engine::CallFunc::create([this] { onTideEnd(); })));
}

void SceneManagerEx::onTideEnd() {
    // Comes first so that current_ shows the new scene where incoming_ has stopped before
    // incoming_ is hidden.
    onShowScene(nextScene_);
    incoming_->setOpacity(255);
    incoming_->setVisible(false);
    reorderChild(incoming_, 0);
    for (engine::Sprite* wave : {wave0_, wave1_}) {
        // The water loop repeats forever and would otherwise run on while hidden.
        wave->stopAllActions();
        wave->setVisible(false);
        reorderChild(wave, 0);
    }
    // Cleared before the music call, so the controller already finds isSwitching() false.
    tideRunning_ = false;
    if (IGameController* game = GameController()) game->onStartMusic(true);
}

}  // namespace kelp
