/*
 * Opens the cannon's chat or settings panel, taking it from the installed factory or else from a
 * built-in fallback.
 */
#include "game/scene/CannonPanels.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/panels/ChatPanels.h"

namespace kelp {

namespace {

CannonPanelFactory& factory() {
    static CannonPanelFactory f;
    return f;
}

}  // namespace

void setCannonPanelFactory(CannonPanelFactory f) { factory() = std::move(f); }

void openCannonPanel(CannonPanel panel) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Both panels share one tag, so an open chat also keeps the settings from opening.
    if (scene == nullptr || scene->getChildByTag(kCannonPanelTag)) return;
    engine::Node* node = factory() ? factory()(panel) : nullptr;
    // The fallbacks also apply when an installed factory returns null.
    if (node == nullptr && panel == CannonPanel::Chat) node = ChatLayer::create();
    if (node == nullptr) node = engine::Node::create();
    node->setPosition(640, 360);
    scene->addChild(node, kCannonPanelZ, kCannonPanelTag);
}

}  // namespace kelp
