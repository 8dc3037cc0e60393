/*
 * Makes the table's dialogs from a spec of text, button pictures and actions. A factory installed
 * with setGameDialogFactory is asked first; without one, or when it returns null, plainDialog
 * builds a simple layer. The caller gets a node that it must add to the scene itself.
 */
#include "game/scene/GameDialogs.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace kelp {

namespace {

// A function-local static is built on first use, so the factory can be set from any other static's
// initialiser. It is empty until then.
GameDialogFactory& factory() {
    static GameDialogFactory f;
    return f;
}

// The stand-in: a dimmed layer with the notice plate, the text and the buttons.
engine::Node* plainDialog(const GameDialogSpec& spec) {
    auto* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 120));
    auto* plate = engine::Sprite::createWithSpriteFrameName("notice_background.png");
    plate->setPosition(640, 360);
    layer->addChild(plate);
    auto* text = engine::Label::create(spec.text, "Droid Sans", 28, engine::Size(560, 160),
                                       engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    text->setPosition(640, 390);
    layer->addChild(text, 1);
    auto addButton = [layer](const std::string& picture, float x, std::function<void()> action) {
        auto* button = engine::Button::create(picture);
        button->setTouchEnabled(true);
        button->setPosition(engine::Vec2(x, 260));
        button->addClickEventListener([layer, action](engine::Ref*) {
            // Removing the layer can drop its last reference, and with it the button whose
            // listener is running. The extra reference keeps both alive until the action has
            // returned.
            layer->retain();
            layer->removeFromParent();
            if (action) action();
            layer->release();
        });
        layer->addChild(button, 1);
    };
    // An empty cancel picture means a single button at the centre, x 640. With two, they stand 120
    // units either side of it, at 520 and 760.
    const bool twoButtons = !spec.cancelPicture.empty();
    addButton(spec.confirmPicture, twoButtons ? 520 : 640, spec.confirm);
    if (twoButtons) addButton(spec.cancelPicture, 760, spec.cancel);
    return layer;
}

}  // namespace

void setGameDialogFactory(GameDialogFactory f) { factory() = std::move(f); }

engine::Node* makeGameDialog(const GameDialogSpec& spec) {
    if (factory()) {
        if (engine::Node* node = factory()(spec)) return node;
    }
    return plainDialog(spec);
}

}  // namespace kelp
