/*
 * Switches the hall between its mode buttons and one open panel. A click hides the buttons and
 * opens a panel through onShowLayer; the ways back end in onAnimateEnd, which clears the mode and
 * starts the fly-in again. topLevel_ decides whether going back asks about leaving or closes a
 * panel. The hall can also start with a list already chosen in Hall_Into_type: the buttons then
 * stay hidden until the room list arrives and onRoomInfoFished opens that panel.
 */
#include "view/hall/HallScene.h"

#include "app/Analytics.h"
#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "app/MTNotificationImp.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "view/common/BubbleLayer.h"
#include "view/fishing/FishingLayer.h"
#include "view/hall/BroadcastLayer.h"
#include "view/hall/MenuLayer.h"
#include "view/hall/RoomListLayer.h"
#include "view/hall/UserInfoLayer.h"
#include "view/hall/panels/HallPanels.h"
#include "view/ui/KelpDialog.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/sign/UIDaySign.h"

namespace {

constexpr const char* kFlyInKey = "HallScene::flyIn";
constexpr const char* kShowDailySignDelayKey = "HallScene::showDailySign";
constexpr const char* kShowDailyReceiveNotify = "SHOW_DAILY_RECEIVE";
constexpr int kBroadcastZ = 1000;
constexpr int kLayerZ = 10;
constexpr int kHighestBeginnerStage = 5;

// 0 asks for the match list and 2 for the PK list. onRoomInfoFished sets the value to -1 once it
// has acted on it, so the request is used a single time.
bool contestPanelPending() { return GlobelDef::Hall_Into_type == 0 || GlobelDef::Hall_Into_type == 2; }

}  // namespace

HallScene* HallScene::create() { return engine::createAutoreleased<HallScene>(); }

bool HallScene::init() {
    if (!Scene::init()) return false;
    userInfo_ = std::make_unique<KelpUpdateUserInfoMission>();
    roomInfo_ = std::make_unique<KelpRoomInfoMission>();
    roomInfo_->setMissionSink(this);

    sheets_.keepShared();
    // The sheets are added before the sprites and buttons below, which are looked up by frame
    // name.
    sheets_.add("ui/hall_scene/game_hall/game_hall.plist");
    sheets_.add("ui/hall_scene/freegold/freegold.plist");
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_hall.png");
    background->setPosition(640, 360);
    addChild(background, -10);
    addChild(BubbleLayer::create(), -5);

    const struct {
        int tag;
        const char* frame;
    } modes[] = {{kModeMatch, "gh_match.png"}, {kModeFishing, "gh_fishing.png"}, {kModePK, "gh_battle.png"}};
    for (const auto& m : modes) {
        engine::Button* b = createButton(m.frame, "", "", this, &HallScene::onBtnClick, true);
        b->setPosition(kOffscreenX, 360);
        b->setOpacity(0);
        b->setEnabled(false);  // until its fly-in starts
        addChild(b, 1, m.tag);
    }
    if (contestPanelPending()) {
        hideModeButtons();
        // Going back before the list has arrived must not be taken for leaving the hall, so the
        // hall does not count as top level here.
        topLevel_ = false;
    }
    MenuLayer* menu = MenuLayer::create();
    menu->setName(kMenuLayerName);
    addChild(menu, kLayerZ);
    addChild(UserInfoLayer::create(), kLayerZ);

    auto* center = engine::NotificationCenter::getInstance();
    center->addObserver(this, &HallScene::onReturnClick, kMenuReturnNotify);
    center->addObserver(this, &HallScene::onShowDailySign, kShowDailySignNotify);
    return true;
}

HallScene::~HallScene() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // Cut before the mission is destroyed, so that it cannot call into a hall that is being torn
    // down.
    if (roomInfo_) roomInfo_->setMissionSink(nullptr);
    userInfo_.reset();
    roomInfo_.reset();
    sheets_.release();
}

