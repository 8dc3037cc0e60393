/*
 * Draws one seat's cannon and turns taps on its buttons into requests to the game controller. init
 * builds the lasting sprites and buttons, so later calls can swap frames, run actions or toggle
 * visibility without creating them; the multiple's label, the lock sign and the laser beam are
 * made on demand. type_ and barrels_ together pick the barrel picture. onRotate sets the barrel's
 * rotation, and the recoil, the flash and the muzzle position all derive their direction from it.
 * Button taps arrive in onBtnClick by tag.
 */
#include "game/scene/CannonNode.h"

#include "app/CGlobalUserInfo.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/resources/Animation.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/protocol/PanelRecords.h"
#include "game/scene/CannonPanels.h"
#include "game/scene/GameScene.h"
#include "game/scene/IGameController.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kelp {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMarkTicks = 5;
const char* const kMarkTimer = "seat_mark";

// A format with a single number uses a and ignores b. The buffer cuts names longer than 63
// characters.
std::string frame(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// The frames format % 0 … last, each shown for `delay` seconds, played `loops` times (0: for ever).
engine::Animation* framesOf(const char* format, int last, float delay, unsigned loops) {
    std::vector<engine::SpriteFrame*> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    // A picture the cache lacks is left out, which shortens the animation instead of leaving a
    // gap.
    for (int i = 0; i <= last; ++i)
        if (engine::SpriteFrame* f = cache->getSpriteFrameByName(frame(format, i))) frames.push_back(f);
    return engine::Animation::createWithSpriteFrames(frames, delay, loops);
}

// The listener holds a bare pointer to the owner, so the button must not outlive it; the callers
// here add each button to the owner's own tree.
engine::Button* makeButton(const std::string& picture, int tag, CannonNode* owner) {
    engine::Button* button = engine::Button::create(picture);
    button->setTag(tag);
    button->setPressedActionEnabled(true);
    button->addClickEventListener([owner, tag](engine::Ref*) {
        SoundManager::shared()->play("click", AUDIO_EFFECT);
        owner->onBtnClick(tag);
    });
    return button;
}

}  // namespace

CannonNode* CannonNode::create(bool upper) { return engine::createAutoreleased<CannonNode>(upper); }

// Several types share a base picture: 7 and 8 both give 4, for example. A type outside 0 to 9 gets
// picture 0.
int CannonNode::basePictureOf(int type) {
    static constexpr int kBasePicture[10] = {0, 0, 1, 3, 1, 2, 2, 4, 4, 3};
    return type >= 0 && type <= 9 ? kBasePicture[type] : 0;
}

bool CannonNode::init(bool upper) {
    if (!Node::init()) return false;
    upper_ = upper;
    base_ = engine::Sprite::createWithSpriteFrameName(frame("gundown_gunup%d.png", basePictureOf(type_)));
    base_->setPosition(0, -6);
    addChild(base_, 0, kBase);
    ring_ = engine::Sprite::createWithSpriteFrameName("gundown_gundown0.png");
    ring_->setPosition(3, -12);
    // Order 10 draws the ring over the barrel at 5, which in turn covers the base at 0.
    addChild(ring_, 10, kRing);

    barrel_ = makeButton(frame("gun_gun%d_%d.png", type_, barrels_), kBarrel, this);
    barrel_->setPressedActionEnabled(false);
    barrel_->setTouchEnabled(false);  // until the seat is the local player's
    // The negative anchor puts the turning point a fifth of the picture's height below its lower
    // edge. The barrel's position is therefore its pivot, which getCannonPos relies on.
    barrel_->setAnchorPoint({0.5f, -0.2f});
    // The rest position, to which onFire returns the barrel after each recoil.
    barrelHome_ = {0, -10};
    barrel_->setPosition(barrelHome_);
    addChild(barrel_, 5, kBarrel);

    auto addSideButton = [this](const char* picture, int tag, float x) {
        engine::Button* button = makeButton(picture, tag, this);
        button->setPosition(engine::Vec2(x, -2));
        button->setVisible(false);
        button->setEnabled(false);
        addChild(button, 5, tag);
    };
    addSideButton("gun_add.png", kPlus, 70);
    addSideButton("gun_minus.png", kMinus, -70);

    // The effect sprites start empty and hidden; the methods that use them set their frames and
    // need no null check.
    energy_ = engine::Sprite::create();
    energy_->setVisible(false);
    addChild(energy_, 20, kEnergy);
    multipleChange_ = engine::Sprite::create();
    multipleChange_->setVisible(false);
    addChild(multipleChange_, 20, kMultipleChange);
    mark_ = engine::Sprite::create();
    mark_->setPosition(0, 150);
    mark_->setVisible(false);
    addChild(mark_, 5, kSeatMark);
    flash_ = engine::Sprite::create();
    flash_->setVisible(false);
    addChild(flash_, 5, kMuzzleFlash);
    auto* bankrupt = engine::Sprite::createWithSpriteFrameName("tp_bankruptcy.png");
    bankrupt->setVisible(false);
    addChild(bankrupt, 10, kBankrupt);
    // Must follow the creation of base_, which becomes the parent of these buttons and whose size
    // places them.
    addFunctionButtons();
    // A hidden cannon stands for an empty seat until CannonLayerEx::onInsertCannon shows it.
    setVisible(false);
    return true;
}

