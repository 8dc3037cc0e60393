/*
 * Shows two table-wide announcements, the boss warning and the ice picture. The title, the warning
 * corners and the ice sprite are made once in init and only shown or hidden later, while the boss
 * picture and its turning light are made for one show and removed by tag. Each announcement has
 * its own flag that ignores a new request while it runs. The boss show is ended by a counted tick,
 * the ice show by the last step of its action sequence.
 */
#include "game/scene/RewardLayers.h"

#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/scene/EffectParts.h"

namespace kelp {

namespace {

// Lifts the boss picture above the title, the corners and the turning light, which are at 0.
constexpr int kBossPictureZ = 10;
const engine::Vec2 kCentre(640, 360);
const engine::Vec2 kBossPlace(490, 360);

}  // namespace

GameEffectLayerEx* GameEffectLayerEx::create() { return engine::createAutoreleased<GameEffectLayerEx>(); }

bool GameEffectLayerEx::init() {
    if (!Layer::init()) return false;
    title_ = engine::Sprite::create();
    title_->setPosition(kCentre);
    title_->setVisible(false);
    addChild(title_);

    warning_ = engine::Node::create();
    warning_->setVisible(false);
    struct Corner {
        engine::Vec2 anchor;
        engine::Vec2 position;
        bool flipX, flipY;
    };
    // One picture serves the four corners of the 1280 x 720 screen. It is used unflipped at the
    // top left and mirrored for the others; the anchor is the same corner as the position, so the
    // picture lies inside the screen.
    const Corner corners[] = {{{0, 1}, {0, 720}, false, false},
                              {{1, 1}, {1280, 720}, true, false},
                              {{0, 0}, {0, 0}, false, true},
                              {{1, 0}, {1280, 0}, true, true}};
    for (const Corner& c : corners) {
        engine::Sprite* corner = engine::Sprite::createWithSpriteFrameName("ge_warning.png");
        corner->setAnchorPoint(c.anchor);
        corner->setPosition(c.position);
        corner->setFlippedX(c.flipX);
        corner->setFlippedY(c.flipY);
        warning_->addChild(corner);
    }
    addChild(warning_);

    ice_ = engine::Sprite::create();
    ice_->setPosition(kCentre);
    ice_->setVisible(false);
    addChild(ice_);
    return true;
}

std::string GameEffectLayerEx::getBossFileNamebyFishType(int kind) {
    // Kinds outside the switch, 19 among them, keep picture 0 and so name "ge_boss_0.png"; kind 20
    // gives "ge_boss_2.png".
    int picture = 0;
    switch (kind) {
        case 20: picture = 2; break;
        case 21: picture = 1; break;
        case 22: picture = 3; break;
        case 23: picture = 4; break;
        case 35: picture = 5; break;
        default: break;
    }
    return numberedName("ge_boss_%d.png", picture);
}

void GameEffectLayerEx::onShowBossAnim(int kind) {
    // A boss that comes during a show is dropped, not queued, and neither the count nor the last
    // kind changes for it.
    if (bossShowing_) return;
    bossShowing_ = true;
    ++bossWarnings_;
    lastBossKind_ = kind;
    title_->setSpriteFrame("ge_boss_coming.png");
    title_->setVisible(true);
    warning_->setVisible(true);
    engine::Sprite* light = engine::Sprite::createWithSpriteFrameName("icon_light.png");
    light->setPosition(kBossPlace);
    light->setScale(2.0f);
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
    addChild(light, 0, kBossLight);
    engine::Sprite* boss = engine::Sprite::createWithSpriteFrameName(getBossFileNamebyFishType(kind));
    boss->setPosition(kBossPlace);
    addChild(boss, kBossPictureZ, kBossPicture);
    // The show lasts kBossTicks times kBossTickSeconds. The count must start again at 0, as the
    // last show left it at the limit.
    tickLimit_ = kBossTicks;
    ticks_ = 0;
    schedule(&GameEffectLayerEx::onUpdateBossAnim, kBossTickSeconds);
    playEffect("warning");
    SoundManager::shared()->play("boss_come", AUDIO_MUSIC);
}

void GameEffectLayerEx::onUpdateBossAnim(float /*dt*/) {
    ++ticks_;
    // The corners blink by changing state on each tick. They are hidden outright at the end,
    // because the parity of the tick count decides which state the last change leaves.
    warning_->setVisible(!warning_->isVisible());
    if (ticks_ < tickLimit_) return;
    unschedule(&GameEffectLayerEx::onUpdateBossAnim);
    warning_->setVisible(false);
    title_->setVisible(false);
    removeChildByTag(kBossPicture);
    removeChildByTag(kBossLight);
    bossShowing_ = false;
    SoundManager::shared()->stopEffect("warning");
}

void GameEffectLayerEx::onShowIceAnim() {
    if (iceShowing_) return;
    iceShowing_ = true;
    ++iceShows_;
    ice_->setSpriteFrame("ge_ice.png");
    ice_->setVisible(true);
    ice_->setOpacity(0);
    ice_->setScale(2.5f);
    engine::Sprite* ice = ice_;
    // Two seconds in, three held and one out: the flag stays set for six seconds. The closing
    // callback puts opacity and scale back and only then lets another ice show start.
    ice_->runAction(engine::Sequence::create(engine::FadeTo::create(2.0f, 255), engine::DelayTime::create(3.0f),
                                             engine::FadeTo::create(1.0f, 0), engine::CallFunc::create([this, ice] {
                                                 ice->setOpacity(255);
                                                 ice->setVisible(false);
                                                 ice->setScale(1.0f);
                                                 iceShowing_ = false;
                                             })));
    // Silences the alarm of a boss show that may still be running; its pictures go on until their
    // own ticks end.
    SoundManager::shared()->stopEffect("warning");
    playEffect("frozen");
}

}  // namespace kelp