void HallScene::onEnter() {
    Scene::onEnter();
    userInfo_->onUpdate();
    // The layer names itself in its init, and that name keeps a second entry from adding another
    // bar.
    if (getChildByName(kBroadcastLayerName) == nullptr) {
        BroadcastLayer* broadcast = BroadcastLayer::create();
        broadcast->setPosition(640, 568);
        addChild(broadcast, kBroadcastZ);
    }
    // With a list already chosen, the buttons would fly in only to be covered by its panel.
    if (!contestPanelPending()) startFlyIn();
    roomInfo_->requestGameServerInfo();
    SoundManager::shared()->play("room", AUDIO_MUSIC);
    BackKeyHandlerMgr::getInstance()->reg(this);
    showDailyPanels();
}

void HallScene::onExit() {
    auto* center = engine::NotificationCenter::getInstance();
    center->removeObserver(this, kMenuReturnNotify);
    center->removeObserver(this, kShowDailySignNotify);
    center->removeObserver(this, kShowDailyReceiveNotify);
    BackKeyHandlerMgr::getInstance()->unreg(this);
    Scene::onExit();
}

void HallScene::showDailyPanels() {
    DF* df = DF::shared();
    if (!df->showDailyPanels) return;
    // Cleared before the choice below, so one request yields either the gift or the sign-in, and
    // entering the hall again shows neither until the flag is set anew.
    df->showDailyPanels = 0;
    // Guide stages up to and including 5 get the gift; from stage 6 on the sign-in panel is made.
    if (CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwGuideStage <= kHighestBeginnerStage) {
        hallpanels::beginnerGift()->showOn(this);
        return;
    }
    // Made now and shown only when the player can sign in today (the panel says so).
    dailySign_ = UIDaySign::create();
    dailySign_->setOpenedByHall(1);
    // At scale 0 the panel is attached and working but cannot be seen; onShowDailySign brings it
    // to full size.
    dailySign_->setScale(0);
    // The pointer does not own the panel, so it is dropped on closing; a late notification then
    // finds null instead of a removed node.
    dailySign_->setOnClose([this] { dailySign_ = nullptr; });
    addChild(dailySign_, ServicePanel::kZOrder);
    engine::NotificationCenter::getInstance()->postNotification(kShowVipPackageNotify, MTData::create());
}

void HallScene::onShowDailySign(engine::Ref*) {
    if (dailySign_ == nullptr) return;
    // A repeated notification restarts the two-second wait instead of running two sequences side
    // by side.
    dailySign_->stopAllActions();
    dailySign_->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::ScaleTo::create(0, 1.0f)));
}

// ---- The mode buttons ----

void HallScene::startFlyIn() {
    // Counter and timer are both reset, so a fly-in that was cut short begins again with the match
    // button.
    step_ = 0;
    unschedule(kFlyInKey);
    schedule([this](float dt) { flyIn(dt); }, kFlyInInterval, kFlyInKey);
}

// One button per tick: tick 1 sends match to x 290, tick 2 fishing to 640, tick 3 PK to 990. A
// glide lasts as long as the tick interval, so a button sets off about when the one before it
// arrives.
void HallScene::flyIn(float) {
    ++step_;
    const struct {
        int tag;
        float x;
    } moves[] = {{kModeMatch, 290}, {kModeFishing, 640}, {kModePK, 990}};
    if (step_ < 1 || step_ > 3) return;
    const auto& move = moves[step_ - 1];
    engine::Button* b = modeButton(move.tag);
    // Enabled only now, because the buttons wait off-screen disabled and, after hideModeButtons,
    // invisible as well.
    b->setEnabled(true);
    b->setVisible(true);
    b->runAction(engine::Spawn::create(engine::MoveTo::create(kFlyInInterval, {move.x, 360}),
                                       engine::FadeIn::create(kFlyInInterval)));
    if (step_ == 3) {
        step_ = 0;
        unschedule(kFlyInKey);
    }
}

