/*
 * Builds the table screen and joins the player's touches, the frame clock and the game controller.
 * init makes the layers that the game type needs, and the update and the touch listener start only
 * when the entering transition is over. Touches turn the cannon and set the firing state; on each
 * frame the controller is advanced first, and then the shot timer decides whether that state
 * becomes a volley. The later methods pass the controller's events on to the layers. Several
 * layers exist only for some game types, so their pointers are checked before use.
 */
#include "game/scene/GameScene.h"

#include "app/Analytics.h"
#include "app/AppDelegate.h"
#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/GameData.h"
#include "app/GlobalState.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/effects/GoldFallen.h"
#include "game/panels/BankruptProtectManager.h"
#include "game/panels/ContestPanels.h"
#include "game/panels/TaskManagerEx.h"
#include "game/panels/TreasureMapManagerEx.h"
#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameDialogs.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/IGameController.h"
#include "game/scene/MenuLayers.h"
#include "game/scene/MessageBar.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/SceneManagerEx.h"
#include "game/scene/SeaLayers.h"
#include "game/scene/TableText.h"
#include "game/scene/WeaponPanels.h"
#include "game/world/MathAide.h"
#include "net/CoTimer.h"
#include "room/IClientKernel.h"
#include "room/IServerItem.h"

#include <cstdlib>
#include <ctime>

namespace kelp {

namespace {

constexpr float kPi = 3.14159265358979f;
// Angle steps of the extra shots: with the middle shot, step 0, a spread volley calls Fire five
// times.
constexpr int kSpreadSteps[] = {1, -1, 2, -2};
constexpr int kTypeMatch = 0, kTypeFishing = 1, kTypePk = 2;

// The shot repeater's timer, shared by every game scene of the process.
CoTimer& shotTimer() {
    // Being static, the timer outlives a scene, so a new scene waits out whatever is left of the
    // last interval.
    static CoTimer timer(0);
    return timer;
}

// Places the relief panel by chair, at 0 or 46% of the 1280 width (588.8) and 0 or 58% of the 720
// height (417.6). A chair above 3 gets the place of chair 0.
engine::Vec2 reliefPlaceOf(uint16_t chair) {
    switch (chair) {
        case 1: return {588.8f, 0.0f};
        case 2: return {0.0f, 417.6f};
        case 3: return {588.8f, 417.6f};
        default: return {0.0f, 0.0f};
    }
}

}  // namespace

GameScene* GameScene::create() { return engine::createAutoreleased<GameScene>(); }

bool GameScene::init() {
    if (!Scene::init()) return false;
    gameType_ = static_cast<int>(DF::shared()->gameType);
    IGameController* game = GameController();
    const uint16_t me = game ? game->GetMeChairID() : 0;
    firingHeld_ = false;

    bombMarker_ = engine::Sprite::createWithSpriteFrameName("se_net.png");
    bombMarker_->setPosition(640, 360);
    bombMarker_->setVisible(false);
    addChild(bombMarker_, 500, kBombMarkerTag);
    // Children with equal z are drawn in the order they were added, so the water must come before
    // the fish layer. The message bar, added last at 0, lies over the fish but under the bullets
    // at 20.
    addChild(CWater::create(), 0);
    fishLayer_ = FishLayer::create();
    addChild(fishLayer_, 0);
    bulletLayer_ = BulletLayer::create();
    addChild(bulletLayer_, 20);
    // The PK table has no right menu, so rightMenu_ stays null there and its users test it.
    if (gameType_ != kTypePk) {
        rightMenu_ = RightMenuLayer::create();
        rightMenu_->setPosition(640, 360);
        addChild(rightMenu_, 4);
    }
    gamers_ = GamerLayer::create(gameType_);
    gamers_->setPosition(640, 360);
    addChild(gamers_, 4);
    cannons_ = CannonLayerEx::create(gameType_);
    cannons_->setPosition(640, 360);
    addChild(cannons_, 4);
    topLeftMenu_ = TopLeftMenuLayer::create(gameType_);
    topLeftMenu_->setPosition(640, 360);
    addChild(topLeftMenu_, 3);
    coins_ = FishCoinLayer::create();
    addChild(coins_, 110);
    effects_ = GameEffectLayerEx::create();
    addChild(effects_, 2);
    background_ = SceneManagerEx::create();
    addChild(background_, -20);
    background_->onShowScene(game ? game->getSceneId() : 0);
    if (gameType_ == kTypeFishing) {
        tasks_ = TaskManagerEx::create();
        addChild(tasks_, 3);
        analytics().event("FishingIn");
        relief_ = BankruptProtectManager::create();
        relief_->setPosition(reliefPlaceOf(me));
        addChild(relief_, 3);
    }
    if (gameType_ == kTypeMatch) {
        match_ = MatchManager::create();
        match_->setPosition(640, 360);
        addChild(match_, 3);
        analytics().event("MatchIn");
    }
    if (gameType_ == kTypePk) {
        pk_ = PkManager::create();
        pk_->setPosition(640, 360);
        addChild(pk_, 100);
        analytics().event("PkIn");
    }
    messageBar_ = MessageBar::create();
    messageBar_->setPosition(640, 460);
    addChild(messageBar_, 0);

    onStartMusic(true);
    observeNotifications();
    return true;
}

GameScene::~GameScene() {
    // The observers hold this scene's pointer, so they must go before the scene does; a later
    // notification would otherwise call into a destroyed object.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    GlobalState::getInstance()->inBackground = 0;
    GameData::destroyInstance();
    if (networkTip_) networkTip_->release();
}

void GameScene::observeNotifications() {
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, kAppDidEnterBackground, [this](engine::Ref*) { onEnterBackground(); });
    centre->addObserver(this, kAppDidEnterForeground, [this](engine::Ref*) { onEnterForeground(); });
    centre->addObserver(this, "ON_SHOW_WEAPON_NODE", [this](engine::Ref*) {
        // The tag check keeps a repeated notification from stacking a second panel over the first.
        if (getChildByTag(kWeaponUpgradeTag) == nullptr) addChild(WeaponUpgradeNode::create(), 10000, kWeaponUpgradeTag);
    });
    centre->addObserver(this, "ON_HIDE_WEAPON_NODE", [this](engine::Ref*) { removeChildByTag(kWeaponUpgradeTag); });
    centre->addObserver(this, "ON_SHOW_PURCHASE_WEAPON", [](engine::Ref*) {});
}

