/*
 * Turns taps on the bottom menu into panels on the hall, a notification or a launcher call, chosen
 * by the button's tag. The unread count takes a longer way: refreshMailCount asks the mission, the
 * answer is posted as a notification, and this layer's own observer draws the badge from it. The
 * VIP reward likewise starts with a request and is credited when its answer arrives.
 */
#include "view/hall/MenuLayer.h"

#include "app/CGlobalUserInfo.h"
#include "app/MTData.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "room/Launcher.h"
#include "view/hall/QuickJoin.h"
#include "view/hall/panels/FreeGoldPanel.h"
#include "view/hall/panels/HallPanels.h"
#include "view/hall/panels/SettingPanel.h"
#include "view/ui/bank/UIBankMain.h"
#include "view/ui/mail/UIMailMainNode.h"
#include "view/ui/LabelEx.h"
#include "view/ui/TextFormat.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"

namespace {

const std::string& text(const char* key) { return StringData::shared()->stringFromKey(key); }

}  // namespace

MenuLayer* MenuLayer::create() { return engine::createAutoreleased<MenuLayer>(); }

bool MenuLayer::init() {
    if (!Layer::init()) return false;
    freeGold_ = std::make_unique<KelpFreeGoldMission>();
    freeGold_->setMissionSink(this);
    mail_ = std::make_unique<KelpMailMission>();
    mail_->setMissionSink(this);
    const struct {
        int tag;
        const char* frame;
        float x;
    } items[] = {{kMailTag, "icon_mail.png", 90},    {kBankTag, "icon_bank.png", 210},
                 {kBillTag, "icon_bill.png", 330},   {kTopTag, "icon_top.png", 450},
                 {kSettingTag, "icon_set_up.png", 570}, {kBackTag, "icon_back.png", 690}};
    for (const auto& item : items) {
        engine::Button* b = createButton(item.frame, "", "", this, &MenuLayer::onBtnClick, true);
        b->setPosition(item.x, 60);
        addChild(b, 1, item.tag);
    }
    engine::Sprite* rudder = engine::Sprite::createWithSpriteFrameName("table_rudder.png");
    rudder->setPosition(1160, 90);
    // 720 degrees in two seconds is one full turn a second, repeated without end.
    rudder->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 720)));
    addChild(rudder);
    engine::Button* quick = createButton("table_quickly_join.png", "", "", this, &MenuLayer::onBtnClick, true);
    // Placed on the rudder's own spot but as a separate child above it, so the button stays still
    // while the rudder turns.
    quick->setPosition(1160, 90);
    addChild(quick, 1, kQuickJoinTag);
    engine::NotificationCenter::getInstance()->addObserver(this, &MenuLayer::onMailCount, kUpdateMailCountNotify);
    return true;
}

MenuLayer::~MenuLayer() {
    // The notification center and both missions hold pointers to this layer, so all three are
    // detached before it goes.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    if (freeGold_) freeGold_->setMissionSink(nullptr);
    if (mail_) mail_->setMissionSink(nullptr);
}

void MenuLayer::onEnter() {
    Layer::onEnter();
    refreshMailCount();
}

void MenuLayer::refreshMailCount() { mail_->getMailCount(); }

void MenuLayer::onMailCountResult(int count) {
    // Posted rather than handed straight to onMailCount, so other observers of the count hear of
    // it too.
    engine::NotificationCenter::getInstance()->postNotification(kUpdateMailCountNotify,
                                                                MTData::create(static_cast<unsigned long>(count)));
}

engine::Button* MenuLayer::button(int tag) const { return getChildByTag<engine::Button>(tag); }

