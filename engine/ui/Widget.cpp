/*
 * Turns the touches of one listener into press phases, a highlight and clicks. The listener's
 * calls arrive at listenerBegan(), listenerMoved() and listenerEnded(), which match the touch
 * against tracking_ and trackedTouch_, keep the nearest enclosing scroll view informed, and pass
 * the widget's own touch to the virtual onTouch methods. Those update the highlight first and then
 * notify the listeners. Once tracking_ is cleared, later events of that touch no longer reach the
 * onTouch methods.
 */
#include "engine/ui/Widget.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"

namespace engine {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // A widget fades and tints as one: its pictures and labels follow it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return listenerBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { listenerMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { listenerEnded(touch, false); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { listenerEnded(touch, true); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        // Ends a press without a Canceled event: the touch's later moves and release no longer
        // count as the widget's. The highlight is set directly so that onPressStateChanged() runs
        // once for both changes.
        tracking_ = false;
        highlighted_ = false;
    }
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return listener_ && listener_->isSwallowTouches(); }

bool Widget::hitTest(const Vec2& worldPoint) const {
    if (!isVisibleInTree()) return false;
    const Size& size = getContentSize();
    // Written as negated comparisons so that a NaN size is turned away too.
    if (!(size.width > 0) || !(size.height > 0)) return false;  // nothing to touch
    if (!Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint))) return false;
    return isInsideClippingParents(worldPoint);
}

bool Widget::isInsideClippingParents(const Vec2& worldPoint) const {
    for (const Node* up = getParent(); up; up = up->getParent()) {
        auto* scroll = dynamic_cast<const ScrollView*>(up);
        // The walk goes on past the first scroll view, since with nested ones the point has to lie
        // inside each that clips.
        if (scroll && scroll->isClippingToBounds() && !scroll->isPointInView(worldPoint)) return false;
    }
    return true;
}

ScrollView* Widget::scrollParent() const {
    for (Node* up = getParent(); up; up = up->getParent()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(up)) return scroll;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the listener

bool Widget::listenerBegan(Touch* touch) {
    if (!touchEnabled_ || !enabled_) return false;
    if (!hitTest(touch->getLocation())) return false;
    RefPtr<Widget> keep(this);  // a call-back may remove the widget
    // A new touch replaces one whose end never came (the widget was hidden meanwhile).
    tracking_ = true;
    trackedTouch_ = touch->getId();
    // A refusal drops the touch before the scroll view hears of it, so no drag can start from it.
    if (!onTouchBegan(touch->getLocation())) {
        tracking_ = false;
        return false;
    }
    // Looked up only after the call-backs, which may have moved the widget to another parent.
    if (ScrollView* scroll = scrollParent()) scroll->childTouchBegan(touch);
    return true;
}

void Widget::listenerMoved(Touch* touch) {
    RefPtr<Widget> keep(this);
    ScrollView* scroll = scrollParent();
    const bool mine = tracking_ && touch->getId() == trackedTouch_;
    // The scroll view is asked before mine is tested, so it hears every move, even of a touch the
    // widget has stopped tracking.
    if (scroll && scroll->childTouchMoved(touch) && mine) {
        // The scroll view drags now: the press is over.
        tracking_ = false;
        onTouchCancelled(touch->getLocation());
        return;
    }
    if (mine) onTouchMoved(touch->getLocation());
}

void Widget::listenerEnded(Touch* touch, bool cancelled) {
    RefPtr<Widget> keep(this);
    const bool mine = tracking_ && touch->getId() == trackedTouch_;
    // Cleared before any outside code runs, so a call-back finds the press already over; mine
    // remembers whether this release still has to be reported.
    if (mine) tracking_ = false;
    if (ScrollView* scroll = scrollParent()) scroll->childTouchEnded(touch, cancelled);
    if (!mine) return;
    if (cancelled)
        onTouchCancelled(touch->getLocation());
    else
        onTouchEnded(touch->getLocation());
}

void Widget::onExit() {
    // Cleared without a Canceled event; only the look is updated, through setHighlighted().
    tracking_ = false;
    setHighlighted(false);
    Node::onExit();
}

// ---------------------------------------------------------------- default behaviour

bool Widget::onTouchBegan(const Vec2& worldPoint) {
    touchBegan_ = touchMoved_ = worldPoint;
    setHighlighted(true);
    notify(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(const Vec2& worldPoint) {
    touchMoved_ = worldPoint;
    // Sliding off the widget drops the highlight and sliding back restores it; the press itself
    // goes on either way.
    setHighlighted(hitTest(worldPoint));
    notify(TouchEventType::Moved);
}

void Widget::onTouchEnded(const Vec2& worldPoint) {
    touchEnded_ = worldPoint;
    // Decided before the call-backs below can move or hide the widget. enabled_ matters because
    // the scroll view was told first: if the widget is disabled during that call, the release
    // becomes Canceled and gives no click.
    const bool inside = hitTest(worldPoint) && enabled_;
    setHighlighted(false);
    if (inside) {
        notify(TouchEventType::Ended);
        notifyClick();
    } else {
        notify(TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(const Vec2& worldPoint) {
    touchEnded_ = worldPoint;
    setHighlighted(false);
    notify(TouchEventType::Canceled);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::notify(TouchEventType type) {
    if (touchCallback_) {
        TouchCallback callback = touchCallback_;  // the call-back may replace itself
        callback(this, type);
    }
}

void Widget::notifyClick() {
    if (clickCallback_) {
        // Copied as in notify(): a call-back that sets a new one would otherwise destroy the
        // function still running.
        ClickCallback callback = clickCallback_;
        callback(this);
    }
}

}  // namespace engine
