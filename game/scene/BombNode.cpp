/*
 * Builds a sliding row of bomb buttons and turns a tap into arming the bomb, a purchase or a
 * recharge. The choice rests on inventory_, a copy filled in init; afterwards onBombStart takes
 * one off when the explosion message arrives, and onRefreshBom overwrites a count. Both also
 * rewrite the label, which does not follow the copy by itself. The message is heard between
 * onEnter and onExit. Slides are measured from a rest place learned at the first one, so the panel
 * must be positioned before that.
 */
#include "game/scene/BombNode.h"

#include "app/CGlobalUserInfo.h"
#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/scene/EffectParts.h"
#include "game/scene/GameShop.h"
#include "game/scene/IGameController.h"
#include "game/scene/TableText.h"
#include "room/IClientKernel.h"
#include "room/IClientUserItem.h"

#include <string>

namespace kelp {

namespace {

constexpr float kButtonSpacing = 70;

}  // namespace

BombNode* BombNode::create() { return engine::createAutoreleased<BombNode>(); }

// Without a kernel or a local user the copy keeps its zeroed entries, so countOf gives 0 and the
// labels start at 0.
bool BombNode::init() {
    if (!Node::init()) return false;
    IClientKernel* kernel = IClientKernel::get();
    if (IClientUserItem* me = kernel ? kernel->GetMeUserItem() : nullptr)
        for (int i = 0; i < kUserItemSlots; ++i) inventory_[i] = me->GetUserInfo()->items[i];

    background_ = engine::Sprite::createWithSpriteFrameName("bomb_skill_bg.png");
    background_->setOpacity(150);
    backgroundSize_ = background_->getContentSize();
    addChild(background_);
    engine::Size first;  // the buttons stand by the size of the first
    for (int i = 0; i < 3; ++i) {
        const int bomb = kBombs[i];
        engine::Button* button = engine::Button::create(numberedName("bomb_%d.png", i));
        if (i == 0) first = button->getContentSize();
        // Centres stand 70 apart, whatever the later pictures measure: with a first button 60 wide
        // they fall at x = 50, 120 and 190.
        button->setPosition(first.width / 2 + 20 + kButtonSpacing * static_cast<float>(i), first.height / 2 + 10);
        button->setTouchEnabled(true);
        button->addClickEventListener([this, bomb](engine::Ref*) {
            playEffect("click");
            onBtnClick(bomb);
        });
        background_->addChild(button, 0, bomb);
        engine::CharMapLabel* label = engine::CharMapLabel::create(std::to_string(countOf(bomb)), "more_number.png", 18, 24, '.');
        label->setAnchorPoint({1.0f, 0.5f});
        label->setPosition(first.width, first.height - 15);
        button->addChild(label);
        buttons_[i] = button;
        labels_[i] = label;
    }

    // A touch on the background goes no further; one that ends on it puts the panel away.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    auto onBackground = [this](engine::Touch* touch) {
        const engine::Vec2 p = background_->convertTouchToNodeSpace(touch);
        return engine::Rect(0, 0, backgroundSize_.width, backgroundSize_.height).containsPoint(p);
    };
    touches->onTouchBegan = [onBackground](engine::Touch* touch, engine::Event*) { return onBackground(touch); };
    touches->onTouchEnded = [this, onBackground](engine::Touch* touch, engine::Event*) {
        // The hidden_ test keeps a touch on a panel already put away from starting another slide.
        if (!hidden_ && onBackground(touch)) onHide();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, background_);
    return true;
}

void BombNode::onEnter() {
    Node::onEnter();
    // The callback holds a raw this, so onExit has to remove the observer. An object that is not
    // an MTData is ignored; num1 carries the skill id.
    engine::NotificationCenter::getInstance()->addObserver(this, "BOMB_START_MSG", [this](engine::Ref* object) {
        if (auto* data = dynamic_cast<MTData*>(object)) onBombStart(static_cast<int>(data->num1));
    });
}

void BombNode::onExit() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    Node::onExit();
}

int BombNode::needDiamond(int bomb) {
    switch (bomb) {
        case 1004: return 200;
        case 1005: return 500;
        case 1006: return 2000;
        default: return 0;
    }
}