// The table is emptied while the application is away; the server sends it again on return.
void GameScene::onEnterBackground() {
    GlobalState::getInstance()->inBackground = 1;
    if (fishLayer_ == nullptr) return;
    if (IGameController* game = GameController()) {
        // The managers are emptied before the nodes are removed, so that they keep no entries for
        // fish and bullets whose nodes have gone.
        game->GetFishManagerMap().Clear();
        game->GetBulletManagerMap().Clear();
    }
    fishLayer_->removeAllChildren();
    bulletLayer_->removeAllChildren();
}

void GameScene::onEnterForeground() {
    GlobalState::getInstance()->inBackground = 0;
    if (IGameController* game = GameController()) game->renewSceneReq();
}

// ---- Entering and leaving the screen ----

void GameScene::onEnter() {
    Scene::onEnter();
    // Made anew on each entry and removed by name in onExit, so entering again does not leave two
    // of them.
    auto* broadcast = BroadcastLayer::create();
    broadcast->setPosition(640, 568);
    addChild(broadcast, 1000, BroadcastLayer::kName);
}

void GameScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    // The game scene starts the game: the server answers the option with the scene.
    if (IClientKernel* kernel = IClientKernel::get()) kernel->SendGameOption();
    scheduleUpdate();
    // The transition can finish more than once in a scene's life, when another scene is pushed
    // over it and popped. The listener is made only the first time, or one touch would be handled
    // twice.
    if (touchListener_ == nullptr) {
        touchListener_ = engine::EventListenerTouchOneByOne::create();
        touchListener_->setSwallowTouches(true);
        touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
        touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
        // A cancelled touch takes the same path as a lifted one; otherwise the held fire and the
        // active flag would stay set after the system takes the touch away.
        touchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
    }
}

void GameScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    Scene::onExitTransitionDidStart();
}

void GameScene::onExit() {
    removeChildByName(BroadcastLayer::kName);
    Scene::onExit();
}

void GameScene::update(float dt) { frameUpdate(dt); }

// ---- The frame ----

void GameScene::frameUpdate(float dt) {
    if (IGameController* game = GameController()) game->OnUpdate(dt);
    delayUpdateTime();
}

void GameScene::fireVolley(bool pressed) {
    IGameController* game = GameController();
    if (game == nullptr) return;
    // The middle shot goes first, and the release state is passed on as well: pressed false
    // reaches Fire through the same calls.
    game->Fire(pressed, 0);
    if (!spreadFire_) return;
    for (int step : kSpreadSteps) game->Fire(pressed, step);
}

void GameScene::delayUpdateTime() {
    IClientKernel* kernel = IClientKernel::get();
    // Without a seated user nothing is fired, and the timer is not started again, so the first
    // frame with a user can shoot once the old interval is up.
    if (kernel == nullptr || kernel->GetMeUserItem() == nullptr) return;
    CoTimer& timer = shotTimer();
    if (!timer.isTimeUp()) return;
    IGameController* game = GameController();
    // Starts the next interval before the cannon is tested, so a disabled cannon is asked again
    // once per interval and not on each frame. The interval is read anew each time, so a changed
    // rate counts from the next volley; 300 ms is used when there is no controller.
    timer.init(game ? game->FireIntervalMs() : 300);
    // The held finger and auto fire shoot only while the cannon may (it is off without the coins).
    if (cannons_ && game && !cannons_->isEnable(game->GetMeChairID())) return;
    // Auto fire counts as a finger held down. Without it the real state is sent, so after a lift
    // the controller gets calls with false.
    fireVolley(autoFire_ ? true : firingHeld_);
}

// ---- Touches ----

void GameScene::aimAt(float worldX, float worldY) {
    IGameController* game = GameController();
    if (game == nullptr || cannons_ == nullptr) return;
    const uint16_t me = game->GetMeChairID();
    const SPoint pivot = cannons_->getCannonPos(me, false);
    // The angle runs between the point and the cannon's pivot and comes in degrees, while onRotate
    // is given radians: 90 becomes about 1.571.
    const float degrees = CMathAide::CalcAngleEx(worldX, worldY, pivot.x, pivot.y);
    cannons_->onRotate(me, degrees * kPi / 180.0f, false);
}

bool GameScene::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // A second finger is taken and does nothing; lifting it ends the first one's held fire.
    if (touchActive_) return true;
    touchActive_ = true;
    // A refused touch brings no moved or ended event, so the active flag must be cleared here.
    // Left set, it would make each later touch count as a second finger.
    auto refuse = [this] {
        touchActive_ = false;
        return false;
    };
    IGameController* game = GameController();
    if (IClientKernel::get() == nullptr || game == nullptr || cannons_ == nullptr || laserFiring_) return refuse();
    // View coordinates have y running down, as the fish positions do, so the point can be tested
    // against fish without turning it over.
    const engine::Vec2 view = touch->getLocationInView();
    const SPoint p{view.x, view.y};
    const uint16_t me = game->GetMeChairID();

    if (lockMode_) {
        // The loop does not stop at the first hit: where fish overlap, setLockFish is called for
        // each one under the finger, in map order. A hit also turns auto fire on, so the shots
        // then come from the timer and not from this touch.
        for (auto& [id, fish] : game->GetFishManagerMap()) {
            if (!fish->PosHitTest(p)) continue;
            game->setLockFish(fish);
            autoFire_ = true;
        }
    }
    cannons_->onHideFuncBtn(me);
    aimAt(p.x, p.y);
    // An armed bomb goes to the first touched fish with a multiple of 50 or more; one of 49 is
    // passed over. That touch fires no shot. If no fish fits, the touch goes on as an ordinary
    // one.
    if (bombArmed_ != 0) {
        for (auto& [id, fish] : game->GetFishManagerMap()) {
            if (fish->GetMultiple() <= 49 || !fish->PosHitTest(p)) continue;
            game->onBombFire(me, bombArmed_, id);
            return true;
        }
    }
    // Tested after locking, aiming and the bomb, so those three work even when the cannon may not
    // shoot.
    if (!cannons_->isEnable(me)) {
        cannons_->addChargeTipUI();
        return refuse();
    }
    // The touch is kept although nothing is fired, so that dragging still turns the cannon under
    // auto fire.
    if (autoFire_) return true;
    if (laserReady_) {
        // The laser is a single shot: refusing the touch afterwards means that no held fire
        // follows from it.
        game->onLaserFire();
        return refuse();
    }
    firingHeld_ = true;
    // The first volley leaves at once, without asking the shot timer or starting it; the following
    // ones come from delayUpdateTime while the finger stays down.
    fireVolley(true);
    return true;
}

