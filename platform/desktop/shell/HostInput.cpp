/*
 * Translates SDL events into the engine's touches, keys, text input and lifecycle notices, one
 * event per call of handle. The left mouse button plays a single finger, and touching_ keeps its
 * began, moved and ended calls in order. Keys go to the text input while an edit box has focus and
 * to the event dispatcher otherwise. background_ pairs the lifecycle notices, so a run of similar
 * window events causes one notice.
 */
#include "platform/desktop/shell/HostInput.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Director.h"
#include "engine/ui/TextInput.h"

#include <SDL.h>

namespace kelp::shell {

using engine::KeyCode;

namespace {

// One fixed id is enough, because touching_ allows one touch at a time.
constexpr int kMouseTouchId = 0;

engine::EventDispatcher& dispatcher() { return *engine::Director::getInstance()->getEventDispatcher(); }

KeyCode engineKey(int sdlKey) {
    switch (sdlKey) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the back key
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::Menu;
        default: return KeyCode::None;
    }
}

}  // namespace

// SDL counts y from the top and the engine from the bottom, so y is flipped after scaling: in a
// view 720 high, a design y of 100 becomes 620.
engine::Vec2 HostInput::viewPoint(int x, int y) const {
    const engine::Vec2 design = toDesign_({static_cast<float>(x), static_cast<float>(y)});
    return {design.x, engine::Director::getInstance()->getWinSize().height - design.y};
}

HostInput::Outcome HostInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Outcome::Quit;
        case SDL_MOUSEBUTTONDOWN:
            // A press during a touch is dropped, so that began is not sent twice for the same id.
            if (event.button.button != SDL_BUTTON_LEFT || touching_) break;
            touching_ = true;
            lastTouch_ = viewPoint(event.button.x, event.button.y);
            dispatcher().handleTouchBegan(kMouseTouchId, lastTouch_);
            break;
        case SDL_MOUSEMOTION:
            if (!touching_) break;
            lastTouch_ = viewPoint(event.motion.x, event.motion.y);
            dispatcher().handleTouchMoved(kMouseTouchId, lastTouch_);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a touch is ignored, such as one that arrives after the focus loss
            // below cancelled it.
            if (event.button.button != SDL_BUTTON_LEFT || !touching_) break;
            touching_ = false;
            lastTouch_ = viewPoint(event.button.x, event.button.y);
            dispatcher().handleTouchEnded(kMouseTouchId, lastTouch_);
            break;
        case SDL_KEYDOWN:
            keyDown(event.key.keysym.sym, event.key.repeat != 0);
            break;
        case SDL_KEYUP:
            keyUp(event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            engine::TextInput::insertText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:  // hiding alone (another workspace) is no background
                    enterBackground();
                    break;
                // Several of these can follow one minimise; enterForeground acts on the first and
                // ignores the rest.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    cancelTouch();  // the button may come up where we never hear it
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return Outcome::Continue;
}

void HostInput::keyDown(int sdlKey, bool repeat) {
    // While an edit box has the keyboard, the editing keys are its own (a held backspace repeats).
    if (engine::TextInput::hasFocus()) {
        // Each branch returns, so the game's key listeners hear nothing while text is being
        // edited. Escape, for one, cancels the edit and does not also act as the back key.
        switch (sdlKey) {
            case SDLK_BACKSPACE: engine::TextInput::deleteBackward(); return;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                if (!repeat) engine::TextInput::pressReturn();
                return;
            case SDLK_ESCAPE:
                if (!repeat) engine::TextInput::cancel();
                return;
            default: return;  // text arrives as text events
        }
    }
    if (repeat) return;  // a held back key closes one dialog, not every one
    const KeyCode key = engineKey(sdlKey);
    if (key != KeyCode::None) dispatcher().dispatchKey(key, true);
}

void HostInput::keyUp(int sdlKey) {
    // Releases follow the rule for presses: none reaches the dispatcher while an edit box has the
    // keyboard.
    if (engine::TextInput::hasFocus()) return;
    const KeyCode key = engineKey(sdlKey);
    if (key != KeyCode::None) dispatcher().dispatchKey(key, false);
}

void HostInput::cancelTouch() {
    if (!touching_) return;
    // Cleared first, so a late button release finds no touch to end. The event that leads here
    // carries no position, so the last known point is sent.
    touching_ = false;
    dispatcher().handleTouchCancelled(kMouseTouchId, lastTouch_);
}

void HostInput::enterBackground() {
    if (background_) return;
    // Cancelled before the notice goes out, so the game is not left with a finger down while it is
    // in the background.
    cancelTouch();
    background_ = true;
    // When no callback is set, stopping the Director's animation takes its place, and
    // enterForeground starts it again in the same way.
    if (lifecycle_.enterBackground)
        lifecycle_.enterBackground();
    else
        engine::Director::getInstance()->stopAnimation();
}

void HostInput::enterForeground() {
    // Windows are also shown or maximized without having been minimized, and such events must not
    // send a foreground notice.
    if (!background_) return;
    background_ = false;
    if (lifecycle_.enterForeground)
        lifecycle_.enterForeground();
    else
        engine::Director::getInstance()->startAnimation();
}

}  // namespace kelp::shell
