// The event dispatcher: delivers touches, keys and custom events to listeners in priority order —
// fixed priorities below 0 first (lowest first), then scene-graph listeners from the front-most
// node to the back-most, then fixed priorities above 0. A scene-graph listener hears nothing while
// its node is off the screen, hidden (itself or an ancestor) or paused. Listeners added during a
// dispatch hear the next event; listeners removed during a dispatch are not called again.
// It also turns the host's raw touches (design coordinates, y down) into Touch objects.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/scene/NodeRuntime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class EventDispatcher final : public NodeListeners {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    // The listener follows its node's priority in the scene graph and pauses with it. A listener
    // can be registered once; it is retained until removed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A priority of 0 is reserved for scene-graph listeners and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A custom listener at fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false) override;
    void removeCustomEventListeners(const std::string& name);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false) override;
    void resumeEventListenersForTarget(Node* node, bool recursive = false) override;
    void setPriority(EventListener* listener, int fixedPriority);

    // While disabled (during a scene transition) nothing is delivered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    void dispatchKey(KeyCode key, bool pressed);

    // The host's touches, in design coordinates measured from the top-left corner (y down).
    void handleTouchBegan(int id, const Vec2& viewPoint);
    void handleTouchMoved(int id, const Vec2& viewPoint);
    void handleTouchEnded(int id, const Vec2& viewPoint);
    void handleTouchCancelled(int id, const Vec2& viewPoint);
    // The same, in the engine frame (y up): a full tap at one point.
    void tapAt(int id, const Vec2& location);

    std::size_t listenerCount() const;
    bool hasListener(const EventListener* listener) const;

private:

    // The listeners of one type in delivery order, as of the last change of the screen or the
    // listeners; walking the scene for it is the cost that grows with the scene.
    struct DeliveryOrder {
        bool valid = false;
        uint64_t sceneGraphRevision = 0;
        const Node* scene = nullptr;
        std::vector<EventListener*> listeners;
    };
    static constexpr std::size_t kListenerTypes = 3;

    bool registerListener(EventListener* listener);
    void addNow(EventListener* listener);
    void forgetListener(EventListener* listener);
    void listenersChanged();
    const std::vector<EventListener*>& orderedListeners(EventListener::Type type);
    std::vector<EventListener*> computeOrder(EventListener::Type type) const;
    bool isAvailable(const EventListener* listener) const;
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(EventKeyboard* event);
    void dispatchCustom(EventCustom* event);
    void endDispatch();
    void forEachTarget(Node* node, bool recursive, const std::function<void(EventListener*)>& f);
    void handleTouch(EventTouch::Phase phase, int id, const Vec2& location);

    std::vector<EventListener*> listeners_;            // retained, in registration order
    std::vector<EventListener*> pendingAdds_;          // retained, added during a dispatch
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::vector<EventListener*> removedDuringDispatch_;  // released when the dispatch ends
    int dispatching_ = 0;
    bool enabled_ = true;
    unsigned long long nextOrder_ = 1;
    std::map<int, Touch*> activeTouches_;  // retained
    DeliveryOrder order_[kListenerTypes];
};

}  // namespace engine
