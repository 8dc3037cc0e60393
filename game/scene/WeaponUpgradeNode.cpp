/*
 * Builds the dialog once in init: background, title and close button, then up to five cards taken
 * from the cannon table around the next level to unlock. The cards are filled on creation and not
 * refreshed, so a later change of the player's level shows only in a newly created node. Both
 * active buttons lead to onBtnClick, which tells them apart by tag. Closing only posts a
 * notification; the node does not remove itself.
 */
#include "game/scene/WeaponUpgradeNode.h"

#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/scene/GameShop.h"
#include "game/scene/IGameController.h"
#include "game/scene/WeaponPanels.h"

#include <string>

namespace kelp {

namespace {

const engine::Color3B kYellow(255, 255, 0);

}  // namespace

WeaponUpgradeNode* WeaponUpgradeNode::create() { return engine::createAutoreleased<WeaponUpgradeNode>(); }

bool WeaponUpgradeNode::init() {
    if (!Node::init()) return false;
    // The background takes the touches that land on the dialog, so none reaches the water.
    auto* background = engine::ImageView::create("notice_background.png");
    background->setTouchEnabled(true);
    background->setPosition(640, 360);
    addChild(background, 0, kBackgroundTag);
    // Has to be set before addWeapon runs, since the cards' positions are computed from it.
    size_ = background->getContentSize();

    auto* title = engine::Sprite::createWithSpriteFrameName("unlock_title.png");
    title->setPosition(size_.width / 2, size_.height - 40);
    background->addChild(title);
    auto* panel = engine::LayerColor::create(engine::Color4B(0, 38, 57, 255), size_.width - 90, size_.height / 2);
    panel->setPosition(48, 120);
    background->addChild(panel);
    auto* close = engine::Button::create("notice_close.png");
    close->setPosition(size_.width - 30, size_.height - 30);
    close->setPressedActionEnabled(true);
    close->addClickEventListener([this](engine::Ref*) { onBtnClick(kCloseTag); });
    background->addChild(close, 0, kCloseTag);

    addWeapon(background);
    return true;
}

void WeaponUpgradeNode::addWeapon(engine::Node* background) {
    const std::vector<CannonItem>& table = GameData::getInstance()->getWeaponUpgradeVector();
    // With an empty table no card is made and unlockIndex_ stays -1, which makes onBtnClick ignore
    // the unlock tag.
    if (table.empty()) return;
    // At the top of the table the last level stands in the middle, as the progress panel shows it.
    int next = GameData::getInstance()->nextWeaponUpgradeIndex(weapons::highestMultiple());
    if (next < 0) next = static_cast<int>(table.size()) - 1;
    const size_t i = static_cast<size_t>(next);
    // The lower levels fill the places next to the middle first: with i == 1 only table[0] lies
    // below, so it goes to position 1 and position 0 stays null; with i == 0 both stay null.
    if (i > 1) {
        addCannonCell(0, table[i - 2], background);
        addCannonCell(1, table[i - 1], background);
    } else if (i == 1) {
        addCannonCell(1, table[0], background);
    }
    unlockIndex_ = next;
    // A copy, so the price checked on a tap stays the one the card shows, whatever happens to the
    // table later.
    unlockItem_ = table[i];
    addCannonCell(kUnlockPosition, table[i], background);
    if (i + 1 < table.size()) addCannonCell(3, table[i + 1], background);
    if (i + 2 < table.size()) addCannonCell(4, table[i + 2], background);
}

void WeaponUpgradeNode::addCannonCell(int position, const CannonItem& item, engine::Node* parent) {
    const bool unlocked = position < kUnlockPosition;
    engine::Button* card = engine::Button::create(unlocked ? "unlock_card1.png" : "unlock_card2.png");
    // The step is a fifth of the width less 18: at a width of 1000 it is 182, so position 0 lies
    // at 182 - 22 = 160 and position 2 at 546 - 22 = 524.
    card->setPosition((position + 1) * (size_.width / 5 - 18) - 22, size_.height / 2);
    if (position == kUnlockPosition) {
        card->setPressedActionEnabled(true);
        card->addClickEventListener([this](engine::Ref*) { onBtnClick(kUnlockTag); });
        parent->addChild(card, 0, kUnlockTag);
        auto* glow = engine::Sprite::createWithSpriteFrameName("unlock_light.png");
        glow->setPosition(card->getContentSize().width / 2, card->getContentSize().height / 2);
        glow->setOpacity(0);
        // One cycle takes a second, half in and half out; the opacity of 0 set above lets the
        // first fade-in start without a jump.
        glow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f))));
        card->addChild(glow);
    } else {
        // Only the middle card reacts to taps; the others are there to be looked at and get
        // neither listener nor tag.
        card->setEnabled(false);
        parent->addChild(card);
    }
    cards_[static_cast<size_t>(position)] = card;

    const engine::Size c = card->getContentSize();
    engine::CharMapLabel* multiple = weapons::multipleLabel(std::to_string(item.lv));
    multiple->setPosition(c.width / 2, 0.82f * c.height);
    multiple->setColor(kYellow);
    card->addChild(multiple);
    if (unlocked) return;
    auto* gold = engine::Label::create(std::to_string(item.gold), "Droid Sans", 24);
    gold->setPosition(c.width / 2, 0.68f * c.height);
    card->addChild(gold);
    auto* diamond = engine::CharMapLabel::create(std::to_string(item.diamond), "game_number2.png", 33, 48, '0');
    diamond->setAnchorPoint({0.5f, 0.5f});
    diamond->setPosition(0.52f * c.width, 0.15f * c.height);
    diamond->setColor(kYellow);
    diamond->setScale(0.6f);
    card->addChild(diamond);
}

void WeaponUpgradeNode::onBtnClick(int tag) {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    if (tag == kCloseTag) {
        engine::NotificationCenter::getInstance()->postNotification("ON_HIDE_WEAPON_NODE");
        return;
    }
    if (tag != kUnlockTag || unlockIndex_ < 0) return;
    // Compared in 64 bits, and an exact match is enough: 100 diamonds pay a price of 100.
    if (weapons::diamonds() >= int64_t{unlockItem_.diamond}) {
        // Without a controller no request goes out, and the recharge panel is not opened either;
        // this method leaves the panel open in both cases.
        if (IGameController* game = GameController()) game->unlockCannonReq();
        return;
    }
    // Above this panel: a recharge panel under it would never be seen.
    openGameRecharge(kRechargeType);
}

engine::Button* WeaponUpgradeNode::cardAt(int position) const {
    return position >= 0 && position < kCards ? cards_[static_cast<size_t>(position)] : nullptr;
}

}  // namespace kelp
