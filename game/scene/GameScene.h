// GameScene: the screen of a fishing table. It owns every layer that shows the sea, fish, bullets,
// cannons, players, menus, panels and effects; runs the game controller once per frame and the
// shot repeater; turns touches into aiming, locking, bombing and firing; keeps the message bar;
// empties the table when the application goes to the background and asks for it again on return;
// and shows the bad-network prompt.
#pragma once

#include "engine/scene/Scene.h"
#include "game/protocol/PanelRecords.h"

#include <cstdint>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
class Event;
}

namespace kelp {

class BankruptProtectManager;
class BulletLayer;
class CannonLayerEx;
class FishCoinLayer;
class FishLayer;
class GameEffectLayerEx;
class GamerLayer;
class MatchManager;
class MessageBar;
class PkManager;
class RightMenuLayer;
class SceneManagerEx;
class TaskManagerEx;
class TopLeftMenuLayer;
class TreasureMapManagerEx;

class GameScene : public engine::Scene {
public:
    static constexpr int kBombMarkerTag = 100;
    static constexpr int kWeaponUpgradeTag = 3;
    static constexpr int kBadNetworkZ = 5000;

    // Takes the room's game type from the device profile, and the local chair and scene id from
    // the game controller.
    static GameScene* create();
    bool init() override;
    ~GameScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;

    // ---- Layers ----
    int getGameType() const { return gameType_; }
    FishLayer* getFishLayer() const { return fishLayer_; }
    BulletLayer* getBulletLayer() const { return bulletLayer_; }
    RightMenuLayer* getRightMenu() const { return rightMenu_; }
    GamerLayer* getGamerLayer() const { return gamers_; }
    CannonLayerEx* getCannonLayer() const { return cannons_; }
    TopLeftMenuLayer* getTopLeftMenu() const { return topLeftMenu_; }
    FishCoinLayer* getCoinLayer() const { return coins_; }
    GameEffectLayerEx* getEffectLayer() const { return effects_; }
    SceneManagerEx* getSceneManager() const { return background_; }
    TaskManagerEx* getTaskManager() const { return tasks_; }
    BankruptProtectManager* getReliefPanel() const { return relief_; }
    MatchManager* getMatchManager() const { return match_; }
    PkManager* getPkManager() const { return pk_; }
    TreasureMapManagerEx* getTreasureMap() const { return treasureMap_; }
    MessageBar* getMessageBar() const { return messageBar_; }
    engine::Sprite* getBombMarker() const { return bombMarker_; }

    // ---- Called by the game controller ----
    void onRefreshLeftDiamond();
    void onRefreshItem(int itemId, int count);
    // Screen shake: the fish layer, the bullet layer and the background move to the offset.
    void OnShakePreen(float dx, float dy);
    void onStartMusic(bool newTrack);
    void onStopMusic();
    void onPreBomb();
    void onEndBomb();
    void onSocketTimeOut();
    void onDeleteBreakTip();
    void add_msg(int red, int green, int blue, const std::string& text);
    void onShowTreasureMapCountDown();
    void onShowTreasureResult(int first, int second);
    void onReliefFund(const CMD_S_RELIEF_FUND& record);
    void onReliefFundRet(const CMD_S_RELIEF_FUND_RET& record);
    void onUnlockCannon(const CMD_S_CANNON_UNLOCK& record);

    // ---- Frame and touches ----
    void frameUpdate(float dt);
    // Fires on the shared shot timer while auto fire is on or a finger is held down.
    void delayUpdateTime();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // ---- Flags ----
    bool isFiringHeld() const { return firingHeld_; }
    bool isTouchActive() const { return touchActive_; }
    bool isAutoFire() const { return autoFire_; }
    void setAutoFire(bool on) { autoFire_ = on; }
    bool isLockMode() const { return lockMode_; }
    void setLockMode(bool on) { lockMode_ = on; }
    bool isSpreadFire() const { return spreadFire_; }
    void setSpreadFire(bool on) { spreadFire_ = on; }
    bool isLaserReady() const { return laserReady_; }
    void setLaserReady(bool on) { laserReady_ = on; }
    bool isLaserFiring() const { return laserFiring_; }
    void setLaserFiring(bool on) { laserFiring_ = on; }
    int getBombArmed() const { return bombArmed_; }
    void setBombArmed(int skillId) { bombArmed_ = skillId; }
    const std::string& getMusicName() const { return musicName_; }
    bool isNetworkTipShown() const { return networkTipShown_; }
    engine::Node* getNetworkTip() const { return networkTip_; }

private:
    void observeNotifications();
    void onEnterBackground();
    void onEnterForeground();
    void aimAt(float worldX, float worldY);
    // One volley: the shot itself, and with spread fire the four spread shots.
    void fireVolley(bool pressed);

    int gameType_ = 1;
    FishLayer* fishLayer_ = nullptr;
    BulletLayer* bulletLayer_ = nullptr;
    RightMenuLayer* rightMenu_ = nullptr;
    GamerLayer* gamers_ = nullptr;
    CannonLayerEx* cannons_ = nullptr;
    TopLeftMenuLayer* topLeftMenu_ = nullptr;
    FishCoinLayer* coins_ = nullptr;
    GameEffectLayerEx* effects_ = nullptr;
    SceneManagerEx* background_ = nullptr;
    TaskManagerEx* tasks_ = nullptr;
    BankruptProtectManager* relief_ = nullptr;
    MatchManager* match_ = nullptr;
    PkManager* pk_ = nullptr;
    TreasureMapManagerEx* treasureMap_ = nullptr;
    MessageBar* messageBar_ = nullptr;
    engine::Sprite* bombMarker_ = nullptr;
    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;

    bool firingHeld_ = false;
    bool touchActive_ = false;
    bool autoFire_ = false;
    std::string musicName_;
    bool networkTipShown_ = false;
    engine::Node* networkTip_ = nullptr;
    bool lockMode_ = false;
    bool spreadFire_ = false;
    bool laserReady_ = false;
    bool laserFiring_ = false;
    int bombArmed_ = 0;
};

}  // namespace kelp
