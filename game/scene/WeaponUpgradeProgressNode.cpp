/*
 * Creates the widgets in init, then fills them from the user profile and the cannon table.
 * updateProgressNode picks one of two looks and records the choice in ready_: ring, diamond icon
 * and counts while diamonds are lacking, or sign, gold and blinking highlight once they suffice.
 * onTouched acts on that stored flag and not on the current diamonds, so updateProgressNode has to
 * be called again after the player's values change.
 */
#include "game/scene/WeaponUpgradeProgressNode.h"

#include "app/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "game/scene/IGameController.h"
#include "game/scene/WeaponPanels.h"

#include <cstdio>

namespace kelp {

WeaponUpgradeProgressNode* WeaponUpgradeProgressNode::create() {
    return engine::createAutoreleased<WeaponUpgradeProgressNode>();
}

bool WeaponUpgradeProgressNode::init() {
    if (!Node::init()) return false;
    background_ = engine::ImageView::create("more_unlock.png");
    background_->setTouchEnabled(true);
    background_->addClickEventListener([this](engine::Ref*) { onTouched(); });
    addChild(background_);
    const engine::Size size = background_->getContentSize();

    highlight_ = engine::Sprite::createWithSpriteFrameName("more_unlock1.png");
    highlight_->setPosition(size.width / 2, size.height / 2);
    background_->addChild(highlight_, -1);

    multiple_ = weapons::multipleLabel("");
    multiple_->setPosition(0.6f * size.width, 0.75f * size.height);
    background_->addChild(multiple_);

    diamondIcon_ = engine::Sprite::createWithSpriteFrameName("user_diamond.png");
    const engine::Size d = diamondIcon_->getContentSize();
    diamondIcon_->setPosition(d.width / 2 + 20, d.height / 2 + 8);
    background_->addChild(diamondIcon_);

    emptyBar_ = engine::Sprite::createWithSpriteFrameName("more_up0.png");
    const engine::Size b = emptyBar_->getContentSize();
    // The y comes from the diamond icon's height, not the bar's own, so that both stand on one
    // centre line.
    emptyBar_->setPosition(b.width / 2 + 60, d.height / 2 + 8);
    background_->addChild(emptyBar_);

    progress_ = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("more_up1.png"));
    progress_->setType(engine::ProgressTimer::Type::Radial);
    progress_->setReverseDirection(true);
    progress_->setPosition(emptyBar_->getPosition());
    background_->addChild(progress_);
    const engine::Vec2 timer = progress_->getPosition();

    ratio_ = weapons::multipleLabel("");
    ratio_->setPosition(timer);
    background_->addChild(ratio_);

    rewardSign_ = engine::Sprite::createWithSpriteFrameName("more_give.png");
    rewardSign_->setPosition(60, timer.y);
    background_->addChild(rewardSign_);

    goldIcon_ = engine::Sprite::createWithSpriteFrameName("user_gold.png");
    const engine::Size u = progress_->getSprite()->getContentSize();
    const engine::Size g = goldIcon_->getContentSize();
    // Measured from the ring's centre: a ring 200 wide and an icon 40 wide give an offset of 100 -
    // 40 + 10 = 70.
    goldIcon_->setPosition(timer.x + u.width / 2 - g.width + 10, timer.y);
    background_->addChild(goldIcon_);

    // Comes last because it writes to the widgets created above, which are null until then.
    updateProgressNode();
    return true;
}

void WeaponUpgradeProgressNode::updateProgressNode() {
    // This return and the one for an empty table leave the last look and ready_ as they were; on a
    // fresh node the labels stay empty and a tap opens the upgrade panel.
    if (weapons::highestMultiple() >= weapons::kTopMultiple) return;
    const std::vector<CannonItem>& table = GameData::getInstance()->getWeaponUpgradeVector();
    if (table.empty()) return;
    const int next = GameData::getInstance()->nextWeaponUpgradeIndex(weapons::highestMultiple());
    // A negative index means there is no next level; the last entry of the table is shown then.
    const CannonItem& item = table[next < 0 ? table.size() - 1 : static_cast<size_t>(next)];
    char text[64];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(item.lv));
    multiple_->setString(text);

    // The diamonds as the panel has always counted them: the low 32 bits, signed.
    const int32_t owned = static_cast<int32_t>(weapons::diamonds());
    const int64_t price = item.diamond;
    ready_ = owned >= price;
    diamondIcon_->setVisible(!ready_);
    emptyBar_->setVisible(!ready_);
    progress_->setVisible(!ready_);
    rewardSign_->setVisible(ready_);
    goldIcon_->setVisible(ready_);
    // Updates may come while the highlight blinks: stopping first keeps blinks from piling up, and
    // showing it afterwards undoes one cut off in its hidden phase.
    highlight_->stopAllActions();
    highlight_->setVisible(true);
    if (!ready_) {
        std::snprintf(text, sizeof text, " %d / %d ", static_cast<int>(owned), static_cast<int>(item.diamond));
        ratio_->setString(text);
        // The product is widened because owned * 100 leaves the 32-bit range from 21474837 on. The
        // division drops the fraction, so 50 of 300 gives 16, and the test of the price keeps it
        // from dividing by zero.
        progress_->setPercentage(price > 0 ? static_cast<float>(int64_t{owned} * 100 / price) : 0.0f);
        return;
    }
    std::snprintf(text, sizeof text, "%d", static_cast<int>(item.gold));
    ratio_->setString(text);
    highlight_->runAction(engine::RepeatForever::create(engine::Blink::create(2.0f, 2)));
}

void WeaponUpgradeProgressNode::onTouched() {
    if (!ready_) {
        engine::NotificationCenter::getInstance()->postNotification("ON_SHOW_WEAPON_NODE");
        return;
    }
    if (IGameController* game = GameController()) game->unlockCannonReq();
    // Hides the node even when there was no controller to ask; updateProgressNode does not make it
    // visible again.
    setVisible(false);
}

}  // namespace kelp
