// A scene with one 100 × 100 button at window pixels (150…250, 50…150) of a 1280 × 720 window,
// and an SDL mouse click on it pushed once the scene is on screen: what the window tests use to
// see the mouse reach the scene through the shell.
#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <SDL.h>

namespace platformtest {

inline void runClickScene(int* clicks) {
    engine::Scene* scene = engine::Scene::create();
    engine::Widget* button = engine::Widget::create();
    button->setTouchEnabled(true);
    button->setContentSize({100, 100});
    button->setPosition(200, 620);
    button->addClickEventListener([clicks](engine::Ref*) { ++*clicks; });
    scene->addChild(button);
    engine::Director::getInstance()->runWithScene(scene);
    // The click comes once the scene is on screen (it enters during the first frame).
    scene->scheduleOnce([](float) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 200;
            e.button.y = 100;
            SDL_PushEvent(&e);
        }
    }, 0.0f, "click");
}

}  // namespace platformtest
