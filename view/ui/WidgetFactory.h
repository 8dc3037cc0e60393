// The button and slider factories every screen uses: controls drawn from sprite-frame names of
// the screens' sheets. A button reports a release inside it to its callback with the button and
// the touch phase; sounds are the caller's (every handler plays "click").
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

#include <functional>
#include <string>

using ButtonCallback = std::function<void(engine::Button* button, engine::TouchEventType type)>;

// `highlighted` and `disabled` may be empty (the normal picture stands in).
engine::Button* createButton(const std::string& normal, const std::string& highlighted, const std::string& disabled,
                             ButtonCallback callback, bool zoomOnTouchDown);

// The same with a member function of the target, e.g. createButton(..., this, &HallScene::onBtnClick, true).
template <typename T>
engine::Button* createButton(const std::string& normal, const std::string& highlighted, const std::string& disabled,
                             T* target, void (T::*callback)(engine::Button*, engine::TouchEventType),
                             bool zoomOnTouchDown) {
    return createButton(normal, highlighted, disabled,
                        [target, callback](engine::Button* button, engine::TouchEventType type) {
                            (target->*callback)(button, type);
                        },
                        zoomOnTouchDown);
}

engine::Slider* createSlider(const std::string& background, const std::string& progress, const std::string& thumb);
