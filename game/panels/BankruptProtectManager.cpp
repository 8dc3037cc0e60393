/*
 * Runs the plate that offers relief coins to a bankrupt player. show() dresses the plate for a tip
 * type; an offer counts down each second and then turns itself into an invitation, and touching
 * the plate during the invitation sends the claim. A paid tip also removes the charge tip and
 * plays a gold fountain, and it hides itself after a while, as the remaining types do. The tips
 * share one icon, one text and the same timers, so show() first undoes what the previous tip left
 * running.
 */
#include "game/panels/BankruptProtectManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/effects/GoldFountain.h"
#include "game/panels/PanelParts.h"
#include "game/panels/TableText.h"
#include "game/protocol/PanelRecords.h"

#include <cstdio>

namespace kelp {

namespace {
constexpr const char* kHideKey = "BankruptProtectManager::hide";
constexpr int kBounceTag = 51;
constexpr float kTextXOnPlate = 40;
}  // namespace

BankruptProtectManager* BankruptProtectManager::create() {
    return engine::createAutoreleased<BankruptProtectManager>();
}

bool BankruptProtectManager::init() {
    if (!Node::init()) return false;
    plate_ = engine::Sprite::createWithSpriteFrameName("more_plate1.png");
    plate_->setAnchorPoint({0.0f, 0.5f});
    plate_->setPosition(120, 158.4f);
    addChild(plate_);
    const engine::Size plate = plate_->getContentSize();
    icon_ = engine::Sprite::createWithSpriteFrameName("more_freegold.png");
    const engine::Size icon = icon_->getContentSize();
    // Resting places are kept because show() moves the icon and text and must put them back. An
    // icon 40 wide rests at x 30 and its text starts at 60.
    iconPlace_ = engine::Vec2(icon.width / 2 + 10, plate.height / 2);
    icon_->setPosition(iconPlace_);
    plate_->addChild(icon_);
    textPlace_ = engine::Vec2(iconPlace_.x + icon.width / 2 + 10, iconPlace_.y);
    text_ = engine::Label::create(TableText("bankrupt_tip_content_1"), "Droid Sans", 18);
    text_->setColor(engine::Color3B(255, 255, 0));
    text_->setAnchorPoint({0.0f, 0.5f});
    text_->setPosition(textPlace_);
    plate_->addChild(text_);
    clock_ = engine::Label::create("00:30", "Droid Sans", 20);
    clock_->setHorizontalAlignment(engine::TextHAlignment::Right);
    clock_->setAnchorPoint({1.0f, 0.5f});
    clock_->setPosition(plate.width - 14, iconPlace_.y);
    plate_->addChild(clock_);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch->getLocation()); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setVisible(false);
    return true;
}

void BankruptProtectManager::show(TipType type, int seconds, int amount) {
    setVisible(true);
    // The bounce uses relative moves, so one stopped in mid-hop would leave the icon raised
    // without the reset below.
    icon_->stopActionByTag(kBounceTag);
    icon_->setPosition(iconPlace_);
    tipType_ = type;
    // Zero means "keep the amount": countdown() passes 0, so the sum given with an offer survives
    // for the paid text.
    if (amount != 0) reliefAmount_ = amount;
    // A hide still pending from an earlier tip would otherwise close this one.
    unschedule(kHideKey);

    const bool counting = type == kOffer || type == kClaim;
    plate_->setSpriteFrame(counting ? "more_plate1.png" : "more_plate2.png");
    text_->setPosition(counting ? textPlace_ : engine::Vec2(kTextXOnPlate, textPlace_.y));
    icon_->setVisible(counting);
    clock_->setVisible(type == kOffer);
    // The type's number selects the text, so the enum values must match the table's keys.
    const std::string key = NumberedName("bankrupt_tip_content_%d", type);
    text_->setString(type == kPaid ? TableText(key.c_str(), {reliefAmount_}) : TableText(key.c_str()));

    if (type == kOffer) {
        secondsLeft_ = seconds;
        unschedule(&BankruptProtectManager::countdown);
        // Called at once so the clock does not show the old time for a second.
        countdown(0);
        // A zero-second offer has already turned into the invitation.
        if (tipType_ == kOffer) schedule(&BankruptProtectManager::countdown, 1.0f);
        return;
    }
    unschedule(&BankruptProtectManager::countdown);
    if (type == kClaim) {
        auto* hop = engine::Sequence::create(
            engine::MoveBy::create(0.14f, {0, 10}), engine::MoveBy::create(0.14f, {0, -10}),
            engine::MoveBy::create(0.14f, {0, 10}), engine::MoveBy::create(0.14f, {0, -10}), engine::DelayTime::create(1.0f));
        // The two hops cancel out, so the icon does not drift however long it repeats.
        engine::Action* bounce = engine::RepeatForever::create(hop);
        bounce->setTag(kBounceTag);
        icon_->runAction(bounce);
        return;
    }
    if (type == kPaid) {
        engine::NotificationCenter::getInstance()->postNotification("REMOVE_CHARGE_TIP");
        addGoldFountain();
    }
    scheduleOnce([this](float) { hide(); }, kRefusalSeconds, kHideKey);
}

void BankruptProtectManager::countdown(float) {
    // A 30-second offer shows 00:30 at once and 00:01 on tick 29; tick 30 finds 0 and switches to
    // the invitation.
    if (secondsLeft_ < 1) {
        show(kClaim, 0, 0);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", secondsLeft_ / 60, secondsLeft_ % 60);
    clock_->setString(text);
    --secondsLeft_;
}

bool BankruptProtectManager::onTouchBegan(const engine::Vec2& location) {
    if (!isVisible() || tipType_ != kClaim) return false;
    // The plate's box is in this node's coordinates, so the touch is converted first.
    if (!plate_->getBoundingBox().containsPoint(convertToNodeSpace(location))) return false;
    CMD_C_RELIEF_FUND claim;
    claim.wChairID = LocalChair();
    SendTableRecord(claim);
    return true;
}

// Picks the fountain's path from the node's place on screen. With the plate at x 120, a node at
// (200, 100) gives column 380, running from 250 to 50. An x from 384 to 512, or a y of exactly
// 360, gives false and leaves out untouched.
bool BankruptProtectManager::fountainFor(Fountain& out) const {
    const engine::Vec2 at = getPosition();
    const float plateX = plate_->getPositionX();
    float column = 0;
    if (at.x < 384)
        column = plateX + 260;
    else if (at.x > 512)
        column = plateX + 665.6f;
    else
        return false;
    if (at.y < 360) {
        out = {{column, 250}, {column, 50}, false};
        return true;
    }
    if (at.y > 360) {
        out = {{column, 500}, {column, 300}, true};
        return true;
    }
    return false;
}

void BankruptProtectManager::addGoldFountain() {
    Fountain fountain;
    if (!fountainFor(fountain)) return;
    // StartPlay() may return null, so the half turn for the upper side is applied only to a
    // fountain that exists.
    if (GoldFountain* played = GoldFountain::StartPlay(fountain.from, fountain.to))
        if (fountain.upsideDown) played->setRotation(180);
}

}  // namespace kelp