void MenuLayer::onBtnClick(engine::Button* pressed, engine::TouchEventType) {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    engine::Node* hall = getParent();
    switch (pressed->getTag()) {
        case kMailTag:
            // The 2 makes onMailCount ignore this message, so opening the mail window leaves the
            // badge alone even though the count given is 0.
            engine::NotificationCenter::getInstance()->postNotification(kUpdateMailCountNotify, MTData::create(0, 2));
            // The window becomes a child of the hall, beside this menu; without a parent there is
            // nowhere to put it.
            if (hall != nullptr) hall->addChild(UIMailMainNode::create(), ServicePanel::kZOrder);
            break;
        case kBankTag:
            if (hall != nullptr) hall->addChild(UIBankMain::create(), ServicePanel::kZOrder);
            break;
        case kBillTag: hallpanels::exchange()->showOn(hall); break;
        case kTopTag: hallpanels::rankings()->showOn(hall); break;
        case kSettingTag: SettingPanel::create()->showOn(hall); break;
        // The menu does not know the hall's state; HallScene::onReturnClick receives this and
        // decides between closing a panel and asking about the logon screen.
        case kBackTag: engine::NotificationCenter::getInstance()->postNotification(kMenuReturnNotify); break;
        case kQuickJoinTag: quickJoin(); break;
        default: break;
    }
}

void MenuLayer::quickJoin() {
    const uint32_t multiple = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwMaxCannonMultiple;
    // The room follows from the unlocked multiple: 250 gives room 2, while exactly 100 falls
    // between the ranges and gives room 0.
    Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, quickJoinRoomIndex(multiple), true);
}

void MenuLayer::requestVipReward() { freeGold_->onVipRewardReq(); }

// The answer carries the result, then the gold and the diamonds paid, as the daily reward's does.
void MenuLayer::onReceiveVipReward(const int& result, const int& gold, const int& diamonds) {
    // Result 1 means the reward was already taken and 2 that the player is no VIP; neither changes
    // a balance.
    if (result == 1) {
        TipBox::Toast(text("vip_receiveded_prompt"));
        return;
    }
    if (result == 2) {
        TipBox::Toast(text("not_vip_prompt"));
        return;
    }
    // 0 alone pays out. Other codes end here without a message.
    if (result != 0) return;
    // Diamonds are added to the user data directly, whereas gold goes through addPlayerGold; the
    // toast names the gold alone.
    if (diamonds > 0) CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond += diamonds;
    addPlayerGold(gold);
    TipBox::Toast(formatKey("receive_gold_success", {num(gold)}));
}

void MenuLayer::onEvaluateReward() {
    addPlayerGold(0);
}

engine::Node* MenuLayer::mailBadge() const {
    engine::Button* mail = button(kMailTag);
    // Null both when there is no mail button and when no badge has been made yet, so callers must
    // check.
    return mail ? mail->getChildByTag(kBadgeTag) : nullptr;
}

engine::Node* MenuLayer::makeBadge() {
    engine::Button* mail = button(kMailTag);
    engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName("icon_red_dot.png");
    const engine::Size size = mail->getContentSize();
    // In the button's own coordinates, 10 units in from its top right corner; being a child, the
    // dot moves with the button.
    dot->setPosition(size.width - 10, size.height - 10);
    engine::Label* count = engine::Label::create("", kUiFontName, 18, engine::Size(25, 25),
                                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    const engine::Size dotSize = dot->getContentSize();
    count->setPosition(dotSize.width / 2, dotSize.height / 2);
    dot->addChild(count, 1, kBadgeLabelTag);
    // The tag is how mailBadge finds the dot later, so it is made once and afterwards only shown
    // or hidden.
    mail->addChild(dot, 5, kBadgeTag);
    return dot;
}

void MenuLayer::onMailCount(engine::Ref* object) {
    auto* data = dynamic_cast<MTData*>(object);
    if (data == nullptr || data->num2 == 2) return;
    engine::Node* badge = mailBadge();
    // Hiding comes before the badge is made, so a player without unread mail never gets one.
    if (data->num2 == 1 || data->num1 == 0) {
        if (badge) badge->setVisible(false);
        return;
    }
    if (badge == nullptr) badge = makeBadge();
    badge->setVisible(true);
    auto* label = badge->getChildByTag<engine::Label>(kBadgeLabelTag);
    // 98 is written out, while 99 itself already reads "99+", which keeps the text within the
    // small label.
    label->setString(data->num1 >= 99 ? "99+" : std::to_string(data->num1));
}
