#include "game/scene/CannonNode.h"

#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kelp {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMuzzleDistance = 120.0f;

std::string frame(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

}  // namespace

CannonNode* CannonNode::create(bool upper) { return engine::createAutoreleased<CannonNode>(upper); }

int CannonNode::basePictureOf(int type) {
    static constexpr int kBase[10] = {0, 0, 1, 3, 1, 2, 2, 4, 4, 3};
    return type >= 0 && type <= 9 ? kBase[type] : 0;
}

bool CannonNode::init(bool upper) {
    if (!Node::init()) return false;
    upper_ = upper;
    base_ = engine::Sprite::createWithSpriteFrameName(frame("gundown_gunup%d.png", basePictureOf(type_)));
    base_->setPosition(0, -6);
    addChild(base_, 0, kBase);
    auto* ring = engine::Sprite::createWithSpriteFrameName("gundown_gundown0.png");
    ring->setPosition(3, -12);
    addChild(ring, 10, kRing);
    barrel_ = engine::Sprite::create();
    barrel_->setAnchorPoint({0.5f, -0.2f});
    barrel_->setPosition(0, -10);
    addChild(barrel_, 5, kBarrel);
    showBarrelPicture();
    auto* mark = engine::Sprite::create();
    mark->setPosition(0, 150);
    mark->setVisible(false);
    addChild(mark, 5, kSeatMark);
    auto* bankrupt = engine::Sprite::createWithSpriteFrameName("tp_bankruptcy.png");
    bankrupt->setVisible(false);
    addChild(bankrupt, 10, kBankrupt);
    setVisible(false);
    return true;
}

void CannonNode::showBarrelPicture() { barrel_->setSpriteFrame(frame("gun_gun%d_%d.png", type_, barrels_)); }

void CannonNode::onRotate(float radians, bool absolute) {
    angle_ = radians;
    float shown = (upper_ && !absolute) ? radians + kPi : radians;
    if (shown >= 2 * kPi) shown -= 2 * kPi;
    barrel_->setRotation(shown * 180.0f / kPi);
}

SPoint CannonNode::getCannonPos(bool muzzle) const {
    engine::Vec2 p = convertToWorldSpace(barrel_->getPosition());
    if (muzzle) {
        const float s = upper_ ? -1.0f : 1.0f;
        const float r = barrel_->getRotation() * kPi / 180.0f;
        p.x += s * kMuzzleDistance * std::sin(r);
        p.y += s * kMuzzleDistance * std::cos(r);
    }
    return {p.x, 720.0f - p.y};
}

void CannonNode::onChangeCannon(int type) {
    if (type == type_ || type < 0 || type > 9) return;
    type_ = type;
    base_->setSpriteFrame(frame("gundown_gunup%d.png", basePictureOf(type)));
    showBarrelPicture();
}

void CannonNode::onChangeCannonNum(int barrels) {
    if (barrels == barrels_) return;
    barrels_ = barrels < 2 ? 2 : (barrels > 4 ? 4 : barrels);
    showBarrelPicture();
}

void CannonNode::setCannonMulriple(int multiple) {
    multiple_ = multiple;
    const std::string text = std::to_string(multiple);
    if (multipleLabel_ == nullptr) {
        multipleLabel_ = engine::CharMapLabel::create(text, "user_num.png", 22, 26, '0');
        multipleLabel_->setAnchorPoint({0.5f, 0.0f});
        multipleLabel_->setPosition(3, -25);
        addChild(multipleLabel_, 15, kMultiple);
        return;
    }
    multipleLabel_->setString(text);
}

void CannonNode::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (Node* bankrupt = getChildByTag(kBankrupt)) bankrupt->setVisible(!enabled);
}

void CannonNode::reset() {
    if (Node* bankrupt = getChildByTag(kBankrupt)) bankrupt->setVisible(false);
    trackedFish_ = 0;
    setVisible(false);
}

}  // namespace kelp
