/*
 * Provides the common frame of the hall's panels: a shield, a background, and a body whose origin
 * is the panel's middle, to which lines and buttons are added. The close button and the back key
 * both end in close(), so the callback set by a panel runs either way, and only once.
 */
#include "view/hall/panels/ServicePanel.h"

#include "audio/SoundManager.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/ShieldLayer.h"
#include "view/ui/WidgetFactory.h"

ServicePanel* ServicePanel::create(const std::string& title) {
    auto* panel = new ServicePanel();
    if (!panel->init(title)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool ServicePanel::init(const std::string& title) {
    if (!Node::init()) return false;
    title_ = title;
    ShieldLayer* shield = ShieldLayer::create();
    // Cancels the (640, 360) that showOn gives the panel, so the shield starts at the parent's
    // origin.
    shield->setPosition(-640, -360);
    addChild(shield);
    background_ = engine::Sprite::createWithSpriteFrameName("notice_background.png");
    addChild(background_, 1);
    body_ = engine::Node::create();
    addChild(body_, 2);
    const engine::Size size = background_->getContentSize();
    LabelEx* heading = LabelEx::create(title, kUiFontName, 36);
    heading->setAnchorPoint({0.5f, 0.5f});
    heading->setPosition(0, size.height / 2 - 50);
    body_->addChild(heading);
    engine::Button* closeButton = createButton("notice_close.png", "", "", [this](engine::Button*, engine::TouchEventType) {
        SoundManager::shared()->play("click", AUDIO_EFFECT);
        close();
    }, true);
    closeButton->setPosition(size.width / 2 - 36, size.height / 2 - 36);
    body_->addChild(closeButton, 1, kCloseTag);
    return true;
}

ServicePanel* ServicePanel::showOn(engine::Node* parent, int zOrder, int tag) {
    // Without a parent the panel stays unattached, but is still returned.
    if (parent == nullptr) return this;
    setPosition(640, 360);
    parent->addChild(this, zOrder, tag);
    return this;
}

void ServicePanel::close() {
    if (closed_) return;
    closed_ = true;
    // Removal may drop the last reference, so this one keeps the panel alive until the function
    // ends. The flag is set first, so a callback that calls close() again returns at once.
    engine::RefPtr<ServicePanel> keep(this);
    if (onClose_) onClose_();
    removeFromParent();
}

bool ServicePanel::handleBackKey() {
    close();
    return true;
}

void ServicePanel::onEnter() {
    Node::onEnter();
    // Registered only while on stage; onExit undoes it, so the manager holds no panel that has
    // left.
    BackKeyHandlerMgr::getInstance()->reg(this);
}

void ServicePanel::onExit() {
    BackKeyHandlerMgr::getInstance()->unreg(this);
    Node::onExit();
}

LabelEx* ServicePanel::addLine(const std::string& text, float y, float size, float x) {
    LabelEx* line = LabelEx::create(text, kUiFontName, size, engine::Size(760, 0), engine::TextHAlignment::Center,
                                    engine::TextVAlignment::Center);
    line->setAnchorPoint({0.5f, 0.5f});
    line->setPosition(x, y);
    body_->addChild(line);
    return line;
}

engine::Button* ServicePanel::addAction(const std::string& frame, float x, float y, std::function<void()> action,
                                        int tag) {
    // The button owns the action, so what it captures must live as long as the button. An empty
    // action leaves just the click sound.
    engine::Button* button = createButton(frame, "", "", [action = std::move(action)](engine::Button*, engine::TouchEventType) {
        SoundManager::shared()->play("click", AUDIO_EFFECT);
        if (action) action();
    }, true);
    button->setPosition(x, y);
    body_->addChild(button, 1, tag);
    return button;
}
