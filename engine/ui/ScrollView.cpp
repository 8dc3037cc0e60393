/*
 * Scrolls a container node inside a fixed view rectangle by moving its position, which is the
 * content offset. Touches come from the view's own listener or from child widgets through the
 * childTouch methods; both feed beginTrack, moveTrack and endTrack, which follow one touch at a
 * time. After a drag, endTrack may start a slide or a return to the bounds, which update then
 * advances. These moves pass through applyOffset, which calls onOffsetChanged and the delegate,
 * while placeContainer moves the content without telling them. visit clips the drawing to the view
 * rectangle.
 */
#include "engine/ui/ScrollView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawTarget.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A slide loses this share of its speed per second (e^-3 ≈ 5 % left after a second) and stops
// below the minimum speed.
constexpr float kFriction = 3.0f;
constexpr float kMinimumSlideSpeed = 15.0f;

float clampTo(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Node::init()) return false;
    setContentSize(viewSize);
    container_ = container ? container : Node::create();
    // With the anchor at the corner, the container's position is directly the offset of its lower
    // left corner in the view.
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    addChild(container_);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!isPointInView(touch->getLocation())) return false;
        if (!beginTrack(touch)) return false;
        RefPtr<ScrollView> keep(this);
        onTouchDown(touch->getLocation());
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { moveTrack(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { endTrack(touch, false, true); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { endTrack(touch, true, true); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::setContainerSize(const Size& size) { container_->setContentSize(size); }

const Size& ScrollView::getContainerSize() const { return container_->getContentSize(); }

void ScrollView::setTouchEnabled(bool enabled) {
    if (listener_) listener_->setEnabled(enabled);
    if (!enabled) {
        // A tracked id is 0 or more, so -1 stands for no touch, and later moves and the end of the
        // dropped one are ignored.
        trackedTouch_ = -1;
        dragging_ = false;
    }
}

bool ScrollView::isTouchEnabled() const { return listener_ && listener_->isEnabled(); }

// ---------------------------------------------------------------- offsets

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// The lowest offset shows the content's right and top edges. In a view 100 high, content 300 high
// moves between y = -200 and 0, while content 60 high gets 40 for both limits and so stays at the
// top.
Vec2 ScrollView::minContainerOffset() const {
    const Size& view = getViewSize();
    const Size& content = getContainerSize();
    return {std::min(0.0f, view.width - content.width), view.height - content.height};
}

Vec2 ScrollView::maxContainerOffset() const {
    const Size& view = getViewSize();
    const Size& content = getContainerSize();
    return {0.0f, std::max(0.0f, view.height - content.height)};
}

// An axis the view does not scroll along keeps its value, so isOutOfBounds never reports it.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    Vec2 out = offset;
    if (direction_ != Direction::Vertical) out.x = clampTo(offset.x, lo.x, hi.x);
    if (direction_ != Direction::Horizontal) out.y = clampTo(offset.y, lo.y, hi.y);
    return out;
}

bool ScrollView::isOutOfBounds() const {
    const Vec2 offset = getContentOffset();
    const Vec2 clamped = clampOffset(offset);
    return clamped.x != offset.x || clamped.y != offset.y;
}

Vec2 ScrollView::alongDirection(const Vec2& v) const {
    switch (direction_) {
        case Direction::Horizontal: return {v.x, 0};
        case Direction::Vertical: return {0, v.y};
        case Direction::Both: return v;
    }
    return v;
}

// The offset is taken as given, without clamping. In the direct case a running motion is stopped
// first, or the next update would move the content away again.
void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        startRelocating(offset, kRelocateDuration);
        return;
    }
    stopScrolling();
    applyOffset(offset);
}

void ScrollView::placeContainer(const Vec2& offset) { container_->setPosition(offset); }

void ScrollView::applyOffset(const Vec2& offset) {
    const Vec2 old = getContentOffset();
    if (old.x == offset.x && old.y == offset.y) return;
    RefPtr<ScrollView> keep(this);  // the delegate may remove the view
    container_->setPosition(offset);
    onOffsetChanged();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

bool ScrollView::isPointInView(const Vec2& worldPoint) const {
    const Size& size = getViewSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

// ---------------------------------------------------------------- touches

bool ScrollView::beginTrack(Touch* touch) {
    if (trackedTouch_ >= 0) {
        // The same touch can come both from a widget that does not swallow it and from the
        // view's own listener. A new touch with the tracked id means the old one ended unseen
        // (the view was hidden meanwhile); another id is a second finger, which is ignored.
        if (touch == lastTouch_.get()) return true;
        if (trackedTouch_ != touch->getId()) return false;
    }
    if (!isTouchEnabled() || !isVisibleInTree()) return false;
    trackedTouch_ = touch->getId();
    lastTouch_ = touch;
    lastMove_ = touch->getLocation();
    dragging_ = false;
    velocity_ = {};
    dragSamples_.clear();
    stopScrolling();
    return true;
}

Vec2 ScrollView::releaseSpeed() const {
    // The content's travel over the last few frames with moves; none: the touch stood still.
    const uint64_t now = Director::getInstance()->getTotalFrames();
    for (const DragSample& sample : dragSamples_) {
        // Samples run from oldest to newest, so the first recent one spans the longest usable
        // stretch. The test is a sum because `now` is unsigned: subtracting from it would wrap
        // round in the first frames.
        if (sample.frame + kSpeedFrames < now) continue;
        // A release in the sample's own frame counts as one frame, which avoids dividing by zero.
        // For example, 30 units over 3 frames of 1/60 s give 30 / 0.05 = 600 units per second.
        const uint64_t frames = std::max<uint64_t>(1, now - sample.frame);
        const double seconds = static_cast<double>(frames) * Director::getInstance()->getAnimationInterval();
        const Vec2 travel = getContentOffset() - sample.offset;
        return {static_cast<float>(travel.x / seconds), static_cast<float>(travel.y / seconds)};
    }
    return {};
}

bool ScrollView::moveTrack(Touch* touch) {
    if (touch->getId() != trackedTouch_) return false;
    if (touch->getLocation() == lastMove_) return dragging_;  // heard twice, or no move at all
    lastMove_ = touch->getLocation();
    RefPtr<ScrollView> keep(this);
    if (!dragging_) {
        // The distance counts from where the touch began, so slow movement adds up to a drag. Only
        // the latest delta is applied below, so the content does not jump by the whole distance.
        const Vec2 moved = alongDirection(touch->getLocation() - touch->getStartLocation());
        if (std::hypot(moved.x, moved.y) <= kDragThreshold) return false;
        dragging_ = true;
        onDragStarted();
    }
    // The move in the container's parent space (this view's space).
    const AffineTransform toNode = getWorldToNodeTransform();
    // The direction is applied after the transform, so a turned or scaled view scrolls along its
    // own axes; at world scale 2 a move of 10 shifts the content by 5.
    Vec2 delta = alongDirection(toNode.applyToVector(touch->getDelta()));
    // Where the content was when this frame's first move came, for the speed at release. A mouse
    // sends many small moves a frame; whole frames give the speed however they are split.
    const uint64_t frame = Director::getInstance()->getTotalFrames();
    if (dragSamples_.empty() || dragSamples_.back().frame != frame) {
        dragSamples_.push_back({frame, getContentOffset()});
        if (dragSamples_.size() > kSpeedFrames + 1) dragSamples_.pop_front();
    }
    Vec2 next = getContentOffset() + delta;
    if (!bounceable_) {
        next = clampOffset(next);
    } else if (isOutOfBounds()) {
        // The test looks at the offset before this move: the move that crosses the edge counts in
        // full, and after it a move of 20 shifts the content by 10.
        next = getContentOffset() + delta * 0.5f;  // the edge resists
    }
    applyOffset(next);
    return true;
}

void ScrollView::endTrack(Touch* touch, bool cancelled, bool own) {
    if (touch->getId() != trackedTouch_) return;
    RefPtr<ScrollView> keep(this);
    // Cleared before the callbacks below, with the drag state kept in `dragged`, so they find the
    // view free to track a new touch.
    trackedTouch_ = -1;
    lastTouch_.reset();
    const bool dragged = dragging_;
    dragging_ = false;
    if (dragged) {
        velocity_ = releaseSpeed();
        if (isOutOfBounds()) {
            // Content pulled past the edge returns even after a cancelled touch; a slide needs a
            // real release.
            startRelocating(clampOffset(getContentOffset()), kRelocateDuration);
        } else if (!cancelled && std::hypot(velocity_.x, velocity_.y) >= kMinimumSlideSpeed) {
            setMotion(Motion::Sliding);
        }
    }
    // The end of a touch passed on by a child is not reported here. The second argument is true
    // only for a release without a drag.
    if (own) onTouchReleased(touch->getLocation(), !cancelled && !dragged);
}

void ScrollView::childTouchBegan(Touch* touch) { beginTrack(touch); }

bool ScrollView::childTouchMoved(Touch* touch) { return moveTrack(touch); }

void ScrollView::childTouchEnded(Touch* touch, bool cancelled) { endTrack(touch, cancelled, false); }

void ScrollView::onExit() {
    trackedTouch_ = -1;
    dragging_ = false;
    stopScrolling();
    Node::onExit();
}

// ---------------------------------------------------------------- motion

void ScrollView::startRelocating(const Vec2& target, float duration) {
    relocateFrom_ = getContentOffset();
    relocateTo_ = target;
    relocateElapsed_ = 0;
    relocateDuration_ = duration;
    // When the view is already relocating, setMotion does nothing, but the values set above
    // restart the movement from the current offset.
    setMotion(Motion::Relocating);
}

void ScrollView::stopScrolling() { setMotion(Motion::None); }

void ScrollView::setMotion(Motion motion) {
    if (motion == motion_) return;
    motion_ = motion;
    if (motion == Motion::None)
        unscheduleUpdate();
    else
        scheduleUpdate();
}

void ScrollView::update(float dt) {
    RefPtr<ScrollView> keep(this);
    if (motion_ == Motion::Relocating) {
        relocateElapsed_ += dt;
        const float t = relocateDuration_ > 0 ? std::min(1.0f, relocateElapsed_ / relocateDuration_) : 1.0f;
        // Halfway in time, t = 0.5 gives 1 - 0.25 = 0.75 of the way.
        const float eased = 1 - (1 - t) * (1 - t);  // slows down towards the end
        const Vec2 at = t >= 1 ? relocateTo_ : relocateFrom_ + (relocateTo_ - relocateFrom_) * eased;
        // Stopped before applyOffset, because its callbacks may start a new motion that a later
        // stop would cancel. The slide below keeps the same order.
        if (t >= 1) stopScrolling();
        applyOffset(at);
        return;
    }
    if (motion_ != Motion::Sliding) return;
    const Vec2 wanted = getContentOffset() + velocity_ * dt;
    const Vec2 next = clampOffset(wanted);
    // The exponential makes the loss independent of the frame rate: two steps of 1/60 s equal one
    // of 1/30 s. A slide at 600 units per second falls to 15 after about ln(40) / 3 = 1.2 seconds.
    velocity_ = velocity_ * std::exp(-kFriction * dt);
    const bool hitEdge = next.x != wanted.x || next.y != wanted.y;
    if (hitEdge || std::hypot(velocity_.x, velocity_.y) < kMinimumSlideSpeed) stopScrolling();
    applyOffset(next);
}

// ---------------------------------------------------------------- drawing

void ScrollView::visit(NodeVisitor& visitor, const AffineTransform& parentToWorld) {
    // The mask matters only for drawing, so other visitors, an invisible view and a view with
    // clipping off take the plain path.
    auto* renderer = clipping_ && isVisible() ? dynamic_cast<RenderVisitor*>(&visitor) : nullptr;
    if (!renderer) {
        Node::visit(visitor, parentToWorld);
        return;
    }
    // The view rectangle is the mask; every pixel it covers lets the content through.
    const AffineTransform toWorld = parentToWorld.after(getNodeToParentTransform());
    const Size& size = getViewSize();
    const Vec2 local[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    DrawVertex mask[4];
    for (int i = 0; i < 4; ++i) mask[i] = {toWorld.apply(local[i]), {}, Color4B::WHITE};
    DrawTarget& target = renderer->drawTarget();
    target.beginStencil(false, 1.0f);
    // The mask belongs between beginStencil and beginClippedContent, and endClip has to follow the
    // content so that the clip does not reach nodes drawn later.
    target.addQuad(nullptr, mask, BlendMode::Alpha);
    target.beginClippedContent();
    Node::visit(visitor, parentToWorld);
    target.endClip();
}

}  // namespace engine
