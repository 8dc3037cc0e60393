/*
 * Shows the weapons on offer as cards and carries a tap through to a request to the game
 * controller. A server record fills offers_ and current_, and showCards draws the cards from them.
 * An owned weapon is requested at once, another after a confirm dialog. From the request until a
 * result or a new record arrives, waiting_ makes taps on the cards do nothing. A successful result
 * updates the stored offers and redraws, so the cards need no new record.
 */
#include "game/scene/BuyWeaponUI.h"

#include "app/FrontEnd.h"
#include "audio/SoundManager.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/scene/GameDialogs.h"
#include "game/scene/IGameController.h"
#include "game/scene/TableText.h"
#include "game/scene/WeaponPanels.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kelp {

namespace {

// The upper limit of a card's scale; showCards goes below it when rows get low.
constexpr float kCardScale = 0.75f;
constexpr int kConfirmZOrder = 3100;  // above the shop

std::string barrelOf(int weaponId) {
    char name[32];
    std::snprintf(name, sizeof name, "gun_gun%d_2.png", weaponId);
    return name;
}

// Finds the shop by name at the moment of the call. The confirm dialog can outlive the shop, so it
// asks here instead of keeping a pointer; null means the shop has closed.
BuyWeaponUI* openShop() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName<BuyWeaponUI>(BuyWeaponUI::kName) : nullptr;
}

}  // namespace

BuyWeaponUI* BuyWeaponUI::create() { return engine::createAutoreleased<BuyWeaponUI>(); }

bool BuyWeaponUI::init() {
    if (!Node::init()) return false;
    auto* background = engine::ImageView::create("notice_background.png");
    background->setTouchEnabled(true);  // taps on the shop never reach the water
    addChild(background);
    background_ = background;
    size_ = background->getContentSize();

    auto* title = engine::Label::create(TableText("weapon_shop_title"), "Droid Sans", 32);
    title->setPosition(size_.width / 2, size_.height - 40);
    background_->addChild(title);
    auto* close = engine::Button::create("notice_close.png");
    close->setPosition(size_.width - 30, size_.height - 30);
    close->setPressedActionEnabled(true);
    close->addClickEventListener([this](engine::Ref*) {
        SoundManager::shared()->play("click", AUDIO_EFFECT);
        removeFromParent();
    });
    background_->addChild(close, 1, kCloseTag);
    return true;
}

void BuyWeaponUI::onRefreshByInfo(const CMD_S_USER_WEAPON_INFO* record) {
    if (record == nullptr) return;
    offers_.clear();
    // The cap keeps the loop within kWeaponOffers entries whatever count the record claims.
    const uint32_t count = std::min<uint32_t>(record->dwCount, kWeaponOffers);
    for (uint32_t i = 0; i < count; ++i) {
        const tagWeaponOffer& w = record->weapons[i];
        offers_.push_back({static_cast<int>(w.dwWeaponID), static_cast<int>(w.dwPrice), w.dwOwned != 0});
    }
    current_ = static_cast<int>(record->dwCurrentWeapon);
    // A fresh record also ends the wait, so the cards take taps again even if no result came for
    // the last request.
    waiting_ = false;
    showCards();
}

