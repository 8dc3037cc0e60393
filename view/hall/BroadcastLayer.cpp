/*
 * Feeds a single bar from a queue. The mission's callback appends to the queue, and showNext takes
 * the front message, displays it and sets a timer on the bar that calls showNext again. The chain
 * ends when the queue is found empty, and showing_ then tells the next arrival to start it anew.
 */
#include "view/hall/BroadcastLayer.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"

BroadcastLayer* BroadcastLayer::create() { return engine::createAutoreleased<BroadcastLayer>(); }

bool BroadcastLayer::init() {
    if (!Node::init()) return false;
    setName(kBroadcastLayerName);
    bar_ = engine::Sprite::createWithSpriteFrameName("broadcast_bar.png");
    bar_->setVisible(false);
    addChild(bar_);
    label_ = LabelEx::create("", kUiFontName, 24);
    label_->setAnchorPoint({0.5f, 0.5f});
    bar_->addChild(label_);
    const engine::Size size = bar_->getContentSize();
    label_->setPosition(size.width / 2, size.height / 2);
    mission_ = std::make_unique<KelpBroadcastMission>();
    mission_->setMissionSink(this);
    return true;
}

BroadcastLayer::~BroadcastLayer() {
    // The mission holds a plain pointer to this layer, so it is cleared first; mission_ is still
    // null if init stopped early.
    if (mission_) mission_->setMissionSink(nullptr);
}

void BroadcastLayer::onEnter() {
    Node::onEnter();
    // The layer may enter the scene more than once, and a live subscription is kept.
    if (!mission_->isAlive()) mission_->onStartBroadcast();
}

void BroadcastLayer::onBroadcastCallBack(int red, int green, int blue, const char* text) {
    if (text == nullptr || *text == '\0') return;
    // A flood of announcements keeps the newest.
    if (queue_.size() >= kMaxWaiting) queue_.pop_front();
    queue_.push_back({engine::Color3B(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)),
                      text});
    // While a message is up, its timer will reach this one: of three arriving together on an idle
    // bar, the third appears after 10 seconds.
    if (!showing_) showNext();
}

const std::string& BroadcastLayer::shownText() const {
    static const std::string none;
    return showing_ ? label_->getString() : none;
}

void BroadcastLayer::showNext() {
    if (queue_.empty()) {
        showing_ = false;
        bar_->setVisible(false);
        return;
    }
    showing_ = true;
    // Copied, because pop_front destroys the queued element.
    const Message message = queue_.front();
    queue_.pop_front();
    label_->setString(message.text);
    label_->setColor(message.color);
    bar_->setVisible(true);
    bar_->stopAllActions();
    bar_->runAction(engine::Sequence::create(engine::DelayTime::create(kShowSeconds),
                                             engine::CallFunc::create([this] { showNext(); })));
}
