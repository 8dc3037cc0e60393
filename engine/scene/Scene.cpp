/*
 * Builds a scene whose size is read once, in init(), from the design size of the current runtime.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/NodeRuntime.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(NodeRuntime::current().designSize());
    return true;
}

}  // namespace engine
