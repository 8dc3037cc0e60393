/*
 * Turns gestures into touch and key events for the Director's event dispatcher. A tap or back key
 * goes down and up within one call, while swipe() just puts the finger down and step() must then
 * be called once per frame to move and lift it. The swipe lives in one set of fields, so it has to
 * finish before the next one starts.
 */
#include "platform/desktop/autoplay/Fingers.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace kelp::autoplay {
namespace {

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// The dispatcher takes the view frame (y down from the top-left corner).
engine::Vec2 toView(const engine::Vec2& p) {
    return {p.x, engine::Director::getInstance()->getWinSize().height - p.y};
}

}  // namespace

int Fingers::nextId() {
    // The first id is 101; after 10000 the count goes back to 100.
    if (++id_ > 10000) id_ = 100;
    return id_;
}

engine::Vec2 Fingers::middleOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void Fingers::tap(const engine::Vec2& point) {
    const int id = nextId();
    dispatcher()->handleTouchBegan(id, toView(point));
    dispatcher()->handleTouchEnded(id, toView(point));
}

void Fingers::tap(const engine::Node* node) {
    if (node != nullptr) tap(middleOf(node));
}

void Fingers::swipe(const engine::Vec2& from, const engine::Vec2& to, int frames) {
    swipeId_ = nextId();
    swipeFrom_ = from;
    swipeTo_ = to;
    // At least one frame, so step() does not divide by zero.
    swipeFrames_ = frames < 1 ? 1 : frames;
    swipeFramesLeft_ = swipeFrames_;
    dispatcher()->handleTouchBegan(swipeId_, toView(from));
}

bool Fingers::step() {
    if (swipeFramesLeft_ <= 0) return false;
    --swipeFramesLeft_;
    // Uses the count already lowered: with 4 frames the finger moves to 0.25, 0.5 and 0.75 of the
    // way, then lifts at the end.
    const float done = 1.0f - static_cast<float>(swipeFramesLeft_) / static_cast<float>(swipeFrames_);
    const engine::Vec2 at = swipeFrom_ + (swipeTo_ - swipeFrom_) * done;
    if (swipeFramesLeft_ > 0)
        dispatcher()->handleTouchMoved(swipeId_, toView(at));
    else
        dispatcher()->handleTouchEnded(swipeId_, toView(swipeTo_));
    return true;
}

void Fingers::backKey() {
    dispatcher()->dispatchKey(engine::KeyCode::Escape, true);
    dispatcher()->dispatchKey(engine::KeyCode::Escape, false);
}

}  // namespace kelp::autoplay
