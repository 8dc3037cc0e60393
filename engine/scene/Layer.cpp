/*
 * Sets up nodes that cover the design area by default, and a variant carrying a colour and its own
 * size. The design size is read from the node runtime while a layer is being created.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/NodeRuntime.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(NodeRuntime::current().designSize());
    return true;
}

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = NodeRuntime::current().designSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Without a given colour the layer starts as black with opacity 0.
bool LayerColor::init() {
    Size win = NodeRuntime::current().designSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a virtual init() would land in LayerColor::init, which calls
    // back here without end. It also has to come first, since it sets the design size that the
    // width and height below replace.
    if (!Layer::init()) return false;
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

}  // namespace engine