void HallScene::hideModeButtons() {
    for (int tag : {kModeMatch, kModeFishing, kModePK}) {
        engine::Button* b = modeButton(tag);
        // A glide or fade still running would otherwise pull the button back into view after the
        // reset below.
        b->stopAllActions();
        b->setPosition(kOffscreenX, 360);
        b->setOpacity(0);
        b->setEnabled(false);
        b->setVisible(false);
    }
}

void HallScene::onBtnClick(engine::Button* button, engine::TouchEventType) {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    mode_ = button->getTag();
    // The timer must stop before the buttons are hidden. After a click on match at tick 1, ticks 2
    // and 3 would still bring fishing and PK out over the panel.
    unschedule(kFlyInKey);
    hideModeButtons();
    onShowLayer(mode_);
}

void HallScene::onShowLayer(int mode) {
    engine::Node* panel = nullptr;
    switch (mode) {
        case kModeMatch:
            panel = MatchLayer::create();
            panel->setPosition(0, 162);
            kelp::analytics().event("MatchIn");
            break;
        case kModePK:
            panel = PKLayer::create();
            panel->setPosition(0, 162);
            break;
        case kModeFishing:
            panel = FishingLayer::create();
            // The carousel lays its cards out around its own origin, so it sits at the screen's
            // centre, unlike the two lists.
            panel->setPosition(640, 360);
            break;
        // An unknown mode leaves before anything changes, so the open panel and mode_ stay as they
        // were.
        default: return;
    }
    mode_ = mode;
    // The old panel goes first, which keeps a single child under this tag; openPanel finds the
    // panel by it.
    removeChildByTag(kPanelTag);
    addChild(panel, kPanelZ, kPanelTag);
    topLevel_ = false;
}

void HallScene::onFightForYuanbao() {
    removeChildByTag(kPanelTag);
    mode_ = kModeFishing;
    unschedule(kFlyInKey);
    hideModeButtons();
    onShowLayer(kModeFishing);
}

void HallScene::onRoomInfoFished() {
    if (contestPanelPending()) {
        const int mode = GlobelDef::Hall_Into_type == 0 ? kModeMatch : kModePK;
        // Used up before the panel opens, so a later room list takes the refresh path below
        // instead of opening the panel again.
        GlobelDef::Hall_Into_type = -1;
        onShowLayer(mode);
        return;
    }
    // An open carousel shows the fresh list.
    if (auto* carousel = dynamic_cast<FishingLayer*>(openPanel())) carousel->refreshRooms();
}

// ---- Going back ----

bool HallScene::handleBackKey() {
    onReturnClick(nullptr);
    return true;
}

void HallScene::onReturnClick(engine::Ref*) {
    if (topLevel_) {
        KelpDialog* dialog = KelpDialog::create();
        dialog->setText("", StringData::shared()->stringFromKey("back_to_logon"));
        dialog->setCommitBtnWithImg("notice_yes.png", "", "", false);
        dialog->setCancelBtnWithImg("notice_no.png", "", "");
        dialog->setCommitCallback(this, &HallScene::backToLogon);
        dialog->onShow(this);
        return;
    }
    engine::Node* panel = openPanel();
    // The carousel has no way out to animate and is removed at once. The same branch serves a hall
    // with no panel, where the removal finds nothing and the buttons simply return.
    if (mode_ == kModeFishing || panel == nullptr) {
        removeChildByTag(kPanelTag);
        onAnimateEnd();
        return;
    }
    if (auto* list = dynamic_cast<RoomListLayer*>(panel)) {
        // The list slides out, removes itself and then calls onAnimateEnd, so the hall's state
        // must not change yet. Going back again meanwhile is harmless, as leave ignores a second
        // call.
        list->leave(this);
        return;
    }
    removeChildByTag(kPanelTag);
    onAnimateEnd();
}

void HallScene::backToLogon(engine::Ref*) {
    topLevel_ = false;
    engine::NotificationCenter::getInstance()->postNotification(kToLogonNotify);
    kelp::analytics().end();
}

void HallScene::onAnimateEnd() {
    mode_ = kModeNone;
    topLevel_ = true;
    startFlyIn();
}
