/*
 * Keeps the registered listeners, works out the order in which they hear an event, and calls them.
 * Registration retains a listener and files it in listeners_, or in pendingAdds_ while a dispatch
 * runs, and also under its node in byNode_. dispatchEvent picks a loop by event type; the loop
 * walks a copy of the cached order and tests isAvailable just before each call. dispatching_
 * counts nested dispatches, and endDispatch settles the waiting additions and releases when it
 * returns to zero. Any change to listeners_ or to a priority must be followed by listenersChanged,
 * or a stale order stays in use.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeRuntime.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

// The caller gets an autoreleased object; registering it adds the dispatcher's own reference,
// which keeps it alive until it is removed.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> callback) {
    auto* listener = new EventListenerCustom(name, std::move(callback));
    listener->autorelease();
    return listener;
}

// Gives back both kinds of reference held here: the listeners', through normal removal, and those
// of touches still down.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (auto& [id, touch] : activeTouches_) touch->release();
}

// ---------------------------------------------------------------- registration

bool EventDispatcher::registerListener(EventListener* listener) {
    if (!listener) return false;
    if (listener->registered_) {
        logError("event listener %p is already registered", static_cast<void*>(listener));
        return false;
    }
    listener->retain();
    listener->registered_ = true;
    // Numbers rise with each registration, so a listener that is removed and added again goes
    // behind its equals.
    listener->order_ = nextOrder_++;
    // Known by its node at once, so that the node pausing, resuming or going away during this
    // dispatch reaches a listener still waiting to be added (else it would outlive its node).
    if (listener->node_) byNode_[listener->node_].push_back(listener);
    // The test is on the nesting count, so a listener added in an inner dispatch waits until the
    // outermost one has ended.
    if (dispatching_ > 0)
        pendingAdds_.push_back(listener);
    else
        addNow(listener);
    return true;
}

void EventDispatcher::addNow(EventListener* listener) {
    listeners_.push_back(listener);
    listenersChanged();
}

// Drops the cached order of every listener type, whichever type changed. Running dispatches are
// unaffected because they walk their own copies.
void EventDispatcher::listenersChanged() {
    for (DeliveryOrder& order : order_) {
        order.valid = false;
        order.listeners.clear();  // it may name a listener that is going
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    // Checked here as well as in registerListener, because the fields below would otherwise be
    // overwritten on a listener already filed under another node or priority.
    if (listener->registered_) {
        logError("event listener %p is already registered", static_cast<void*>(listener));
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A node off the screen holds its listeners until it enters.
    listener->paused_ = node->isPaused();
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (priority == 0) {
        logError("fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    if (listener->registered_) {
        logError("event listener %p is already registered", static_cast<void*>(listener));
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    // A listener used earlier on a paused node may still carry the flag, and with no node nothing
    // would resume it.
    listener->paused_ = false;
    registerListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                            std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(name, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    // The result can be kept for a later removeEventListener; the dispatcher's reference lasts
    // until then.
    return listener;
}

// Takes the listener out of every list; during a dispatch its release waits for the end.
void EventDispatcher::forgetListener(EventListener* listener) {
    // Cleared first: a running dispatch may still have this listener in its copied order, and
    // isAvailable skips it by this flag.
    listener->registered_ = false;
    auto erase = [listener](std::vector<EventListener*>& list) {
        auto it = std::find(list.begin(), list.end(), listener);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    };
    if (listener->node_) {
        auto it = byNode_.find(listener->node_);
        if (it != byNode_.end()) {
            erase(it->second);
            // Empty entries must go: computeOrder takes the presence of a key as the sign that a
            // node has listeners.
            if (it->second.empty()) byNode_.erase(it);
        }
    }
    // A listener is in one of the two lists, never both, so the second search runs only when the
    // first finds nothing.
    bool found = erase(listeners_) || erase(pendingAdds_);
    if (!found) return;
    listenersChanged();
    // Claims do not survive removal; otherwise a listener registered again later could receive the
    // end of a touch it no longer follows.
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener)) touch->claimed_.clear();
    // Dispatch loops hold bare pointers, and the listener may be removing itself from within its
    // own call-back, so it has to stay alive until the outermost loop is done.
    if (dispatching_ > 0)
        removedDuringDispatch_.push_back(listener);
    else
        listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->registered_) forgetListener(listener);
}

// Calls f on the node's listeners, including those still waiting in pendingAdds_, then goes down
// through the children if asked. A node without listeners does not stop the descent.
void EventDispatcher::forEachTarget(Node* node, bool recursive, const std::function<void(EventListener*)>& f) {
    if (!node) return;
    auto it = byNode_.find(node);
    if (it != byNode_.end()) {
        // Copied because f may remove the listener, which shrinks this vector or erases its whole
        // map entry.
        std::vector<EventListener*> copy = it->second;
        for (EventListener* listener : copy) f(listener);
    }
    if (!recursive) return;
    for (Node* child : node->getChildren()) forEachTarget(child, true, f);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forEachTarget(node, recursive, [this](EventListener* l) { removeEventListener(l); });
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    // Works on a combined copy, since every removal changes the member lists. Waiting listeners
    // are included so that they do not appear after the dispatch.
    std::vector<EventListener*> all = listeners_;
    all.insert(all.end(), pendingAdds_.begin(), pendingAdds_.end());
    for (EventListener* l : all)
        if (auto* custom = dynamic_cast<EventListenerCustom*>(l); custom && custom->name_ == name) removeEventListener(l);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> all = listeners_;
    all.insert(all.end(), pendingAdds_.begin(), pendingAdds_.end());
    for (EventListener* l : all)
        if (l->type_ == type) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = listeners_;
    all.insert(all.end(), pendingAdds_.begin(), pendingAdds_.end());
    for (EventListener* l : all) removeEventListener(l);
}

// Only sets flags. The cached order stays valid because pausing is tested at delivery, so it takes
// effect even for the dispatch now running.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    forEachTarget(node, recursive, [](EventListener* l) { l->paused_ = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forEachTarget(node, recursive, [](EventListener* l) { l->paused_ = false; });
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Scene-graph listeners are refused since their place comes from the node, and 0 is refused as
    // it would leave a fixed listener in no proper band.
    if (!listener || !listener->registered_ || listener->node_ || fixedPriority == 0) return;
    listener->fixedPriority_ = fixedPriority;
    // Changing the sign moves the listener to the other side of the scene-graph group. A dispatch
    // already under way keeps its old order.
    listenersChanged();
}

std::size_t EventDispatcher::listenerCount() const { return listeners_.size() + pendingAdds_.size(); }

bool EventDispatcher::hasListener(const EventListener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end() ||
           std::find(pendingAdds_.begin(), pendingAdds_.end(), listener) != pendingAdds_.end();
}

// ---------------------------------------------------------------- ordering

bool EventDispatcher::isAvailable(const EventListener* listener) const {
    // Asked immediately before each call and not when the order is built, so whatever an earlier
    // call-back disabled, paused or removed is skipped in the same dispatch.
    if (!listener->registered_ || !listener->enabled_ || listener->paused_) return false;
    Node* node = listener->node_;
    if (!node) return true;
    return node->isRunning() && node->isVisibleInTree();
}

// Recomputes the order if the listeners, the scene-graph revision or the running scene changed
// since the last time. The reference points into the cache, which listenersChanged empties, so the
// dispatch loops copy it before calling anyone.
const std::vector<EventListener*>& EventDispatcher::orderedListeners(EventListener::Type type) {
    // The enum value is the index, so a new listener type also needs kListenerTypes raised.
    DeliveryOrder& order = order_[static_cast<std::size_t>(type)];
    const Node* scene = NodeRuntime::current().runningScene();
    if (!order.valid || order.sceneGraphRevision != Node::sceneGraphRevision() || order.scene != scene) {
        order.listeners = computeOrder(type);
        order.sceneGraphRevision = Node::sceneGraphRevision();
        order.scene = scene;
        order.valid = true;
    }
    return order.listeners;
}

// Sorts the listeners of one type into three bands and joins them. Fixed priorities 10, -1, 1 and
// -5 plus some node listeners come out as -5, -1, the node listeners, 1, 10.
std::vector<EventListener*> EventDispatcher::computeOrder(EventListener::Type type) const {
    std::vector<EventListener*> fixedBelow, sceneGraph, fixedAbove;
    for (EventListener* l : listeners_) {
        if (l->type_ != type) continue;
        if (l->node_)
            sceneGraph.push_back(l);
        else
            (l->fixedPriority_ < 0 ? fixedBelow : fixedAbove).push_back(l);
    }
    // Lower priority first; equal priorities keep registration order, which the unstable std::sort
    // would not preserve by itself.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_ : a->order_ < b->order_;
    };
    std::sort(fixedBelow.begin(), fixedBelow.end(), byPriority);
    std::sort(fixedAbove.begin(), fixedAbove.end(), byPriority);

    if (!sceneGraph.empty()) {
        // Number the nodes of the running scene in drawing order; the last drawn is the front-most.
        std::unordered_map<const Node*, long> drawIndex;
        long counter = 0;
        // Children with negative z are numbered before their parent and the rest after it. A
        // parent with children at z -1 and 0 gives 0 to the first child, 1 to itself and 2 to the
        // second, so the second child hears first. The children must already be sorted by z, as
        // the first loop stops at the first non-negative one.
        std::function<void(Node*)> walk = [&](Node* node) {
            const auto& children = node->getChildren();
            std::size_t i = 0;
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i]);
            // Nodes without listeners still advance the counter but are not stored, which keeps
            // the map small.
            if (byNode_.count(node)) drawIndex[node] = counter;
            ++counter;
            for (; i < children.size(); ++i) walk(children[i]);
        };
        if (Scene* scene = NodeRuntime::current().runningScene()) walk(scene);
        auto indexOf = [&](const EventListener* l) {
            auto it = drawIndex.find(l->node_);
            // Nodes outside the running scene get -1 and so sort behind every numbered node.
            return it == drawIndex.end() ? -1L : it->second;
        };
        std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [&](const EventListener* a, const EventListener* b) {
            long ia = indexOf(a), ib = indexOf(b);
            // A higher number means further in front, hence the descending comparison. Listeners
            // on the same node go by registration.
            return ia != ib ? ia > ib : a->order_ < b->order_;
        });
    }

    std::vector<EventListener*> out = std::move(fixedBelow);
    out.insert(out.end(), sceneGraph.begin(), sceneGraph.end());
    out.insert(out.end(), fixedAbove.begin(), fixedAbove.end());
    return out;
}

// ---------------------------------------------------------------- dispatch

void EventDispatcher::endDispatch() {
    // An inner dispatch stops here: outer loops may still hold pointers to removed listeners.
    if (--dispatching_ > 0) return;
    std::vector<EventListener*> adds;
    adds.swap(pendingAdds_);
    for (EventListener* l : adds) addNow(l);
    std::vector<EventListener*> removed;
    // Swapped out before releasing, because destroying a listener also destroys what its
    // call-backs captured, and that may run code that reaches this list again.
    removed.swap(removedDuringDispatch_);
    for (EventListener* l : removed) l->release();
}

void EventDispatcher::dispatchEvent(Event* event) {
    // An event sent while disabled is dropped, not queued.
    if (!event || !enabled_) return;
    switch (event->getType()) {
    case Event::Type::Touch: dispatchTouchEvent(static_cast<EventTouch*>(event)); break;
    case Event::Type::Keyboard: dispatchKeyboardEvent(static_cast<EventKeyboard*>(event)); break;
    case Event::Type::Custom: dispatchCustom(static_cast<EventCustom*>(event)); break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // Lives on the stack: delivery finishes before this returns, so listeners must not keep the
    // event pointer.
    EventCustom event(name, userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    EventKeyboard event(key, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    ++dispatching_;
    // One copy serves all touches of the event. Call-backs may add, remove or reorder listeners
    // without disturbing the loop.
    std::vector<EventListener*> ordered = orderedListeners(EventListener::Type::TouchOneByOne);
    const auto phase = event->getPhase();
    for (Touch* touch : event->getTouches()) {
        const int id = touch->getId();
        if (phase == EventTouch::Phase::Began) {
            // A finger that comes down again under an old id ends whatever claim that id still
            // had (its end was lost while delivery was off, during a scene transition).
            for (EventListener* base : ordered) std::erase(static_cast<EventListenerTouchOneByOne*>(base)->claimed_, id);
        }
        for (EventListener* base : ordered) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (!isAvailable(l)) {
                // A claim outlives nothing: a hidden or departed listener just forgets the touch.
                if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled)
                    std::erase(l->claimed_, id);
                continue;
            }
            // Holds the node through the call, since the call-back may remove it from the scene
            // while the event still points to it.
            RefPtr<Node> keepNode(l->node_);
            event->setCurrentTarget(l->node_);
            bool claimed = false;
            if (phase == EventTouch::Phase::Began) {
                if (l->onTouchBegan) claimed = l->onTouchBegan(touch, event);
                // The call-back may have removed its own listener; recording the claim then would
                // undo the clearing done by forgetListener. The local flag stays true, so
                // swallowing still applies to this touch.
                if (claimed && l->registered_) l->claimed_.push_back(id);
            } else if (l->hasClaimed(id)) {
                claimed = true;
                // Dropped before the call-back runs, so hasClaimed already answers false inside
                // onTouchEnded and onTouchCancelled.
                if (phase != EventTouch::Phase::Moved) std::erase(l->claimed_, id);
                auto& callback = phase == EventTouch::Phase::Moved   ? l->onTouchMoved
                                 : phase == EventTouch::Phase::Ended ? l->onTouchEnded
                                                                     : l->onTouchCancelled;
                if (callback) callback(touch, event);
            }
            if (event->isStopped()) break;
            // Swallowing ends this touch alone. If a front listener swallows touch 7, touch 8 of
            // the same event still starts from the first listener, whereas stopPropagation ends
            // both.
            if (claimed && l->swallow_) break;
        }
        if (event->isStopped()) break;
    }
    // The loops leave by break, not return, so that the count raised at the top is lowered here.
    endDispatch();
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    ++dispatching_;
    // Keys have no claims: each available listener hears both press and release until one stops
    // the event.
    const std::vector<EventListener*> ordered = orderedListeners(EventListener::Type::Keyboard);
    for (EventListener* base : ordered) {
        if (!isAvailable(base)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        RefPtr<Node> keepNode(l->getSceneGraphNode());
        event->setCurrentTarget(l->getSceneGraphNode());
        auto& callback = event->isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (callback) callback(event->getKeyCode(), event);
        if (event->isStopped()) break;
    }
    endDispatch();
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    ++dispatching_;
    const std::vector<EventListener*> ordered = orderedListeners(EventListener::Type::Custom);
    for (EventListener* base : ordered) {
        auto* l = static_cast<EventListenerCustom*>(base);
        // Custom listeners of all names share one order, so the name is compared here, before the
        // costlier walk up the node's ancestors.
        if (l->name_ != event->getEventName() || !isAvailable(l)) continue;
        RefPtr<Node> keepNode(l->getSceneGraphNode());
        event->setCurrentTarget(l->getSceneGraphNode());
        if (l->callback_) l->callback_(event);
        if (event->isStopped()) break;
    }
    endDispatch();
}

// ---------------------------------------------------------------- host touches

void EventDispatcher::handleTouch(EventTouch::Phase phase, int id, const Vec2& location) {
    const float height = NodeRuntime::current().designSize().height;
    RefPtr<Touch> touch;
    auto it = activeTouches_.find(id);
    if (phase == EventTouch::Phase::Began) {
        if (it != activeTouches_.end()) return;  // already down: the host repeated itself
        // The map takes over the reference that comes with new; the RefPtr adds another for the
        // length of this call.
        auto* fresh = new Touch(id, location, height);
        activeTouches_[id] = fresh;
        touch = fresh;
    } else {
        if (it == activeTouches_.end()) return;  // never began
        touch = it->second;
        touch->moveTo(location);
        if (phase != EventTouch::Phase::Moved) {
            // Erased before the dispatch, so a call-back can begin a new touch under the same id.
            activeTouches_.erase(it);
            touch->release();  // the map's reference; `touch` holds one until we return
        }
    }
    EventTouch event(phase, {touch.get()});
    dispatchEvent(&event);
}

void EventDispatcher::handleTouchBegan(int id, const Vec2& viewPoint) {
    const float height = NodeRuntime::current().designSize().height;
    // Flips y from the host's top-left origin to the engine's bottom-left one: with a design
    // height of 640, a y of 100 becomes 540.
    handleTouch(EventTouch::Phase::Began, id, {viewPoint.x, height - viewPoint.y});
}

void EventDispatcher::handleTouchMoved(int id, const Vec2& viewPoint) {
    const float height = NodeRuntime::current().designSize().height;
    handleTouch(EventTouch::Phase::Moved, id, {viewPoint.x, height - viewPoint.y});
}

void EventDispatcher::handleTouchEnded(int id, const Vec2& viewPoint) {
    const float height = NodeRuntime::current().designSize().height;
    handleTouch(EventTouch::Phase::Ended, id, {viewPoint.x, height - viewPoint.y});
}

void EventDispatcher::handleTouchCancelled(int id, const Vec2& viewPoint) {
    const float height = NodeRuntime::current().designSize().height;
    handleTouch(EventTouch::Phase::Cancelled, id, {viewPoint.x, height - viewPoint.y});
}

// Takes engine coordinates, so no flip. If the id is already down, the began is ignored and the
// ended finishes that earlier touch at this location.
void EventDispatcher::tapAt(int id, const Vec2& location) {
    handleTouch(EventTouch::Phase::Began, id, location);
    handleTouch(EventTouch::Phase::Ended, id, location);
}

}  // namespace engine
