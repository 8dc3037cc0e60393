// Events that the dispatcher delivers: touches, keys and custom (named) events.
#pragma once

#include "engine/events/KeyCode.h"

#include <string>
#include <vector>

namespace engine {

class Node;
class Touch;

// The dispatcher picks the subclass to cast to from getType(), so the type given to the
// constructor must match the class actually built.
class Event {
public:
    enum class Type { Touch, Keyboard, Custom };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // No further listener receives this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the scene-graph listener now being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    // Set by the dispatcher just before it calls a listener. The node is not retained here, so
    // read it inside the call-back rather than after the dispatch.
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    // Nothing clears this flag, so a stopped event that is sent again reaches one listener at
    // most.
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    EventTouch(Phase phase, std::vector<Touch*> touches) : Event(Type::Touch), phase_(phase), touches_(std::move(touches)) {}
    Phase getPhase() const { return phase_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    Phase phase_;
    // Plain pointers, not retained by the event: whoever sends it keeps the touches alive until
    // the dispatch returns.
    std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

private:
    std::string name_;
    // Passed through untouched; sender and listeners must agree on its type and lifetime.
    void* userData_;
};

}  // namespace engine
