/*
 * Builds SDL events by hand, passes them straight to HostInput::handle and looks at what arrives
 * in the engine: touches on a widget, key codes at a listener, text in an edit box, or a move to
 * the background. No window is opened; the pixel-to-design conversion is a function the fixture
 * supplies. Events must come in the order a user would cause them, because HostInput remembers a
 * pressed button, and whether it is in the background, between calls.
 */
#include "platform/desktop/shell/HostInput.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TextInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace engine;
using kelp::shell::AppLifecycle;
using kelp::shell::HostInput;

namespace {

// SDL_Event is a union and motion and button events keep their coordinates in different members,
// so the position has to go into the one that matches the type.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Copies at most one byte less than the buffer holds; the zeroed event supplies the terminator.
// Longer text would be cut by bytes, possibly inside a character.
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A 640 × 360 window: every pixel is two design units. A widget of 100 × 100 centred on the
// design area, an edit box at its top and a keyboard listener that records key codes.
class HostInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        director->reset();
        scene = Scene::create();
        director->runWithScene(scene);
        // One tick brings the scene on screen before the widgets are added and input arrives.
        director->tick(0);

        target = Widget::create();
        target->setTouchEnabled(true);
        target->setContentSize({100, 100});
        // In design units the widget spans 590 to 690 across and 310 to 410 up, which is window
        // pixels 295 to 345 and 155 to 205.
        target->setPosition(640, 360);
        target->addTouchEventListener([this](Ref*, TouchEventType type) { touches.push_back(static_cast<int>(type)); });
        scene->addChild(target);

        box = EditBox::create({300, 40});
        box->setPosition(640, 680);
        scene->addChild(box);

        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode code, Event*) { pressed.push_back(static_cast<int>(code)); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    }
    // The listeners capture the fixture, so the director is reset while the vectors they write to
    // still exist.
    void TearDown() override { director->reset(); }

    HostInput makeInput(AppLifecycle lifecycle = {}) {
        // Doubles the pixel and flips the y axis, since SDL counts down from the top and the
        // design area up from the bottom: pixel (300, 170) becomes (600, 720 - 340) = (600, 380).
        return HostInput([](const Vec2& pixel) { return Vec2(pixel.x * 2, 720 - pixel.y * 2); }, std::move(lifecycle));
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
    Widget* target = nullptr;
    EditBox* box = nullptr;
    std::vector<int> touches;  // TouchEventType values
    std::vector<int> pressed;  // engine key codes
};

constexpr int kBegan = static_cast<int>(TouchEventType::Began);
constexpr int kMoved = static_cast<int>(TouchEventType::Moved);
constexpr int kEnded = static_cast<int>(TouchEventType::Ended);
constexpr int kCanceled = static_cast<int>(TouchEventType::Canceled);

TEST_F(HostInputTest, TheLeftMouseButtonIsOneFinger) {
    HostInput input = makeInput();
    input.handle(mouse(SDL_MOUSEMOTION, 320, 180));              // hovering is no touch
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(touches.empty());
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 170));          // design (600, 380)
    input.handle(mouse(SDL_MOUSEMOTION, 310, 175));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 310, 175));
    EXPECT_EQ(touches, (std::vector<int>{kBegan, kMoved, kEnded}));
    // The end position is that of the release: pixel (310, 175) gives (620, 720 - 350) = (620,
    // 370).
    EXPECT_EQ(target->getTouchEndPosition(), Vec2(620, 370));

    // Losing the window's focus mid-press cancels the touch.
    touches.clear();
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 180));
    input.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 320, 180));
    // The release that follows the lost focus adds nothing, so a touch ends just once, either as
    // Ended or as Canceled.
    EXPECT_EQ(touches, (std::vector<int>{kBegan, kCanceled}));
}

TEST_F(HostInputTest, KeysGoToTheFocusedEditBoxOrToTheListeners) {
    HostInput input = makeInput();
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // held: once
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    input.handle(text("ignored"));
    // Escape arrives as 6 and Backspace as 7; the repeated Escape leaves no second 6.
    EXPECT_EQ(pressed, (std::vector<int>{6, 7}));

    pressed.clear();
    // Pixel (320, 10) is design (640, 700), 20 units above the box's position, which is half its
    // height of 40.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 10));  // a click on the edit box
    input.handle(mouse(SDL_MOUSEBUTTONUP, 320, 10));
    ASSERT_TRUE(box->isEditing());
    input.handle(text("桌12"));
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    // A held Backspace does repeat while editing, unlike the held Escape above: the two presses
    // remove "2" and "1" and leave the three-byte character whole.
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    EXPECT_EQ(box->getText(), "桌");
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));  // ends the editing, is no back key
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(pressed.empty());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(input.handle(quit), HostInput::Outcome::Quit);
}

TEST_F(HostInputTest, MinimisingSendsTheApplicationToTheBackground) {
    std::vector<std::string> life;
    // The first callback is for leaving, the second for coming back. Both write to life, so it is
    // declared before the input that holds them.
    HostInput input = makeInput({[&] { life.push_back("background"); }, [&] { life.push_back("foreground"); }});
    input.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    input.handle(window(SDL_WINDOWEVENT_MINIMIZED));  // still away: no second notice
    // Minimised and hidden count as one state, so whichever comes second is not reported; restored
    // and shown pair up the same way on the return.
    input.handle(window(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_TRUE(input.inBackground());
    input.handle(window(SDL_WINDOWEVENT_RESTORED));
    input.handle(window(SDL_WINDOWEVENT_SHOWN));
    EXPECT_EQ(life, (std::vector<std::string>{"background", "foreground"}));

    // Without the application's own handling the Director's frame loop stops and starts.
    HostInput plain = makeInput();
    plain.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(director->isAnimationRunning());
    plain.handle(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(director->isAnimationRunning());
}

}  // namespace
