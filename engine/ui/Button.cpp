/*
 * Builds a button from a holder node with up to three sprites, showing one at most. Picture
 * changes go through replacePicture and then layout, which sets the size, centres the sprites and
 * ends in onPressStateChanged. That method also answers the widget's press changes: it picks the
 * sprite through getShownPicture and zooms the holder. Scaling the holder, not the button, leaves
 * the button's own size alone.
 */
#include "engine/ui/Button.h"

#include "engine/actions/IntervalActions.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
constexpr int kZoomActionTag = 0x5A00;
}

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       PictureSource source) {
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled, source);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    holder_ = Node::create();
    // The centre anchor makes the zoom grow the pictures evenly to all sides.
    holder_->setAnchorPoint({0.5f, 0.5f});
    holder_->setCascadeOpacityEnabled(true);
    holder_->setCascadeColorEnabled(true);
    addChild(holder_);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          PictureSource source) {
    replacePicture(normal_, normal, source);
    replacePicture(pressed_, pressed, source);
    replacePicture(disabled_, disabled, source);
    layout();
}

void Button::loadTextureNormal(const std::string& name, PictureSource source) {
    replacePicture(normal_, name, source);
    layout();
}

void Button::loadTexturePressed(const std::string& name, PictureSource source) {
    replacePicture(pressed_, name, source);
    layout();
}

void Button::loadTextureDisabled(const std::string& name, PictureSource source) {
    replacePicture(disabled_, name, source);
    layout();
}

// `slot` refers to the member itself, which takes the new sprite or null. Callers must run
// layout() afterwards, since the new sprite has no position or visibility set yet.
void Button::replacePicture(Sprite*& slot, const std::string& name, PictureSource source) {
    if (slot) holder_->removeChild(slot);
    slot = makePicture(name, source);
    if (slot) holder_->addChild(slot);
}

void Button::layout() {
    // Without a normal picture the button has zero size, whatever the other two measure.
    const Size size = normal_ ? normal_->getContentSize() : Size();
    setContentSize(size);
    holder_->setContentSize(size);
    holder_->setPosition(size.width / 2, size.height / 2);
    for (Sprite* picture : {normal_, pressed_, disabled_}) {
        if (!picture) continue;
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(size.width / 2, size.height / 2);
    }
    onPressStateChanged();
}

Button::State Button::getState() const {
    if (!isEnabled()) return State::Disabled;
    return isHighlighted() ? State::Pressed : State::Normal;
}

Sprite* Button::getShownPicture() const {
    switch (getState()) {
        case State::Disabled: return disabled_ ? disabled_ : normal_;
        case State::Pressed: return pressed_ ? pressed_ : normal_;
        case State::Normal: return normal_;
    }
    return normal_;
}

void Button::onPressStateChanged() {
    Sprite* shown = getShownPicture();
    for (Sprite* picture : {normal_, pressed_, disabled_}) {
        if (picture) picture->setVisible(picture == shown);
    }
    if (!zoomOnPress_) return;
    // A zoom still running towards the other size would fight the new one. The tag leaves other
    // actions on the holder alone.
    holder_->stopActionByTag(kZoomActionTag);
    const float target = getState() == State::Pressed ? 1 + zoomScale_ : 1.0f;
    if (holder_->getScaleX() == target && holder_->getScaleY() == target) return;
    // Outside a running scene the scale is set at once instead of being animated.
    if (!isRunning()) {
        holder_->setScale(target);
        return;
    }
    Action* zoom = ScaleTo::create(kZoomDuration, target);
    zoom->setTag(kZoomActionTag);
    holder_->runAction(zoom);
}

}  // namespace engine
