// ShieldLayer: a dim full-screen layer that takes every touch, so the screen below it does not
// react while a toast or a panel is up. swallowAllTouches() gives any node the same behaviour.
#pragma once

#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

class ShieldLayer : public engine::LayerColor {
public:
    static constexpr int kTag = 888;
    static constexpr uint8_t kOpacity = 100;

    static ShieldLayer* create();
    bool init() override;
};

// Adds a swallowing touch listener at the node's scene-graph priority that claims every touch
// while the node is on screen and visible. Returns the listener (owned by the dispatcher).
engine::EventListenerTouchOneByOne* swallowAllTouches(engine::Node* node);