void GameScene::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (laserFiring_) return;
    const engine::Vec2 view = touch->getLocationInView();
    aimAt(view.x, view.y);
}

void GameScene::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    // Only the held fire ends here. Auto fire, once turned on by a lock, goes on after the finger
    // is lifted.
    firingHeld_ = false;
    touchActive_ = false;
}

// ---- Called by the game controller ----

void GameScene::onRefreshLeftDiamond() {
    if (topLeftMenu_) topLeftMenu_->onRefreshDiamond();
}

void GameScene::onRefreshItem(int itemId, int count) {
    if (rightMenu_) rightMenu_->onRefreshItem(itemId, count);
}

void GameScene::OnShakePreen(float dx, float dy) {
    // The offsets replace the positions and are not added to them, so a call with 0, 0 ends the
    // shake exactly at rest. Cannons and menus stay still.
    fishLayer_->setPosition(dx, dy);
    bulletLayer_->setPosition(dx, dy);
    background_->setPosition(dx, dy);
}

void GameScene::onStartMusic(bool newTrack) {
    SoundManager* sound = SoundManager::shared();
    if (gameType_ != kTypeFishing) {
        musicName_ = "pk";
        sound->play(musicName_, AUDIO_MUSIC);
        return;
    }
    // Fishing tables pick one of "bg1" to "bg3": a remainder of 0 to 2 plus 1. With newTrack false
    // the track chosen earlier is played again, unless none has been chosen yet.
    if (newTrack || musicName_.empty()) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        musicName_ = "bg" + std::to_string(std::rand() % 3 + 1);
    }
    sound->play(musicName_, AUDIO_MUSIC);
}

void GameScene::onStopMusic() { SoundManager::shared()->stopMusic(); }

void GameScene::onPreBomb() {
    // Drops a countdown still running, so its closing callback cannot end the new bomb state
    // early.
    bombMarker_->stopAllActions();
    bombMarker_->setVisible(true);
    // Twelve blinks in six seconds, two a second, are the time the player has to use the bomb. The
    // controller is looked up when the time is over, not held from the start, since it may be gone
    // by then.
    bombMarker_->runAction(engine::Sequence::create(engine::Blink::create(6.0f, 12), engine::Hide::create(),
                                                    engine::CallFunc::create([] {
                                                        if (IGameController* game = GameController())
                                                            game->onEndBombState(game->GetMeChairID());
                                                    })));
}

void GameScene::onEndBomb() {
    // Stopping the sequence also drops its callback, so onEndBombState is not called a second time
    // by the countdown.
    bombMarker_->stopAllActions();
    bombMarker_->setVisible(false);
}

