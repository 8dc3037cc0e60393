// TouchableSprite: a sprite that reports touches to its owner: began on a hit, ended when the
// touch is released without having left the sprite, moved out each time the touch is outside it.
// A touch that leaves and comes back before it is released does not count as a press.
#pragma once

#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

class TouchableSprite : public engine::Sprite {
public:
    using Callback = std::function<void(TouchableSprite*)>;

    static TouchableSprite* create(const std::string& frameName);

    // Callbacks of the owner (any may be empty).
    void setTouchCallback(Callback began, Callback ended, Callback cancelled, Callback movedOut);
    template <typename T>
    void setTouchCallback(T* target, void (T::*began)(TouchableSprite*), void (T::*ended)(TouchableSprite*),
                          void (T::*cancelled)(TouchableSprite*), void (T::*movedOut)(TouchableSprite*)) {
        setTouchCallback(bind(target, began), bind(target, ended), bind(target, cancelled), bind(target, movedOut));
    }
    // Starts listening (once; later calls only change swallowing).
    void AddSingleTouchEvents(bool swallow);
    // Visible, and the world point lies inside the sprite's own rectangle.
    bool IsHit(const engine::Vec2& worldPoint) const;

    bool isMovedOut() const { return movedOutFlag_; }

private:
    template <typename T>
    static Callback bind(T* target, void (T::*method)(TouchableSprite*)) {
        if (method == nullptr) return {};
        return [target, method](TouchableSprite* sprite) { (target->*method)(sprite); };
    }
    bool onBegan(engine::Touch* touch);
    void onMoved(engine::Touch* touch);
    void onEnded();

    Callback began_, ended_, cancelled_, movedOut_;  // a cancelled touch calls nothing
    bool movedOutFlag_ = false;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;  // owned by the dispatcher
};
