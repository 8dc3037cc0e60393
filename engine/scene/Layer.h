// Layers: Layer groups the nodes of a screen and covers the design area like a scene; LayerColor
// is a layer filled with one colour and opacity (drawn by the renderer).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();  // transparent black
    static LayerColor* create(const Color4B& color);  // the size of the window
    static LayerColor* create(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color, float width, float height);
    bool init() override;

    void changeWidth(float width) { setContentSize({width, getContentSize().height}); }
    void changeHeight(float height) { setContentSize({getContentSize().width, height}); }
    void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }
    // The colour and opacity to fill with, after cascading.
    Color4B getDisplayedColor4B() const { return Color4B(getDisplayedColor(), getDisplayedOpacity()); }
};

}  // namespace engine