void GameScene::onSocketTimeOut() {
    // One notice at a time: further timeouts are ignored until onDeleteBreakTip clears the flag,
    // even if the player has already closed the dialog.
    if (networkTipShown_) return;
    networkTipShown_ = true;
    GameDialogSpec spec;
    spec.text = TableText("bad_network_notice");
    spec.confirm = [] {
        if (IClientKernel* kernel = IClientKernel::get()) kernel->Intermit(2);
    };
    networkTip_ = makeGameDialog(spec);
    // The dialog may take itself off the scene when its button is pressed. This reference keeps
    // networkTip_ valid until onDeleteBreakTip or the destructor releases it.
    networkTip_->retain();
    networkTip_->setPosition(0, 0);
    addChild(networkTip_, kBadNetworkZ);
}

void GameScene::onDeleteBreakTip() {
    networkTipShown_ = false;
    if (networkTip_) {
        networkTip_->removeFromParent();
        networkTip_->release();
        networkTip_ = nullptr;
    }
    // The heartbeat is started again even when no notice was up.
    if (IServerItem* session = IServerItem::get()) session->OnStartHeartbeat();
}

void GameScene::add_msg(int red, int green, int blue, const std::string& text) {
    messageBar_->add_msg(red, green, blue, text);
}

void GameScene::onShowTreasureMapCountDown() {
    // A countdown that already exists is kept, so a repeated call does not set its seconds back.
    if (treasureMap_) return;
    IGameController* game = GameController();
    treasureMap_ = TreasureMapManagerEx::create(game ? game->TreasureMapSeconds() : 0);
    addChild(treasureMap_, 99);
}

void GameScene::onShowTreasureResult(int first, int second) {
    if (treasureMap_ == nullptr) return;
    // Auto fire is stopped only where there is a right menu, which leaves out the PK table. A
    // result without a countdown has already returned above.
    if (rightMenu_)
        if (IGameController* game = GameController()) game->onStopAutoFire();
    treasureMap_->showTreasureResult(first, second);
}

void GameScene::onReliefFund(const CMD_S_RELIEF_FUND& record) {
    // The relief panel is made only on fishing tables; elsewhere the record is ignored. Result 0
    // opens the offer with its seconds and amount, -1 and -2 show their refusals, and other values
    // change nothing.
    if (relief_ == nullptr) return;
    switch (record.nResult) {
        case 0: relief_->show(BankruptProtectManager::kOffer, record.nSeconds, record.nAmount); break;
        case -1: relief_->show(BankruptProtectManager::kOfferRefused1, 0, 0); break;
        case -2: relief_->show(BankruptProtectManager::kOfferRefused2, 0, 0); break;
        default: break;
    }
}

void GameScene::onReliefFundRet(const CMD_S_RELIEF_FUND_RET& record) {
    if (relief_ == nullptr) return;
    switch (record.nResult) {
        case 0: relief_->show(BankruptProtectManager::kPaid, 0, 0); break;
        case -1: relief_->show(BankruptProtectManager::kPayRefused1, 0, 0); break;
        case -2: relief_->show(BankruptProtectManager::kPayRefused2, 0, 0); break;
        default: break;
    }
}

void GameScene::onUnlockCannon(const CMD_S_CANNON_UNLOCK& record) {
    auto* centre = engine::NotificationCenter::getInstance();
    // Result 2 opens the weapon panel by a notification that comes back to this scene's own
    // observer, so other code can open it in the same way.
    switch (record.nResult) {
        case 1: showToast(TableText("weapon_unlock_error")); break;
        case 2: centre->postNotification("ON_SHOW_WEAPON_NODE"); break;
        case 0: {
            showToast(TableText("weapon_unlock_content", {record.nMultiple, record.nGold}));
            tagGlobalUserData* user = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
            // The record carries the new diamond balance, not the change, so it overwrites the
            // stored one; a record handled twice would leave the same balance.
            user->lUserDiamond = record.nDiamond;
            user->dwMaxCannonMultiple = static_cast<uint32_t>(record.nMultiple);
            centre->postNotification("ON_HIDE_WEAPON_NODE");
            if (IGameController* game = GameController()) cannons_->onCannonLockState(game->GetMeChairID(), true);
            GoldFallen::StartPlay();
            break;
        }
        default: break;
    }
}

}  // namespace kelp
