/*
 * Turns raw touch events into press callbacks for one sprite. A touch is claimed only when it
 * begins on the sprite; its moves are then watched for leaving the rectangle, and its release
 * counts only if it never left. The flag movedOutFlag_ carries that memory from one event to the
 * next. Callbacks may be set before or after listening starts, as they are looked up when an event
 * arrives.
 */
#include "view/ui/TouchableSprite.h"

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

TouchableSprite* TouchableSprite::create(const std::string& frameName) {
    auto* sprite = new TouchableSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->setSpriteFrame(frameName);
    sprite->autorelease();
    return sprite;
}

void TouchableSprite::setTouchCallback(Callback began, Callback ended, Callback cancelled, Callback movedOut) {
    began_ = std::move(began);
    ended_ = std::move(ended);
    cancelled_ = std::move(cancelled);
    movedOut_ = std::move(movedOut);
}

void TouchableSprite::AddSingleTouchEvents(bool swallow) {
    if (listener_ != nullptr) {
        listener_->setSwallowTouches(swallow);
        return;
    }
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow);
    listener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onBegan(touch); };
    listener_->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { onMoved(touch); };
    listener_->onTouchEnded = [this](engine::Touch*, engine::Event*) { onEnded(); };
    // A cancelled touch does nothing.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

// The point is converted to the sprite's own space before the comparison. The edges count as
// inside: for a 100 x 50 sprite both (0, 0) and (100, 50) hit.
bool TouchableSprite::IsHit(const engine::Vec2& worldPoint) const {
    if (!isVisible()) return false;
    const engine::Vec2 local = convertToNodeSpace(worldPoint);
    const engine::Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool TouchableSprite::onBegan(engine::Touch* touch) {
    // Cleared before the hit test so that an earlier touch that slid off cannot spoil this one.
    movedOutFlag_ = false;
    if (!IsHit(touch->getLocation())) return false;
    if (began_) began_(this);
    return true;
}

void TouchableSprite::onMoved(engine::Touch* touch) {
    // Coming back inside does not clear the flag, so the release stays ignored.
    if (IsHit(touch->getLocation())) return;
    movedOutFlag_ = true;
    if (movedOut_) movedOut_(this);
}

void TouchableSprite::onEnded() {
    if (movedOutFlag_) return;
    if (ended_) ended_(this);
}
