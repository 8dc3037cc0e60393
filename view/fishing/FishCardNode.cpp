/*
 * Builds a room card from a picture, a count label and a badge, and switches the latter two as the
 * room's state changes. The label and badge are found again by tag, so init() has to succeed
 * before a setter is called.
 */
#include "view/fishing/FishCardNode.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"

// A card that fails to build is deleted and null returned; otherwise it is autoreleased, so the
// caller has to add it to a parent to keep it.
FishCardNode* FishCardNode::create(std::string& imageName) {
    auto* card = new FishCardNode();
    if (!card->init(imageName)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

bool FishCardNode::init(const std::string& imageName) {
    if (!Node::init()) return false;
    imageName_ = imageName;
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(imageName);
    addChild(picture);
    setContentSize(picture->getContentSize());
    engine::Label* online = engine::Label::create("", kUiFontName, 25);
    online->setAnchorPoint({1, 0.5f});
    online->setPosition(-25, -145);
    addChild(online, 1, kOnlineTag);
    engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("fr_starting.png");
    badge->setPosition(0, -120);
    badge->setVisible(false);
    addChild(badge, 3, kNotOpenTag);
    return true;
}

engine::Label* FishCardNode::onlineLabel() const { return getChildByTag<engine::Label>(kOnlineTag); }
engine::Sprite* FishCardNode::notOpenBadge() const { return getChildByTag<engine::Sprite>(kNotOpenTag); }

void FishCardNode::setEnable(bool enabled) {
    enabled_ = enabled;
    notOpenBadge()->setVisible(!enabled);
}

// Also shows the label and clears the badge, so a caller that wants no count has to hide the label
// afterwards.
void FishCardNode::setOnLineCount(int count) {
    onlineLabel()->setString(std::to_string(count));
    onlineLabel()->setVisible(true);
    setEnable(true);
}

void FishCardNode::setLabelEnable(bool shown) { onlineLabel()->setVisible(shown); }
