/*
 * Wraps an engine label in a node that gives it a black outline from the start. The node takes
 * over the label's size after each change made here, so layout code can measure the node itself.
 */
#include "view/ui/LabelEx.h"

LabelEx* LabelEx::create(const std::string& text, const std::string& font, float size) {
    return create(text, font, size, engine::Size(), engine::TextHAlignment::Left, engine::TextVAlignment::Top);
}

LabelEx* LabelEx::create(const std::string& text, const std::string& font, float size, const engine::Size& dimensions,
                         engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment) {
    auto* label = new LabelEx();
    if (!label->init(text, font, size, dimensions, hAlignment, vAlignment)) {
        // The object is not in the autorelease pool yet, so a failed init has to delete it
        // directly.
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelEx::init(const std::string& text, const std::string& font, float size, const engine::Size& dimensions,
                   engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    label_ = engine::Label::create(text, font, size, dimensions, hAlignment, vAlignment);
    if (label_ == nullptr) return false;
    label_->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    label_->setPosition(0, 0);
    addChild(label_);
    // Colour and opacity set on the node reach the inner label only through cascading.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    followLabelSize();
    return true;
}

void LabelEx::followLabelSize() { setContentSize(label_->getContentSize()); }

void LabelEx::setString(const std::string& text) {
    label_->setString(text);
    followLabelSize();
}

void LabelEx::setAnchorPoint(const engine::Vec2& anchor) {
    // Before init has made the label, the anchor goes to the node; afterwards it moves the label
    // only.
    if (label_ == nullptr) {
        Node::setAnchorPoint(anchor);
        return;
    }
    label_->setAnchorPoint(anchor);
}

void LabelEx::setStrokeColor(const engine::Color3B& color, int width) {
    label_->enableOutline(engine::Color4B(color, 255), width);
    // The outline width can change the label's size, so it is copied again.
    followLabelSize();
}