// Above the base: chat, automatic fire, weapons and settings, upright on an upper seat too.
void CannonNode::addFunctionButtons() {
    struct Place {
        const char* picture;
        int tag;
        float dx, dy;
    };
    static constexpr Place kPlaces[] = {{"more_chat.png", kChatButton, -95, 100},
                                        {"rm_automatic.png", kAutoFireButton, -35, 150},
                                        {"rm_weapon.png", kWeaponButton, 35, 150},
                                        {"rm_setting.png", kSettingsButton, 95, 100}};
    const engine::Size size = base_->getContentSize();
    for (const Place& p : kPlaces) {
        engine::Button* button = makeButton(p.picture, p.tag, this);
        // Adding half the base's size makes the offsets count from its centre.
        button->setPosition(engine::Vec2(size.width / 2 + p.dx, size.height / 2 + p.dy));
        if (upper_) button->setRotation(180.0f);
        button->setVisible(false);
        button->setTouchEnabled(false);
        base_->addChild(button, 0, p.tag);
    }
}

engine::Button* CannonNode::button(int tag) const {
    // The four function buttons hang on the base sprite, the barrel and the side buttons on the
    // node itself, so the tag decides where to search.
    if (tag >= kChatButton && tag <= kSettingsButton) return base_->getChildByTag<engine::Button>(tag);
    return getChildByTag<engine::Button>(tag);
}

void CannonNode::setLocal(bool local) {
    local_ = local;
    barrel_->setTouchEnabled(local);
    for (int tag : {kPlus, kMinus}) {
        engine::Button* b = button(tag);
        b->setVisible(local);
        b->setEnabled(local);
        b->setTouchEnabled(local);
    }
}

void CannonNode::showFunctionButtons(bool shown) {
    buttonsShown_ = shown;
    for (int tag = kChatButton; tag <= kSettingsButton; ++tag) {
        engine::Button* b = button(tag);
        b->setVisible(shown);
        b->setTouchEnabled(shown);
    }
}

void CannonNode::showBarrelPicture() { barrel_->loadTextureNormal(frame("gun_gun%d_%d.png", type_, barrels_)); }

void CannonNode::onRotate(float radians, bool absolute) {
    // The angle is kept as given: getCurrentAngle does not include the half turn added below for
    // an upper seat.
    angle_ = radians;
    float shown = (upper_ && !absolute) ? radians + kPi : radians;
    // An upper seat given 1.5 pi reaches 2.5 pi, which wraps to 0.5 pi and shows as 90 degrees.
    // One subtraction is enough for angles given below 2 pi.
    if (shown >= 2 * kPi) shown -= 2 * kPi;
    barrel_->setRotation(shown * 180.0f / kPi);
}

engine::Vec2 CannonNode::barrelDirection() const {
    const float r = barrel_->getRotation() * kPi / 180.0f;
    // Rotation runs clockwise from straight up, hence sine for x and cosine for y: 0 degrees gives
    // (0, 1), 90 degrees gives (1, 0).
    return {std::sin(r), std::cos(r)};
}

SPoint CannonNode::getCannonPos(bool muzzle) const {
    // This reads the barrel's present position, so during a recoil the point moves back with it.
    engine::Vec2 p = convertToWorldSpace(barrel_->getPosition());
    if (muzzle) {
        // The direction is in the node's frame, which an upper seat has turned by 180 degrees, so
        // its sign flips in world space. With rotation 0, a lower pivot at world y 30 gives a
        // muzzle at 150, returned as 570; an upper pivot at 690 gives 570, returned as 150.
        const float s = upper_ ? -1.0f : 1.0f;
        const engine::Vec2 along = barrelDirection();
        p.x += s * kMuzzleDistance * along.x;
        p.y += s * kMuzzleDistance * along.y;
    }
    return {p.x, 720.0f - p.y};
}

void CannonNode::onChangeCannon(int type) {
    // Repeating the present type is ignored, so the energy glow does not restart.
    if (type == type_ || type < 0 || type > 9) return;
    type_ = type;
    base_->setSpriteFrame(frame("gundown_gunup%d.png", basePictureOf(type)));
    ring_->setSpriteFrame("gundown_gundown0.png");
    showBarrelPicture();
    if (type == kEnergyCannonType) showEnergy();
}

