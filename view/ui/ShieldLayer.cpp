/*
 * Dims the screen and stops touches from reaching what lies below. The layer sizes itself to the
 * window and then hands itself to the free function, which does the actual blocking and works for
 * other nodes too.
 */
#include "view/ui/ShieldLayer.h"

#include "engine/scene/Director.h"

ShieldLayer* ShieldLayer::create() { return engine::createAutoreleased<ShieldLayer>(); }

bool ShieldLayer::init() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!initWithColor(engine::Color4B(0, 0, 0, kOpacity), win.width, win.height)) return false;
    setTag(kTag);
    swallowAllTouches(this);
    return true;
}

engine::EventListenerTouchOneByOne* swallowAllTouches(engine::Node* node) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; swallowing applies to claimed touches, so false here would
    // let them through to the nodes below.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}