int BombNode::rechargeTypeOf(int bomb) {
    switch (bomb) {
        case 1004: return 21;
        case 1005: return 22;
        case 1006: return 25;
        default: return 0;
    }
}

// The place in kBombs is also the place in buttons_ and labels_, so 1005 gives 1. The -1 for other
// items becomes null in buttonOf and labelOf, which lets showCount take an item that is no bomb.
int BombNode::indexOf(int bomb) {
    for (int i = 0; i < 3; ++i)
        if (kBombs[i] == bomb) return i;
    return -1;
}

engine::Button* BombNode::buttonOf(int bomb) const {
    const int i = indexOf(bomb);
    return i < 0 ? nullptr : buttons_[i];
}

engine::CharMapLabel* BombNode::labelOf(int bomb) const {
    const int i = indexOf(bomb);
    return i < 0 ? nullptr : labels_[i];
}

int BombNode::countOf(int item) const {
    for (const tagUserItemStock& entry : inventory_)
        if (static_cast<int>(entry.dwItemID) == item) return entry.lCount;
    return 0;
}

void BombNode::showCount(int item, int count) {
    if (engine::CharMapLabel* label = labelOf(item)) label->setString(std::to_string(count));
}

// ---- Sliding ----

void BombNode::slideTo(float x) {
    // Dropping the running slide first keeps two moves from pulling at x together. The target is
    // absolute, so a new slide can start wherever the old one stopped.
    stopAllActions();
    runAction(engine::MoveTo::create(kSlideSeconds, {x, getPositionY()}));
}

void BombNode::onShow() {
    // Slides end where a whole slide would, so that a tap in the middle of one does not leave the
    // panel short of its place.
    if (!restKnown_) {
        // At the first show the panel still stands in its hidden place, so x is the rest place.
        // From x = 1400 it slides to 1070, and onHide brings it back to 1400.
        restX_ = getPositionX();
        restKnown_ = true;
    }
    hidden_ = false;
    slideTo(restX_ - kSlide);
}

void BombNode::onHide() {
    if (!restKnown_) {
        restX_ = getPositionX() + (hidden_ ? 0 : kSlide);
        restKnown_ = true;
    }
    hidden_ = true;
    slideTo(restX_);
}

void BombNode::onShowOrHide() {
    if (hidden_)
        onShow();
    else
        onHide();
}

// ---- Bombs ----

void BombNode::onBtnClick(int bomb) {
    lastBomb_ = bomb;
    if (countOf(bomb) > 0) {
        IGameController* game = GameController();
        if (game == nullptr || !game->onPreBomb(bomb)) showToast(TableText("big_fish_notice"));
        return;
    }
    const int64_t diamonds = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond;
    // The comparison is strict: for bomb 1004 at 200 diamonds, a player with 201 gets the purchase
    // and one with exactly 200 the recharge.
    if (diamonds > needDiamond(bomb)) {
        openGamePurchase(bomb, needDiamond(bomb));
        return;
    }
    openGameRecharge(rechargeTypeOf(bomb));
}

void BombNode::onBombStart(int skill) {
    if (engine::Button* button = buttonOf(lastBomb_)) button->setEnabled(true);
    // Stays 0 when no entry with a positive count matches, so a count of 3 shows 2, a count of 1
    // shows 0, and 0 is not lowered further.
    int shown = 0;
    for (tagUserItemStock& entry : inventory_) {
        if (static_cast<int>(entry.dwItemID) != skill || entry.lCount <= 0) continue;
        --entry.lCount;
        shown = entry.lCount;
    }
    showCount(skill, shown);
}

void BombNode::onRefreshBom(int item, int count) {
    tagUserItemStock* slot = nullptr;
    // The whole array is searched before a free entry is taken; otherwise a free entry ahead of
    // the item's own would store the item twice.
    for (tagUserItemStock& entry : inventory_)
        if (static_cast<int>(entry.dwItemID) == item) {
            slot = &entry;
            break;
        }
    if (slot == nullptr)
        for (tagUserItemStock& entry : inventory_)
            if (entry.dwItemID == 0) {
                slot = &entry;
                slot->dwItemID = static_cast<uint32_t>(item);
                break;
            }
    if (slot) slot->lCount = count;
    showCount(item, count);
}

}  // namespace kelp
