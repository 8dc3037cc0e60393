// Widget: the base of the touchable controls (Button, ImageView, Slider, EditBox). It owns one
// swallowing touch listener at its node's scene-graph priority, decides whether a touch hits it
// (inside its content box and inside every scroll view that clips it), keeps the pressed
// (highlighted) state and reports began / moved / ended / cancelled to its listeners. A touch that
// begins on a widget inside a scroll view is offered to that scroll view, which may take it over
// as a drag; the widget then reports a cancel and forgets the touch.
#pragma once

#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class Event;
class ScrollView;

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    // Anchor point at the centre, opacity and colour cascading to the children; touches off until
    // setTouchEnabled(true).
    bool init() override;

    // A disabled widget takes no touches (and shows its disabled look).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default: a touch the widget takes reaches nothing behind it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // Pressed: a touch that began on the widget is down and still over it.
    bool isHighlighted() const { return highlighted_; }

    // Every phase of a touch the widget took: Began, Moved (each move), then Ended when released
    // over the widget or Canceled when released elsewhere, cancelled or taken over by a scroll view.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // A release over the widget (after the Ended touch event).
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // Whether a point of the engine frame (world space) lands on the widget: the widget and its
    // ancestors are visible, the point is inside the content box and inside every clipping
    // scroll view above it.
    virtual bool hitTest(const Vec2& worldPoint) const;

    // Leaving the screen ends a press.
    void onExit() override;

    // Where the current (or last) touch began, moved and ended, in world space.
    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

protected:
    // Whether the point is inside every clipping scroll view above the widget.
    bool isInsideClippingParents(const Vec2& worldPoint) const;
    // Subclasses redraw when the enabled or pressed state changes.
    virtual void onPressStateChanged() {}
    // The phases of a touch that began on the widget. The defaults keep the pressed state and
    // notify; subclasses (Slider) extend them.
    virtual bool onTouchBegan(const Vec2& worldPoint);
    virtual void onTouchMoved(const Vec2& worldPoint);
    virtual void onTouchEnded(const Vec2& worldPoint);
    virtual void onTouchCancelled(const Vec2& worldPoint);
    void setHighlighted(bool highlighted);
    void notify(TouchEventType type);
    void notifyClick();

private:
    bool listenerBegan(Touch* touch);
    void listenerMoved(Touch* touch);
    void listenerEnded(Touch* touch, bool cancelled);
    ScrollView* scrollParent() const;

    RefPtr<EventListenerTouchOneByOne> listener_;  // kept even when the dispatcher lets go (a reset)
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;  // a touch that began here is down and not taken over
    int trackedTouch_ = -1;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
};

}  // namespace engine
