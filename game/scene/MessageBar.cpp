/*
 * Shows queued messages one at a time on a bar that fades in for the first and out after the last.
 * The message on display stays at the front of the queue until its label's action calls
 * msg_start_next(true), which drops it and starts the next. Two labels take turns, so one message
 * can leave upwards while the next rises into place.
 */
#include "game/scene/MessageBar.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"

#include <algorithm>

namespace kelp {

namespace {
constexpr float kBarFade = 0.3f;
constexpr float kLabelFade = 0.2f;
constexpr float kRise = 20.0f;
constexpr float kScrollSpeed = 100.0f;  // units a second
}  // namespace

MessageBar* MessageBar::create() { return engine::createAutoreleased<MessageBar>(); }

bool MessageBar::init() {
    if (!Sprite::init()) return false;
    setSpriteFrame("message_bg.png");
    setVisible(false);
    for (auto*& label : labels_) {
        // The label measures its text, so that a message wider than the bar can scroll.
        label = engine::Label::create("", "Droid Sans", 24);
        label->setVerticalAlignment(engine::TextVAlignment::Center);
        label->setVisible(false);
        addChild(label);
    }
    return true;
}

void MessageBar::add_msg(int red, int green, int blue, const std::string& text) {
    // Clamping comes before the narrowing cast, which would otherwise wrap: 300 gives 255, not 44.
    auto channel = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    queue_.push_back({channel(red), channel(green), channel(blue), text});
    // A size of 1 means that no message was on display, so the bar has to be started; otherwise
    // the running chain reaches the new one. Stopping the actions also cancels a closing fade
    // still under way.
    if (queue_.size() != 1) return;
    stopAllActions();
    setVisible(true);
    setOpacity(0);
    runAction(engine::Sequence::create(engine::FadeIn::create(kBarFade),
                                       engine::CallFunc::create([this] { msg_start_next(false); })));
}

void MessageBar::msg_start_next(bool dropFirst) {
    if (dropFirst && !queue_.empty()) queue_.pop_front();
    if (queue_.empty()) {
        stopAllActions();
        runAction(engine::Sequence::create(engine::FadeOut::create(kBarFade), engine::Hide::create()));
        return;
    }
    engine::Label* label = labels_[labelIndex_];
    labelIndex_ ^= 1;
    const Message& message = queue_.front();
    label->stopAllActions();
    label->setString(message.text);
    label->setColor(engine::Color3B(message.red, message.green, message.blue));
    label->setOpacity(0);
    label->setVisible(true);

    const float W = getContentSize().width, H = getContentSize().height;
    // The width is valid only after setString, as the label measures its text.
    const float w = label->getContentSize().width;
    auto next = [this] { msg_start_next(true); };
    if (w <= W) {
        label->setPosition(W / 2, H / 2 + kRise);
        label->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeIn::create(kLabelFade), engine::MoveTo::create(kLabelFade, engine::Vec2(W / 2, H / 2))),
            engine::DelayTime::create(3.0f), engine::CallFunc::create(next),
            engine::Spawn::create(engine::FadeOut::create(kLabelFade),
                                  engine::MoveTo::create(kLabelFade, engine::Vec2(W / 2, H / 2 - kRise))),
            engine::Hide::create()));
        return;
    }
    // Half the overhang puts the text's left edge at the bar's left edge, and the scroll ends with
    // the right edges level. With w = 700 and W = 500, e is 100: the centre moves from 350 to 150,
    // 200 units in 2 s.
    const float e = (w - W) / 2;
    label->setPosition(W / 2 + e, H / 2 + kRise);
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(kLabelFade), engine::MoveTo::create(kLabelFade, engine::Vec2(W / 2 + e, H / 2))),
        engine::DelayTime::create(2.0f), engine::MoveTo::create(e / kScrollSpeed * 2.0f, engine::Vec2(W / 2 - e, H / 2)),
        engine::DelayTime::create(2.0f), engine::CallFunc::create(next),
        engine::Spawn::create(engine::FadeOut::create(kLabelFade),
                              engine::MoveTo::create(kLabelFade, engine::Vec2(W / 2 - e, H / 2 - kRise))),
        engine::Hide::create()));
}

}  // namespace kelp
