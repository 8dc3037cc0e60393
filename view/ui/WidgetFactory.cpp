/*
 * Creates touch-enabled controls from picture names. For buttons it wraps the caller's callback in
 * a filter that lets only the release phase through.
 */
#include "view/ui/WidgetFactory.h"

engine::Button* createButton(const std::string& normal, const std::string& highlighted, const std::string& disabled,
                             ButtonCallback callback, bool zoomOnTouchDown) {
    engine::Button* button = engine::Button::create(normal, highlighted, disabled);
    // A failed creation is passed on as null, so callers with doubtful pictures must check.
    if (button == nullptr) return nullptr;
    button->setTouchEnabled(true);
    button->setPressedActionEnabled(zoomOnTouchDown);
    if (callback) {
        button->addTouchEventListener([callback = std::move(callback)](engine::Ref* sender, engine::TouchEventType type) {
            // Only a release inside the button counts.
            if (type != engine::TouchEventType::Ended) return;
            auto* pressed = static_cast<engine::Button*>(sender);
            // The handler may remove the button (a panel closing itself).
            engine::RefPtr<engine::Button> keep(pressed);
            // The callback is stored in the button's listener, so without the reference above,
            // removing the button here could destroy the function while it runs.
            callback(pressed, type);
        });
    }
    return button;
}

engine::Slider* createSlider(const std::string& background, const std::string& progress, const std::string& thumb) {
    engine::Slider* slider = engine::Slider::create(background, progress, thumb);
    if (slider != nullptr) slider->setTouchEnabled(true);
    return slider;
}
