// Scene transitions. A transition is a scene that holds the outgoing and the incoming scene while
// it plays, then hands over to the incoming one. The callbacks come in this order:
//   outgoing onExitTransitionDidStart, incoming onEnter, (the transition plays),
//   outgoing onExit, incoming onEnterTransitionDidFinish, outgoing cleanup.
// Touches are off while it plays.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"

namespace engine {

class LayerColor;

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    // Leaving before it has played (another scene or transition replaces it) cancels the hand-over.
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    // Draws the outgoing scene, the incoming scene, then the transition's own children.
    void visit(NodeVisitor& visitor, const AffineTransform& parentToWorld) override;

protected:
    // Called when the transition has played: the incoming scene becomes the running scene.
    void finish();

    Scene* inScene_ = nullptr;   // retained
    Scene* outScene_ = nullptr;  // retained; null when there was no running scene
    float duration_ = 0;
    bool finished_ = false;
    bool arriving_ = false;  // the incoming scene is taking over (not replaced by another)
};

// Fades to a colour over the first half, swaps the scenes, and fades back over the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void onEnter() override;
    void onExit() override;

private:
    Color3B color_ = Color3B::BLACK;
    LayerColor* fadeLayer_ = nullptr;  // a child while playing
};

}  // namespace engine
