/*
 * Opens the purchase and recharge panels on the running scene through two replaceable factories
 * kept in one shared static. Each opening reads its factory afresh, so one installed later counts
 * from the next call. While a factory is unset, a purchase falls back to a confirmation dialog and
 * a recharge to a toast.
 */
#include "game/scene/GameShop.h"

#include "app/FrontEnd.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/scene/GameDialogs.h"
#include "game/scene/IGameController.h"
#include "game/scene/TableText.h"

namespace kelp {

namespace {

struct Factories {
    GamePurchaseFactory purchase;
    GameRechargeFactory recharge;
};

// Built on first use, so a setter that runs during static initialisation still finds the factories
// constructed.
Factories& factories() {
    static Factories f;
    return f;
}

// The stand-in purchase: the price and a confirmation that sends the skill purchase request.
engine::Node* purchaseDialog(int itemId, int price) {
    GameDialogSpec spec;
    spec.text = TableText("purchase_item_notice", {price});
    spec.cancelPicture = "notice_no.png";
    // The controller is looked up when the player confirms, not when the dialog opens; without one
    // by then, the press sends nothing.
    spec.confirm = [itemId] {
        if (IGameController* game = GameController()) game->onPurchaseSkill(itemId);
    };
    return makeGameDialog(spec);
}

}  // namespace

void setGamePurchaseFactory(GamePurchaseFactory factory) { factories().purchase = std::move(factory); }

void setGameRechargeFactory(GameRechargeFactory factory) { factories().recharge = std::move(factory); }

engine::Node* openGamePurchase(int itemId, int diamondPrice) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    const GamePurchaseFactory& make = factories().purchase;
    engine::Node* panel = make ? make(itemId, diamondPrice) : purchaseDialog(itemId, diamondPrice);
    if (panel == nullptr) return nullptr;
    // The open panel is removed only once the new one exists, so a factory that returns null
    // leaves it in place.
    scene->removeChildByTag(kGamePurchaseTag);
    scene->addChild(panel, kGamePurchaseZOrder, kGamePurchaseTag);
    return panel;
}

engine::Node* openGameRecharge(int rechargeType) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    const GameRechargeFactory& make = factories().recharge;
    if (!make) {
        showToast(TableText("skill_error_4"));
        return nullptr;
    }
    engine::Node* panel = make(rechargeType);
    if (panel != nullptr) scene->addChild(panel, kGameRechargeZOrder);
    return panel;
}

}  // namespace kelp
