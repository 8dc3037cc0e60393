/*
 * Opens the purchase panel for an item on the running scene, made by the installed factory or,
 * without one, by the built-in notice. The factory is read at each opening, so installing one
 * affects the next panel and not one already shown.
 */
#include "view/ui/backpack/ItemPurchase.h"

#include "app/StringData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/PanelParts.h"
#include "view/ui/backpack/ItemTable.h"

namespace {

ItemPurchaseFactory& factory() {
    // Created on first use, so a factory can be installed even during static initialisation.
    static ItemPurchaseFactory installed;
    return installed;
}

// What stands in while no purchase panel is installed: the item and a notice.
engine::Node* purchaseNotice(int itemId) {
    engine::Node* panel = engine::Node::create();
    panel->setPosition(640, 360);
    addScreenShield(panel);
    addNoticeBackground(panel, [panel] { panel->removeFromParent(); });
    StringData* texts = StringData::shared();
    // An unknown item skips the picture and title but still gets the notice and the close button.
    if (const ItemLook* look = findItemLook(itemId)) {
        engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(look->picture);
        picture->setPosition(0, 90);
        panel->addChild(picture, 1);
        LabelEx* title = LabelEx::create(texts->stringFromKey(look->titleKey), kUiFontName, 30);
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(0, 10);
        panel->addChild(title, 1);
    }
    LabelEx* notice = LabelEx::create(texts->stringFromKey("item_purchase_unavailable"), kUiFontName, 28);
    notice->setAnchorPoint({0.5f, 0.5f});
    notice->setPosition(0, -70);
    panel->addChild(notice, 1);
    return panel;
}

}  // namespace

void setItemPurchaseFactory(ItemPurchaseFactory made) { factory() = std::move(made); }

engine::Node* openItemPurchase(int itemId) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    engine::Node* panel = factory() ? factory()(itemId) : purchaseNotice(itemId);
    if (panel == nullptr) return nullptr;
    // The old panel goes only once a new one exists, so a factory that returns null leaves the
    // open panel in place. Removing by tag first keeps repeated openings from stacking panels.
    scene->removeChildByTag(kItemPurchaseTag);
    scene->addChild(panel, kItemPurchaseZOrder, kItemPurchaseTag);
    return panel;
}