void CannonNode::showEnergy() {
    energy_->stopAllActions();
    energy_->setVisible(true);
    // Nine frames of a ninth of a second make a one-second round; the animation plays once because
    // RepeatForever does the looping.
    energy_->runAction(engine::RepeatForever::create(engine::Animate::create(framesOf("energy_%d.png", 8, 1.0f / 9, 1))));
}

void CannonNode::onFull(bool ended) {
    if (!ended) {
        onChangeCannon(kEnergyCannonType);
        return;
    }
    // Only the glow ends here; type_ stays as it is until onChangeCannon sets another.
    energy_->stopAllActions();
    energy_->setVisible(false);
}

void CannonNode::onChangeCannonNum(int barrels) {
    if (barrels == barrels_) return;
    // The count is held within 2 to 4: 1 becomes 2 and 6 becomes 4.
    barrels_ = barrels < 2 ? 2 : (barrels > 4 ? 4 : barrels);
    showBarrelPicture();
}

void CannonNode::setCannonMulriple(int multiple) {
    multiple_ = multiple;
    const std::string text = std::to_string(multiple);
    // The first value only creates the label; the change animation and its sound are kept for
    // later values.
    if (multipleLabel_ == nullptr) {
        multipleLabel_ = engine::CharMapLabel::create(text, "user_num.png", 22, 26, '0');
        multipleLabel_->setAnchorPoint({0.5f, 0.0f});
        multipleLabel_->setPosition(3, -25);
        addChild(multipleLabel_, 15, kMultiple);
        return;
    }
    multipleChange_->stopAllActions();
    multipleChange_->setVisible(true);
    multipleChange_->runAction(
        engine::Sequence::create(engine::Animate::create(framesOf("gc_%d.png", 5, 0.05f, 1)), engine::Hide::create()));
    multipleLabel_->setString(text);
    SoundManager::shared()->play("gun_up", AUDIO_EFFECT);
}

void CannonNode::onFire() {
    const engine::Vec2 along = barrelDirection();
    const engine::Vec2 back(-kRecoil * along.x, -kRecoil * along.y);
    barrel_->stopAllActions();
    // A new shot may interrupt a recoil. Without going home first, the relative move would start
    // from the displaced spot and push the barrel further back. At rotation 0 the barrel moves by
    // (0, -20) and returns.
    barrel_->setPosition(barrelHome_);
    barrel_->runAction(engine::Sequence::create(engine::MoveBy::create(0.05f, back), engine::MoveTo::create(0.1f, barrelHome_)));

    flash_->stopAllActions();
    // The flash lives in the node's own frame, so it needs no sign flip for an upper seat, unlike
    // getCannonPos.
    const engine::Vec2 ahead(barrelHome_.x + kMuzzleDistance * along.x, barrelHome_.y + kMuzzleDistance * along.y);
    flash_->setPosition(ahead);
    flash_->setRotation(barrel_->getRotation());
    flash_->setSpriteFrame(frame("fire%d_%d.png", barrels_, 0));
    flash_->setVisible(true);
    engine::Animation* burst = engine::AnimationCache::getInstance()->getAnimation(frame("fire%d", barrels_));
    flash_->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::MoveBy::create(0.05f, back), engine::MoveTo::create(0.1f, ahead), engine::Hide::create()),
        burst ? engine::Animate::create(burst) : nullptr));
    if (local_) SoundManager::shared()->play("gun", AUDIO_EFFECT);
}

void CannonNode::onLaserFire() {
    // A beam still showing gives way to the new one, so beam_ refers to a single beam.
    if (beam_) beam_->removeFromParent();
    beam_ = engine::Node::create();
    const engine::Size size = barrel_->getContentSize();
    beam_->setPosition(size.width / 2, size.height / 2);
    auto* head = engine::Sprite::createWithSpriteFrameName("laserHead.png");
    head->setAnchorPoint({0.5f, 0.0f});
    beam_->addChild(head);
    auto* ray = engine::Scale9Sprite::createWithSpriteFrameName("Laser.png", engine::Rect(0, 3, 114, 5));
    ray->setPreferredSize(engine::Size(114, 1000));
    ray->setAnchorPoint({0.5f, 0.0f});
    ray->setPosition(0, 168);
    beam_->addChild(ray);
    // As a child of the barrel the beam turns with it while it shows.
    barrel_->addChild(beam_, 10);

    // The flag is copied so that the call ending the mark decides as the one that set it did, even
    // if setLocal is called in between.
    const bool local = local_;
    auto laserFiring = [local](bool on) {
        IGameController* game = GameController();
        if (!local || game == nullptr) return;
        if (GameScene* scene = game->GetGameScene()) scene->setLaserFiring(on);
    };
    laserFiring(true);
    // Only the width shrinks, over two seconds; the length stays. The scene's mark is cleared
    // before the beam is removed.
    beam_->runAction(engine::Sequence::create(engine::ScaleTo::create(2.0f, 0.0f, 1.0f),
                                              engine::CallFunc::create([laserFiring] { laserFiring(false); }),
                                              engine::CallFunc::create([this] {
                                                  // beam_ is emptied before the removal, so laserBeam
                                                  // never returns a removed beam and the next shot
                                                  // does not remove it twice.
                                                  engine::Node* beam = beam_;
                                                  beam_ = nullptr;
                                                  beam->removeFromParent();
                                              })));
    SoundManager::shared()->play("laser", AUDIO_EFFECT);
}

