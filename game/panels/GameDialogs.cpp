/*
 * Gives the table its dialogs, touch shield and back-key chain through hooks that can be installed
 * from outside. Each hook lives in a function-local static and starts out empty. Dialog and shield
 * requests ask the installed factory first and fall back to a plain version built here if there is
 * none or it returns null. Back-key calls are passed on to the chain, or dropped when it is empty.
 */
#include "game/panels/GameDialogs.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/panels/PanelParts.h"

#include <memory>

namespace kelp {

namespace {

constexpr int kConfirmTag = 1;
constexpr int kCancelTag = 2;
constexpr const char* kCountdownKey = "GameDialog::countdown";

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
            // Removing the layer could destroy it together with this button and its listener, so
            // it is retained until the action has run. The action comes after the removal, so it
            // finds the dialog already off the screen and may open another.
            layer->retain();
            layer->removeFromParent();
            if (action) action();
            layer->release();
        });
        layer->addChild(button, 1);
        return button;
    };
    // With two buttons they stand at 520 and 760, each 120 from the middle at 640.
    const bool twoButtons = !spec.cancelPicture.empty();
    addButton(spec.confirmPicture, twoButtons ? 520 : 640, spec.confirm)->setTag(kConfirmTag);
    if (twoButtons) addButton(spec.cancelPicture, 760, spec.cancel)->setTag(kCancelTag);
    return layer;
}

// The stand-in's countdown: a second at a time, then it closes (and confirms, when it should).
void startCountdown(engine::Node* dialog, const GameDialogSpec& spec) {
    const int seconds = spec.countdownSeconds;
    if (seconds <= 0) return;
    std::function<void()> confirm = spec.countdownConfirms ? spec.confirm : nullptr;
    auto left = std::make_shared<int>(seconds);
    dialog->schedule(
        [dialog, left, confirm = std::move(confirm)](float) {
            // Closes on the tick after zero: from 3 the count goes 2, 1, 0, and the fourth tick
            // closes the dialog.
            if (--*left >= 0) return;
            dialog->retain();
            dialog->unschedule(kCountdownKey);
            dialog->removeFromParent();
            if (confirm) confirm();
            dialog->release();
        },
        1.0f, kCountdownKey);
}

TouchShieldFactory& shieldFactory() {
    static TouchShieldFactory f;
    return f;
}

BackKeyChain& backKeys() {
    static BackKeyChain chain;
    return chain;
}

}  // namespace

void setGameDialogFactory(GameDialogFactory f) { factory() = std::move(f); }

engine::Node* makeGameDialog(const GameDialogSpec& spec) {
    if (factory()) {
        // The null parent tells the factory to build without showing; the caller adds the node
        // itself.
        if (engine::Node* node = factory()(spec, nullptr, 0)) return node;
    }
    return plainDialog(spec);
}

engine::Node* showGameDialog(const GameDialogSpec& spec, engine::Node* parent, int zOrder, int tag) {
    if (parent == nullptr) return nullptr;
    if (factory()) {
        if (engine::Node* node = factory()(spec, parent, zOrder)) {
            // The factory has already put the node on the parent, so only the tag is left to set;
            // adding it again here would be a second parent for the same node.
            node->setTag(tag);
            return node;
        }
    }
    engine::Node* dialog = plainDialog(spec);
    parent->addChild(dialog, zOrder, tag);
    startCountdown(dialog, spec);
    return dialog;
}

void setTouchShieldFactory(TouchShieldFactory f) { shieldFactory() = std::move(f); }

engine::Node* makeTouchShield() {
    if (shieldFactory()) {
        if (engine::Node* node = shieldFactory()()) return node;
    }
    auto* shield = engine::LayerColor::create(engine::Color4B(0, 0, 0, 100));
    SwallowEveryTouch(shield);
    return shield;
}

// Registrations are not carried over: a panel that joined the former chain will leave through the
// new one, so install the chain before panels join.
void setBackKeyChain(BackKeyChain chain) { backKeys() = std::move(chain); }

void joinBackKeyChain(const void* handle, std::function<bool()> handler) {
    // Without a chain the handler is dropped, so panels can join and leave without asking whether
    // one is installed.
    if (backKeys().join) backKeys().join(handle, std::move(handler));
}

void leaveBackKeyChain(const void* handle) {
    if (backKeys().leave) backKeys().leave(handle);
}

}  // namespace kelp
