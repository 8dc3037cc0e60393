// ScrollView: a window (the view size) onto a larger container node that the player drags. The
// container's position is the content offset; a drag moves it along the scroll direction, a
// release keeps it sliding and slowing down, and content dragged past an edge springs back. The
// view clips what it draws to its rectangle. Widgets inside it offer it their touches, so that a
// drag that starts on a button scrolls the view instead of pressing the button.
#pragma once

#include "engine/events/Touch.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <deque>

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The content offset changed by a drag, a slide, a spring-back or setContentOffset.
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };

    // A drag starts once the touch has moved this far (design points) along the direction.
    static constexpr float kDragThreshold = 8.0f;
    // How long a spring-back or an animated setContentOffset takes.
    static constexpr float kRelocateDuration = 0.15f;

    // The view covers (0, 0) .. viewSize in its own space (anchor at the bottom-left). A null
    // container makes an empty node.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override { return initWithViewSize({}, nullptr); }
    virtual bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }
    Node* getContainer() const { return container_; }
    // The size of the scrollable content (the container's content size).
    void setContainerSize(const Size& size);
    const Size& getContainerSize() const;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // Drags past an edge (then springing back); on by default.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    // Draw the content only inside the view; on by default.
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;

    // The container's position. Content smaller than the view rests against the view's top-left
    // corner; larger content moves between minContainerOffset() and maxContainerOffset().
    Vec2 getContentOffset() const;
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Stops a slide or an animation where it is.
    void stopScrolling();

    bool isDragging() const { return dragging_; }
    // A slide, spring-back or animation is running.
    bool isScrolling() const { return motion_ != Motion::None; }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // Whether a world point lies inside the view rectangle.
    bool isPointInView(const Vec2& worldPoint) const;

    // A widget inside the view took a touch: the view follows it and may take it over.
    void childTouchBegan(Touch* touch);
    // True once the view drags with this touch (the widget then lets go of it).
    bool childTouchMoved(Touch* touch);
    void childTouchEnded(Touch* touch, bool cancelled);

    void visit(NodeVisitor& visitor, const AffineTransform& parentToWorld) override;
    void update(float dt) override;
    void onExit() override;

protected:
    // Hooks for the table view. A touch of the view's own (not a widget's) went down:
    virtual void onTouchDown(const Vec2&) {}
    // The current touch turned into a drag.
    virtual void onDragStarted() {}
    // The view's own touch ended; `tapped` when it was released without dragging or cancelling.
    virtual void onTouchReleased(const Vec2&, bool /*tapped*/) {}
    // The offset changed (before the delegate hears of it).
    virtual void onOffsetChanged() {}
    // Moves the container without telling anyone (a reload that keeps the place).
    void placeContainer(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;

private:
    enum class Motion { None, Sliding, Relocating };

    bool beginTrack(Touch* touch);
    bool moveTrack(Touch* touch);
    void endTrack(Touch* touch, bool cancelled, bool own);
    void applyOffset(const Vec2& offset);
    void startRelocating(const Vec2& target, float duration);
    void setMotion(Motion motion);
    Vec2 alongDirection(const Vec2& v) const;
    Vec2 releaseSpeed() const;
    bool isOutOfBounds() const;

    Node* container_ = nullptr;  // a child
    RefPtr<EventListenerTouchOneByOne> listener_;
    ScrollViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::Vertical;
    bool bounceable_ = true;
    bool clipping_ = true;

    int trackedTouch_ = -1;  // -1: no touch
    RefPtr<Touch> lastTouch_;
    Vec2 lastMove_;
    bool dragging_ = false;
    Vec2 velocity_;  // points per second, of a slide
    struct DragSample {
        uint64_t frame;
        Vec2 offset;
    };
    static constexpr uint64_t kSpeedFrames = 4;  // the speed at release is taken over this many frames
    std::deque<DragSample> dragSamples_;

    Motion motion_ = Motion::None;
    Vec2 relocateFrom_, relocateTo_;
    float relocateElapsed_ = 0, relocateDuration_ = 0;
};

}  // namespace engine
