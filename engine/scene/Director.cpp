#include "engine/scene/Director.h"

#include "engine/base/Clock.h"
#include "engine/base/Duration.h"
#include "engine/base/Ref.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace engine {

namespace {
// Before main: every node of the process reaches the Director from its first call on.
const bool runtimeInstalled = NodeRuntime::install([]() -> NodeRuntime& { return *Director::getInstance(); });
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director() { restoreDefaults(); }

void Director::restoreDefaults() {
    scheduler_.scheduleUpdate(&actionManager_, Scheduler::kPrioritySystem, false,
                              [this](float dt) { actionManager_.update(dt); });
    animationInterval_ = kDefaultAnimationInterval;
    animating_ = true;
    totalFrames_ = 0;
    deltaTime_ = 0;
    lastFrameMillis_ = -1;
    designSize_ = {kDesignWidth, kDesignHeight};
    frameSize_ = designSize_;
    visitor_ = nullptr;
    eventDispatcher_.setEnabled(true);
}

void Director::reset() {
    if (nextScene_) {
        Scene* next = nextScene_;
        nextScene_ = nullptr;
        next->release();
    }
    if (Scene* scene = runningScene_) {
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
        runningScene_ = nullptr;
        scene->release();
    }
    AutoreleasePool::current().clear();
    scheduler_.unscheduleAll();
    actionManager_.removeAllActions();
    eventDispatcher_.removeAllEventListeners();
    AutoreleasePool::current().clear();
    restoreDefaults();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == nextScene_ || (scene == runningScene_ && !nextScene_)) return;
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::setNextScene() {
    Scene* incoming = nextScene_;
    nextScene_ = nullptr;
    bool incomingIsTransition = dynamic_cast<TransitionScene*>(incoming) != nullptr;

    // A transition takes the old scene with it and runs its exit itself.
    Scene* outgoing = runningScene_;
    if (outgoing && !incomingIsTransition) {
        enteringScene_ = incoming;
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (sendCleanupToScene_) outgoing->cleanup();
        enteringScene_ = nullptr;
    }
    runningScene_ = incoming;  // keeps the reference replaceScene took
    if (outgoing) outgoing->release();
    // A scene that a transition brought in has entered already.
    if (!incoming->isRunning()) {
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
    }
}

void Director::tick(float dt) {
    if (!animating_) return;
    deltaTime_ = static_cast<float>(sanitizeDuration(dt));
    deliverTextureLoads();
    scheduler_.update(deltaTime_);
    if (nextScene_) setNextScene();
    if (runningScene_ && visitor_) runningScene_->visit(*visitor_, AffineTransform::identity());
    AutoreleasePool::current().clear();
    ++totalFrames_;
}

// Finished asynchronous texture loads reach their callers at the start of a frame, on this thread.
void Director::deliverTextureLoads() {
    TextureCache* textures = TextureCache::getInstance();
    // A new cache (after destroyInstance) counts this director's frames too.
    if (!textures->hasFrameCounter()) textures->setFrameCounter([this] { return totalFrames_; });
    textures->processAsyncCompletions();
}

void Director::mainLoop() {
    int64_t now = currentClock().monotonicMillis();
    float dt = lastFrameMillis_ < 0 ? 0.0f : static_cast<float>(now - lastFrameMillis_) / 1000.0f;
    lastFrameMillis_ = now;
    tick(dt);
}

void Director::startAnimation() {
    animating_ = true;
    lastFrameMillis_ = -1;  // the time in the background is not a frame
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (!(width > 0) || !(height > 0)) return;
    designSize_ = {width, height};
}

void Director::setFrameSize(float width, float height) {
    if (!(width > 0) || !(height > 0)) return;
    frameSize_ = {width, height};
}

// Multiply before dividing: the corners of the window land exactly on the corners of the design area.
Vec2 Director::convertToGL(const Vec2& p) const {
    return {p.x * designSize_.width / frameSize_.width,
            designSize_.height - p.y * designSize_.height / frameSize_.height};
}

Vec2 Director::convertToUI(const Vec2& p) const {
    return {p.x * frameSize_.width / designSize_.width,
            (designSize_.height - p.y) * frameSize_.height / designSize_.height};
}

}  // namespace engine
