// BubbleLayer: the sea behind the logon, hall and loading screens — a slowly turning light and
// bubbles that rise from the sea floor. Every second two emitters are picked, and each releases
// one bubble a frame for the next 21 frames; a bubble grows, then shrinks away as it drifts up.
#pragma once

#include "engine/scene/Layer.h"

class BubbleLayer : public engine::Layer {
public:
    static constexpr int kEmitters = 9;
    static constexpr int kFramesPerBurst = 21;

    static BubbleLayer* create();
    bool init() override;

    // Bubbles on screen now.
    int bubbleCount() const;

private:
    void pickEmitters(float dt);
    void update(float dt) override;
    void releaseBubble(const engine::Vec2& from);

    engine::Node* bubbles_ = nullptr;  // a child holding the bubbles
    engine::Vec2 emitterA_, emitterB_;
    int framesLeft_ = 0;
};
