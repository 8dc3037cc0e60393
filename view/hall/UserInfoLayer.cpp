/*
 * Builds the hall header once from the global user data and then redraws single parts of it when a
 * notification arrives, so code that changes a balance, the face, the nickname or the VIP level
 * has to post the matching notification for it to show. init() creates the child nodes before it
 * subscribes, because the handlers write to those nodes without checking them. The buttons share
 * onBtnClick, which picks a panel by tag and opens it on the parent node, the hall. The noble gift
 * is reached from both its button and a notification, and both ways meet in onShowNoblePackage.
 */
#include "view/hall/UserInfoLayer.h"

#include "app/CGlobalUserInfo.h"
#include "app/GlobalState.h"
#include "app/MTData.h"
#include "audio/SoundManager.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "view/common/PlayerPictures.h"
#include "view/hall/MenuLayer.h"
#include "view/hall/panels/FreeGoldPanel.h"
#include "view/hall/panels/HallPanels.h"
#include "view/ui/LabelEx.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/sign/UIDaySign.h"

#include <charconv>

namespace {

// Returns a reference, not a copy: onScore writes the new balance through it.
tagGlobalUserData& user() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }

// Null for a missing object and for one of another type alike, so handlers that test the result
// ignore a notification without a usable payload.
MTData* payload(engine::Ref* object) { return dynamic_cast<MTData*>(object); }

}  // namespace

UserInfoLayer* UserInfoLayer::create() { return engine::createAutoreleased<UserInfoLayer>(); }

bool UserInfoLayer::init() {
    if (!Layer::init()) return false;
    const tagGlobalUserData& me = user();

    engine::Button* faceButton = createButton(faceFrameName(me.wFaceID % 12), "", "", this, &UserInfoLayer::onBtnClick, true);
    faceButton->setPosition(70, 650);
    addChild(faceButton, 2, kFaceTag);
    face_ = engine::Sprite::createWithSpriteFrameName(faceName(me.wFaceID));
    face_->setPosition(70, 650);
    face_->setScale(0.85f);
    addChild(face_, 1);

    nickname_ = LabelEx::create(me.szNickName, kUiFontName, 24);
    // Anchored at the left edge, so a nickname of any length starts at x 135 and grows to the
    // right.
    nickname_->setAnchorPoint({0, 0.5f});
    nickname_->setPosition(135, 678);
    addChild(nickname_, 2);
    engine::Label* level = engine::Label::create("Lv:" + std::to_string(me.dwUserLevel), kUiFontName, 20);
    level->setColor(engine::Color3B(245, 254, 0));
    level->setAnchorPoint({0, 0.5f});
    level->setPosition(135, 645);
    addChild(level, 2);
    engine::Label* gameId = engine::Label::create("ID:" + std::to_string(me.dwGameID), kUiFontName, 20);
    gameId->setAnchorPoint({0, 0.5f});
    gameId->setPosition(210, 645);
    addChild(gameId, 2);
    vip_ = engine::Sprite::createWithSpriteFrameName(vipIconName(me.dwVipLevel, 10));
    vip_->setPosition(135 + 25, 610);
    vip_->setScale(0.6f);
    addChild(vip_, 2);

    // Each row starts with the text "0" and gets its real amount just below. The tag passed in
    // decides which panel a tap on the plate opens.
    coins_ = balanceRow(kRechargeTag, "icon_gold.png", 480);
    diamonds_ = balanceRow(kDiamondTag, "user_diamond.png", 730);
    phoneFee_ = balanceRow(kExchangeTag, "icon_cellphone.png", 980);
    coins_->setString(std::to_string(me.lUserScore));
    diamonds_->setString(std::to_string(me.lUserDiamond));
    phoneFee_->setString(std::to_string(me.dwPhoneBill));

    // Free gold can share y 560 with the noble gift because the loop puts it at the left edge (x
    // 70) and the others at the right (x 1215).
    const struct {
        int tag;
        const char* frame;
        float y;
    } side[] = {{kNobleTag, "icon_noble.png", 560},    {kVipPackageTag, "icon_vip_package.png", 455},
                {kSignTag, "icon_sign.png", 350},      {kGiftCodeTag, "icon_kf_qq.png", 245},
                {kFreeGoldTag, "icon_free_gold.png", 560}};
    for (const auto& item : side) {
        engine::Button* b = createButton(item.frame, "", "", this, &UserInfoLayer::onBtnClick, true);
        b->setPosition(item.tag == kFreeGoldTag ? 70 : 1215, item.y);
        addChild(b, 2, item.tag);
    }

    auto* center = engine::NotificationCenter::getInstance();
    center->addObserver(this, &UserInfoLayer::onVip, kUpdateVipNotify);
    center->addObserver(this, &UserInfoLayer::onFace, kUpdateFaceIdNotify);
    center->addObserver(this, &UserInfoLayer::onNickname, kUpdateNickNameNotify);
    center->addObserver(this, &UserInfoLayer::onScore, kUpdateScoreNotify);
    center->addObserver(this, &UserInfoLayer::onPhoneFee, kUpdatePhoneFeeNotify);
    center->addObserver(this, &UserInfoLayer::onDiamond, kUpdateDiamondNotify);
    center->addObserver(this, &UserInfoLayer::onVipPackage, kShowVipPackageNotify);
    return true;
}

// Drops the subscriptions made in init(); without this the notification center would keep entries
// for a layer that no longer exists.
UserInfoLayer::~UserInfoLayer() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