// Throws all cards away and builds them anew, so that cards_[i] belongs to offers_[i]; onCardClick
// and cardOf rely on that shared index.
void BuyWeaponUI::showCards() {
    for (engine::Button* card : cards_) card->removeFromParent();
    cards_.clear();
    // Five cards a row under the title; more rows make the cards smaller.
    const size_t rows = std::max<size_t>(1, (offers_.size() + kCardsPerRow - 1) / kCardsPerRow);
    const float columnWidth = (size_.width - 60) / kCardsPerRow;
    // rows is rounded up and at least 1: 7 offers give 2 rows, and an empty list gives 1, which
    // keeps this from dividing by zero.
    const float rowHeight = (size_.height - 100) / static_cast<float>(rows);
    for (size_t i = 0; i < offers_.size(); ++i) {
        const Offer& offer = offers_[i];
        const bool inUse = offer.weaponId == current_;
        engine::Button* card = engine::Button::create(offer.owned ? "unlock_card1.png" : "unlock_card2.png");
        // A card fills 95% of its row's height within the limits 0.3 and 0.75. For a picture 400
        // high, a row of 200 gives 0.475, while a row of 400 would give 0.95 and is held at 0.75.
        card->setScale(std::clamp(0.95f * rowHeight / card->getContentSize().height, 0.3f, kCardScale));
        // Offers fill the rows from left to right: index 7 lands in column 2 of row 1, both
        // counted from 0.
        const size_t column = i % kCardsPerRow, row = i / kCardsPerRow;
        card->setPosition(30 + (static_cast<float>(column) + 0.5f) * columnWidth,
                          size_.height - 90 - (static_cast<float>(row) + 0.5f) * rowHeight);
        card->setPressedActionEnabled(!inUse);
        card->addClickEventListener([this, i](engine::Ref*) { onCardClick(i); });
        background_->addChild(card);
        cards_.push_back(card);

        const engine::Size c = card->getContentSize();
        auto* barrel = engine::Sprite::createWithSpriteFrameName(barrelOf(offer.weaponId));
        barrel->setPosition(c.width / 2, 0.58f * c.height);
        card->addChild(barrel);
        // The weapon in use gets its label even if the record does not mark it as owned. The
        // continue below leaves price and icon to weapons still to be bought.
        if (inUse || offer.owned) {
            auto* state = engine::Label::create(TableText(inUse ? "weapon_in_use" : "weapon_use"), "Droid Sans", 26);
            state->setPosition(c.width / 2, 0.15f * c.height);
            card->addChild(state);
            continue;
        }
        auto* icon = engine::Sprite::createWithSpriteFrameName("user_diamond.png");
        icon->setPosition(0.22f * c.width, 0.15f * c.height);
        card->addChild(icon);
        auto* price = engine::CharMapLabel::create(std::to_string(offer.price), "game_number2.png", 33, 48, '0');
        price->setAnchorPoint({0.5f, 0.5f});
        price->setScale(0.6f);
        price->setPosition(0.58f * c.width, 0.15f * c.height);
        card->addChild(price);
    }
}

void BuyWeaponUI::onCardClick(size_t index) {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    if (waiting_ || index >= offers_.size()) return;
    const Offer offer = offers_[index];
    if (offer.weaponId == current_) return;
    if (offer.owned) {
        request(offer.weaponId);
        return;
    }
    // A player with exactly the price passes: at 500, 500 diamonds reach the dialog and 499 get
    // the notice.
    if (weapons::diamonds() < offer.price) {
        showToast(TableText("diamond_buy_error"));
        return;
    }
    // Diamonds are spent only once the player agrees to the price; a shop closed meanwhile buys nothing.
    GameDialogSpec spec;
    spec.text = TableText("weapon_buy_confirm", {offer.price});
    spec.cancelPicture = "notice_no.png";
    // The lambda takes the weapon id by value, since the local offer is gone by the time the
    // player answers.
    spec.confirm = [weaponId = offer.weaponId] {
        if (BuyWeaponUI* shop = openShop()) shop->request(weaponId);
    };
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        // Removing an earlier dialog of this name first keeps a second tap from stacking two
        // confirmations.
        scene->removeChildByName(kConfirmName);
        scene->addChild(makeGameDialog(spec), kConfirmZOrder, kConfirmName);
    }
}

void BuyWeaponUI::request(int weaponId) {
    IGameController* game = GameController();
    // Without a controller nothing is sent and waiting_ is left alone, so the shop does not lock
    // up waiting for an answer.
    if (game == nullptr) return;
    game->onBuyWeapon(weaponId);
    waiting_ = true;
}

void BuyWeaponUI::onBuyWeaponRes(int result, int weaponId) {
    // Cleared for any result, refusals and unknown codes included, so the player can try again.
    waiting_ = false;
    auto offer = std::find_if(offers_.begin(), offers_.end(), [&](const Offer& o) { return o.weaponId == weaponId; });
    switch (result) {
        case kWeaponBought:
            showToast(TableText("weapon_buy_suc"));
            // A bought weapon is also put in use, so it goes on through the next case.
            [[fallthrough]];
        case kWeaponPutInUse:
            if (offer != offers_.end()) offer->owned = true;
            current_ = weaponId;
            // The redraw also turns the previously used weapon's card back into one that can be
            // chosen.
            showCards();
            break;
        case kWeaponTooFewDiamonds: showToast(TableText("diamond_buy_error")); break;
        case kWeaponRefused: showToast(TableText("weapon_not_on_sale")); break;
        default: break;
    }
}

// Gives null for a weapon that is not on offer. The second bound covers a moment when offers_
// holds more entries than there are cards.
engine::Button* BuyWeaponUI::cardOf(int weaponId) const {
    for (size_t i = 0; i < offers_.size() && i < cards_.size(); ++i)
        if (offers_[i].weaponId == weaponId) return cards_[i];
    return nullptr;
}

}  // namespace kelp