void CannonNode::onShowMark() {
    mark_->stopAllActions();
    mark_->setOpacity(255);
    mark_->setVisible(true);
    if (engine::Animation* mark = engine::AnimationCache::getInstance()->getAnimation("mark"))
        mark_->runAction(engine::RepeatForever::create(engine::Animate::create(mark)));
    // A repeated call drops the running countdown and starts again from zero with a fresh counter.
    unschedule(kMarkTimer);
    auto ticks = std::make_shared<int>(0);
    schedule(
        [this, ticks](float) {
            // The timer fires once a second, so the fifth tick starts the half-second fade.
            if (++*ticks < kMarkTicks) return;
            unschedule(kMarkTimer);
            mark_->runAction(engine::Sequence::create(engine::FadeTo::create(0.5f, 0), engine::CallFunc::create([this] {
                mark_->stopAllActions();
                mark_->setOpacity(255);
                mark_->setVisible(false);
            })));
        },
        1.0f, kMarkTimer);
}

void CannonNode::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (Node* bankrupt = getChildByTag(kBankrupt)) bankrupt->setVisible(!enabled);
}

engine::Node* CannonNode::lockSign() const { return getChildByName(kLockSignName); }

void CannonNode::onCannonLockState(bool locked) {
    weaponLocked_ = locked;
    engine::Node* sign = lockSign();
    // The sign is made at the first lock and then only shown or hidden. Its name is both the
    // picture's and the one lockSign searches for.
    if (sign == nullptr && locked) {
        sign = engine::Sprite::createWithSpriteFrameName(kLockSignName);
        sign->setPosition(0, 25);
        addChild(sign, 50, kLockSignName);
    }
    if (sign) sign->setVisible(locked);
}

// Type, barrel count and multiple survive a reset. Hiding the node is what lets onInsertCannon use
// the seat again.
void CannonNode::reset() {
    energy_->stopAllActions();
    energy_->setVisible(false);
    multipleChange_->stopAllActions();
    multipleChange_->setVisible(false);
    if (Node* bankrupt = getChildByTag(kBankrupt)) bankrupt->setVisible(false);
    showFunctionButtons(false);
    trackedFish_ = 0;
    setVisible(false);
}

void CannonNode::onBtnClick(int tag) {
    IGameController* game = GameController();
    if (game == nullptr) return;
    switch (tag) {
        case kBarrel:
            // While the weapon is locked a tap asks the game to unlock it; otherwise it toggles
            // the function buttons.
            if (weaponLocked_)
                game->unlockCannonReq();
            else if (local_)
                showFunctionButtons(!buttonsShown_);
            break;
        case kPlus: {
            // A tap on a locked weapon takes the sign away and asks for the change without
            // comparing multiples.
            if (weaponLocked_) {
                onCannonLockState(false);
                game->ChanageCannon(true);
                break;
            }
            const uint32_t highest = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwMaxCannonMultiple;
            // At the player's highest multiple the lock sign appears and no request is sent: with
            // a highest of 1000, a multiple of 500 asks for the change and 1000 locks. The wider
            // type avoids comparing signed with unsigned.
            if (multiple_ >= static_cast<int64_t>(highest))
                onCannonLockState(true);
            else
                game->ChanageCannon(true);
            break;
        }
        case kMinus: game->ChanageCannon(false); break;
        case kChatButton: openCannonPanel(CannonPanel::Chat); break;
        case kAutoFireButton:
            // The flag flips first, so the branch acts on the new state.
            autoFire_ = !autoFire_;
            if (autoFire_)
                game->onStartAutoFire();
            else
                game->onStopAutoFire();
            break;
        case kWeaponButton: game->weaponInfoReq(); break;
        case kSettingsButton: openCannonPanel(CannonPanel::Settings); break;
        default: break;
    }
}

}  // namespace kelp
