// What the desktop's input devices mean to the game: the left mouse button is one finger (touch
// 0), escape is the phone's back key, typed text and the editing keys go to the edit box that has
// the keyboard (and nowhere else), other keys go to the keyboard listeners, and minimising or
// restoring the window sends the application to the background or brings it back. The shell feeds
// SDL's events through here; the translation itself does not need a window.
#pragma once

#include "engine/base/Geometry.h"

#include <functional>

union SDL_Event;

namespace engine {
class Renderer;
}

namespace kelp::shell {

// The application's life as the host sees it.
struct AppLifecycle {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
};

class HostInput {
public:
    enum class Outcome { Continue, Quit };

    // `toDesign` maps a window pixel (y down) to the design area (y up); `lifecycle` may hold
    // empty functions.
    HostInput(std::function<engine::Vec2(const engine::Vec2&)> toDesign, AppLifecycle lifecycle)
        : toDesign_(std::move(toDesign)), lifecycle_(std::move(lifecycle)) {}

    Outcome handle(const SDL_Event& event);
    // The window is minimised (the application is in the background).
    bool inBackground() const { return background_; }
    // The mouse button is down (a touch is in progress).
    bool touching() const { return touching_; }

    // The same as the events do (tests, and the shell on its own decisions).
    void enterBackground();
    void enterForeground();

private:
    engine::Vec2 viewPoint(int x, int y) const;  // design units, y down, as the dispatcher takes them
    void keyDown(int sdlKey, bool repeat);
    void keyUp(int sdlKey);
    void cancelTouch();

    std::function<engine::Vec2(const engine::Vec2&)> toDesign_;
    AppLifecycle lifecycle_;
    bool background_ = false;
    bool touching_ = false;
    engine::Vec2 lastTouch_;
};

}  // namespace kelp::shell
