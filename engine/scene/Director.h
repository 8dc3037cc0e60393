// The Director: the process's frame loop. It holds the running scene, the scheduler, the action
// manager and the event dispatcher, replaces scenes (at once or through a transition), and runs one
// frame per tick(dt): timers and actions, the pending scene change, the visit of the scene, and the
// drain of the autorelease pool. The design area is 1280 × 720, stretched exactly onto the window.
// It sits above the scene graph, the actions and the events: nodes reach it as their NodeRuntime.
#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/NodeRuntime.h"
#include "engine/scene/Scheduler.h"

#include <cstdint>

namespace engine {

class NodeVisitor;
class Scene;

enum class ResolutionPolicy { ExactFit };

class Director final : public NodeRuntime {
public:
    static constexpr double kDefaultAnimationInterval = 0.025;
    static constexpr float kDesignWidth = 1280;
    static constexpr float kDesignHeight = 720;

    static Director* getInstance();
    // Back to a fresh start (tests): the scenes leave the screen and go, every timer, action and
    // listener is dropped, the pool is drained and the settings return to their defaults.
    void reset();

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }

    // ---- Scenes ----
    Scene* getRunningScene() const { return runningScene_; }
    // The first scene; the same as replaceScene.
    void runWithScene(Scene* scene) { replaceScene(scene); }
    // The change happens during the next tick, after timers and actions. A transition scene
    // (TransitionFade) brings its scene in; without one, the old scene exits before the new enters.
    void replaceScene(Scene* scene);
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    // The scene waiting to replace the running one in the next tick, or null.
    Scene* getNextScene() const { return nextScene_; }
    // While the running scene exits for a new one: the new one (transitions check whether their
    // incoming scene is the one arriving).
    Scene* getEnteringScene() const { return enteringScene_; }

    // ---- Frames ----
    // One frame of dt seconds; nothing happens while the frame loop is stopped.
    void tick(float dt);
    // A frame timed by the clock (the host's loop): dt is the time since the previous one; the
    // first frame after a start counts 0.
    void mainLoop();
    void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0 ? seconds : kDefaultAnimationInterval; }
    double getAnimationInterval() const { return animationInterval_; }
    // Stops the frame loop (the application went to the background) and starts it again.
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimationRunning() const { return animating_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }
    // Called with each frame's scene in drawing order (the renderer); null for none.
    void setSceneVisitor(NodeVisitor* visitor) { visitor_ = visitor; }

    // ---- What nodes reach (NodeRuntime) ----
    Scheduler& nodeScheduler() override { return scheduler_; }
    NodeActions& nodeActions() override { return actionManager_; }
    NodeListeners& nodeListeners() override { return eventDispatcher_; }
    Scene* runningScene() const override { return runningScene_; }
    Size designSize() const override { return designSize_; }

    // ---- Resolution ----
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size: every screen is laid out in it.
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // The window in pixels; the design area is stretched onto it on both axes.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    float getScaleX() const { return frameSize_.width / designSize_.width; }
    float getScaleY() const { return frameSize_.height / designSize_.height; }
    // A window pixel (y down) to the engine frame (design units, y up), and back.
    Vec2 convertToGL(const Vec2& framePoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

private:
    Director();
    void setNextScene();
    void restoreDefaults();
    void deliverTextureLoads();

    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // retained
    Scene* enteringScene_ = nullptr;
    bool sendCleanupToScene_ = true;
    NodeVisitor* visitor_ = nullptr;

    double animationInterval_ = kDefaultAnimationInterval;
    bool animating_ = true;
    uint64_t totalFrames_ = 0;
    float deltaTime_ = 0;
    int64_t lastFrameMillis_ = -1;

    Size designSize_{kDesignWidth, kDesignHeight};
    Size frameSize_{kDesignWidth, kDesignHeight};
};

}  // namespace engine
