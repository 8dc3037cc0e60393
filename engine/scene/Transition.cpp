/*
 * Plays a change of scene as a scene of its own, which forwards enter, exit, cleanup and drawing
 * to the two scenes it holds, as neither is its child. initWithDuration retains both, onEnter
 * starts the incoming one, and finish asks the Director to replace the transition with it. onExit
 * then records in arriving_ whether that scene really takes over, and cleanup relies on the
 * answer, so onExit must run first. TransitionFade adds a colour layer whose action sequence swaps
 * the scenes' visibility and calls finish.
 */
#include "engine/scene/Transition.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Duration.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace engine {

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    duration_ = static_cast<float>(sanitizeDuration(duration));
    inScene_ = scene;
    inScene_->retain();
    outScene_ = Director::getInstance()->getRunningScene();
    if (outScene_) outScene_->retain();
    // A transition from a scene to itself is refused. Both references are already held by then,
    // and the destructor gives them back when create deletes the object.
    return inScene_ != outScene_;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
}

void TransitionScene::onExitTransitionDidStart() {
    // A transition that replaces this one keeps it on screen until it has played itself: our own
    // fade must not hand over to our incoming scene in the meantime.
    finished_ = true;
    Scene::onExitTransitionDidStart();
}

void TransitionScene::finish() {
    // Makes the hand-over happen at most once, and not at all after onExitTransitionDidStart has
    // set the flag.
    if (finished_) return;
    finished_ = true;
    inScene_->setVisible(true);
    if (outScene_) outScene_->setVisible(false);
    Director::getInstance()->replaceScene(inScene_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (outScene_) outScene_->onExit();
    // Asks the Director rather than finished_, since that flag is set both by a normal finish and
    // by a replacement.
    arriving_ = Director::getInstance()->getEnteringScene() == inScene_;
    if (arriving_) {
        inScene_->onEnterTransitionDidFinish();
        return;
    }
    // Replaced by another scene before it had played: the incoming scene never arrives, so it
    // leaves as properly as it came.
    if (inScene_->isRunning()) {
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (outScene_ && Director::getInstance()->isSendCleanupToScene()) outScene_->cleanup();
    // A scene that is arriving goes on running and must keep its actions and timers; one that
    // never arrives is cleaned up here.
    if (!arriving_) inScene_->cleanup();
}

void TransitionScene::visit(NodeVisitor& visitor, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (outScene_) outScene_->visit(visitor, parentToWorld);
    inScene_->visit(visitor, parentToWorld);
    Scene::visit(visitor, parentToWorld);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(duration, scene, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    color_ = color;
    return TransitionScene::initWithDuration(duration, scene);
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    // Comes after the base onEnter, which enters the incoming scene; it runs unseen until the
    // colour covers the screen.
    inScene_->setVisible(false);
    fadeLayer_ = LayerColor::create(Color4B(color_, 0));
    addChild(fadeLayer_, 0);
    const float half = duration_ / 2;
    // With a duration of 1 second, the colour is full at 0.5, the scenes swap behind it, and
    // finish runs at 1.0.
    fadeLayer_->runAction(Sequence::create(
        FadeIn::create(half),
        CallFunc::create([this] {
            inScene_->setVisible(true);
            if (outScene_) outScene_->setVisible(false);
        }),
        FadeOut::create(half),
        CallFunc::create([this] { finish(); })));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    if (fadeLayer_) {
        // Removing the layer ends the sequence, whose callbacks hold a plain this. The pointer is
        // not retained, so it is cleared too.
        fadeLayer_->removeFromParent();
        fadeLayer_ = nullptr;
    }
}

}  // namespace engine
