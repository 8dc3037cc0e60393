/*
 * Builds the dialog and brings its ways of closing together. The caller sets texts, buttons,
 * callback and countdown first and then calls onShow, which adds the dialog to the parent. The
 * commit button and an expired countdown run the callback and then dismiss; the cancel button and
 * an unlocked back key dismiss without it.
 */
#include "view/ui/KelpDialog.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/ShieldLayer.h"
#include "view/ui/WidgetFactory.h"

namespace {

// Scheduling and unscheduling must use the same key, or the timer would keep running.
constexpr const char* kCountdownKey = "KelpDialog::countdown";
constexpr float kFontSize = 30;

std::string countdownText(int seconds) { return "(" + std::to_string(seconds) + "s)"; }

}  // namespace

KelpDialog* KelpDialog::create() { return engine::createAutoreleased<KelpDialog>(); }

bool KelpDialog::init() {
    if (!Node::init()) return false;
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity)));
    background_ = engine::Sprite::createWithSpriteFrameName("notice_background.png");
    background_->setPosition(640, 360);
    addChild(background_, 1);
    countdownLabel_ = engine::Label::create("", kUiFontName, kFontSize);
    addChild(countdownLabel_, 2, kCountdownTag);
    // Touches that miss the buttons stop here.
    swallowAllTouches(this);
    return true;
}

void KelpDialog::setText(const std::string& title, const std::string& text) {
    title_ = title;
    text_ = text;
    // The title label is rebuilt on each call so that an empty title leaves none behind, while the
    // text label is made once and reused.
    if (titleLabel_) titleLabel_->removeFromParent();
    titleLabel_ = nullptr;
    if (!title.empty()) {
        titleLabel_ = engine::Label::create(title, kUiFontName, kFontSize);
        titleLabel_->setPosition(640, 540);
        addChild(titleLabel_, 2);
    }
    if (textLabel_ == nullptr) {
        textLabel_ = engine::Label::create("", kUiFontName, kFontSize, engine::Size(550, 400),
                                           engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        textLabel_->setPosition(640, 410);
        addChild(textLabel_, 2);
    }
    textLabel_->setString(text);
}

engine::Button* KelpDialog::placeButton(const std::string& image, const std::string& highlighted,
                                        const std::string& disabled, int tag, float xFromCentre) {
    // A button set earlier under the same tag is replaced, so the getters find the newest one.
    background_->removeChildByTag(tag);
    engine::Button* button = createButton(image, highlighted, disabled, [this](engine::Button* b, engine::TouchEventType) {
        onButton(b);
    }, true);
    const engine::Size size = background_->getContentSize();
    button->setPosition(size.width / 2 + xFromCentre, kButtonOffset);
    background_->addChild(button, 1, tag);
    return button;
}

void KelpDialog::setCommitBtnWithImg(const std::string& image, const std::string& highlighted,
                                     const std::string& disabled, bool centred) {
    placeButton(image, highlighted, disabled, kCommitTag, centred ? 0 : -kButtonOffset);
}

void KelpDialog::setCancelBtnWithImg(const std::string& image, const std::string& highlighted,
                                     const std::string& disabled) {
    placeButton(image, highlighted, disabled, kCancelTag, kButtonOffset);
}

engine::Button* KelpDialog::getCommitButton() const { return background_->getChildByTag<engine::Button>(kCommitTag); }
engine::Button* KelpDialog::getCancelButton() const { return background_->getChildByTag<engine::Button>(kCancelTag); }

void KelpDialog::onShow(engine::Node* parent, int zOrder) {
    if (parent == nullptr) return;
    countdownLabel_->setPosition(640, 300);
    if (countdown_ > 0) {
        countdownLabel_->setString(countdownText(countdown_));
        // The first number shows at once and zero is shown too: a countdown of 3 displays 3, 2, 1,
        // 0 and commits on the fourth tick.
        schedule([this](float dt) { onCountdownTick(dt); }, 1.0f, kCountdownKey);
    }
    parent->addChild(this, zOrder);
}

void KelpDialog::onButton(engine::Button* button) {
    engine::RefPtr<KelpDialog> keep(this);  // the callback may drop the screen holding the dialog
    if (button->getTag() == kCommitTag) commit(button);
    dismiss();
}

void KelpDialog::commit(engine::Ref* button) {
    // The callback is optional, and calling an empty std::function would throw.
    if (commit_) commit_(button);
}

void KelpDialog::onCountdownTick(float) {
    --countdown_;
    if (countdown_ >= 0) {
        countdownLabel_->setString(countdownText(countdown_));
        return;
    }
    // The callback may release the last other reference, and dismiss still needs the object
    // afterwards. Hiding the dialog and stopping the timer come first, so the callback runs with
    // the dialog out of sight and no further tick pending.
    engine::RefPtr<KelpDialog> keep(this);
    countdownLabel_->setString("");
    countdownLabel_->setVisible(false);
    setVisible(false);
    unschedule(kCountdownKey);
    commit(nullptr);
    dismiss();
}

void KelpDialog::dismiss() {
    // The callback may dismiss the dialog itself, in which case the call that follows it must do
    // nothing. The flag is never reset, so a dialog serves for one showing.
    if (dismissed_) return;
    dismissed_ = true;
    unschedule(kCountdownKey);
    removeFromParent();
}

bool KelpDialog::handleBackKey() {
    if (!backKeyLocked_) dismiss();
    // Consumed even when locked, so screens further down the chain do not react to a key meant for
    // the dialog.
    return true;
}

void KelpDialog::onEnter() {
    Node::onEnter();
    BackKeyHandlerMgr::getInstance()->reg(this);
}

void KelpDialog::onExit() {
    BackKeyHandlerMgr::getInstance()->unreg(this);
    Node::onExit();
}