// Everything is placed relative to the plate's x: the icon 95 to its left, the number starting 65
// to its left. For the coins at 480 that gives 385 and 415. The returned label belongs to this
// layer as a child; the caller keeps the pointer only to change its text.
engine::CharMapLabel* UserInfoLayer::balanceRow(int tag, const char* icon, float x) {
    engine::Button* plate = createButton("icon_violet.png", "", "", this, &UserInfoLayer::onBtnClick, true);
    plate->setPosition(x, 680);
    addChild(plate, 1, tag);
    engine::Sprite* symbol = engine::Sprite::createWithSpriteFrameName(icon);
    symbol->setPosition(x - 95, 680);
    addChild(symbol, 2);
    engine::CharMapLabel* number = engine::CharMapLabel::create("0", "more_number.png", 18, 24, '.');
    number->setAnchorPoint({0, 0.5f});
    number->setScale(0.8f);
    number->setPosition(x - 65, 680);
    addChild(number, 2);
    return number;
}

const std::string& UserInfoLayer::coinText() const { return coins_->getString(); }
const std::string& UserInfoLayer::diamondText() const { return diamonds_->getString(); }
const std::string& UserInfoLayer::phoneFeeText() const { return phoneFee_->getString(); }
const std::string& UserInfoLayer::nickname() const { return nickname_->getString(); }

// The event type is not looked at, so each call counts as a tap. The hall may be null here: showOn
// then attaches nothing.
void UserInfoLayer::onBtnClick(engine::Button* pressed, engine::TouchEventType) {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    engine::Node* hall = getParent();
    switch (pressed->getTag()) {
        case kRechargeTag: hallpanels::recharge()->showOn(hall); break;
        case kDiamondTag: hallpanels::diamondRecharge()->showOn(hall); break;
        case kExchangeTag: hallpanels::exchange()->showOn(hall); break;
        case kFaceTag: hallpanels::personal()->showOn(hall); break;
        case kNobleTag: onShowNoblePackage(false); break;
        case kVipPackageTag:
            // The VIP panel sends its reward request through the hall's menu layer, looked up by
            // name at each tap. Without a hall or such a child it gets null and its button does
            // nothing but click.
            hallpanels::vip(hall ? hall->getChildByName<MenuLayer>(kMenuLayerName) : nullptr)->showOn(hall);
            break;
        case kSignTag:
            // The sign-in goes on the running scene rather than on the hall, and is skipped when
            // no scene is running.
            if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
                scene->addChild(UIDaySign::create(), kDaySignZ);
            break;
        case kGiftCodeTag: FreeGoldGiftExchange::create()->showOn(hall); break;
        case kFreeGoldTag: FreeGoldPanel::create()->showOn(hall); break;
        default: break;
    }
}

void UserInfoLayer::onShowNoblePackage(bool automatic) {
    engine::Node* hall = getParent();
    // The lookup by tag keeps a second noble gift panel from opening over one that is still on the
    // hall.
    if (hall == nullptr || hall->getChildByTag(kNobleGiftTag) != nullptr) return;
    if (automatic && GlobalState::getInstance()->isVipPackageShowed()) {
        // Shown today already: the daily sign-in follows at once.
        engine::NotificationCenter::getInstance()->postNotification(kShowDailySignNotify);
        return;
    }
    // The tag must stay the one the check above looks for, or repeated taps would stack panels.
    // For an automatic opening the sign-in notification is posted when this panel closes.
    hallpanels::nobleGift(automatic)->showOn(hall, kNobleGiftZ, kNobleGiftTag);
}

// Only the presence of an object matters, not its content: with one the panel counts as opened
// automatically, without one as opened by hand.
void UserInfoLayer::onVipPackage(engine::Ref* object) { onShowNoblePackage(object != nullptr); }

void UserInfoLayer::onVip(engine::Ref* object) {
    if (MTData* data = payload(object)) vip_->setSpriteFrame(vipIconName(data->num1, 11));
}

// The remainder keeps the id within the twelve faces, 0 to 11: id 25 shows face 1, in the picture
// and in its frame.
void UserInfoLayer::onFace(engine::Ref* object) {
    if (MTData* data = payload(object)) showFace(data->num1 % 12);
}

void UserInfoLayer::showFace(unsigned long faceId) {
    face_->setSpriteFrame(faceName(faceId));
    if (engine::Button* frame = button(kFaceTag)) frame->loadTextureNormal(faceFrameName(faceId));
}

void UserInfoLayer::onNickname(engine::Ref* object) {
    if (MTData* data = payload(object)) nickname_->setString(data->str1);
}

// The payload is the complete new balance as decimal text, not a change to it, since it replaces
// both the stored coins and the label. "1500" is accepted; an empty text, "1500x" or a number too
// large for 64 bits leaves both untouched.
void UserInfoLayer::onScore(engine::Ref* object) {
    MTData* data = payload(object);
    if (data == nullptr) return;
    int64_t coins = 0;
    const char* begin = data->str1.data();
    const char* end = begin + data->str1.size();
    const auto parsed = std::from_chars(begin, end, coins);
    if (parsed.ec != std::errc() || parsed.ptr != end) return;  // not a number: keep what is shown
    user().lUserScore = coins;
    coins_->setString(std::to_string(coins));
}

// Shows the text as it came, without parsing it and without touching the user data; onDiamond does
// the same.
void UserInfoLayer::onPhoneFee(engine::Ref* object) {
    if (MTData* data = payload(object)) phoneFee_->setString(data->str1);
}

void UserInfoLayer::onDiamond(engine::Ref* object) {
    if (MTData* data = payload(object)) diamonds_->setString(data->str1);
}
