// ClientKernelSink: the fishing game's controller, and the game frame's sink (IClientKernelSink)
// that the client kernel calls for every game record and for the game's life. It owns the
// registries of live fish and bullets, turns the server's records into fish, shots, catches and
// screen updates, runs the per-frame sweep and collision pass, shakes the screen, and sends the
// player's requests. One static object per process (GetInstance()); Release() does nothing.
#pragma once

#include "engine/base/Ref.h"
#include "game/protocol/GameRecords.h"
#include "game/scene/EntityManager.h"
#include "game/scene/IGameController.h"
#include "game/world/CollisionGrid.h"
#include "game/world/FishRegistry.h"
#include "room/IClientKernel.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace kelp {

class BulletLayer;
class CBulletNode;
class CFishNode;
class CannonLayerEx;
class FishCoinLayer;
class FishLayer;
class GameEffectLayerEx;
class GameScene;
class GamerLayer;
class MatchManager;
class PkManager;
class RightMenuLayer;
class SceneManagerEx;
class TaskManagerEx;

// The members of a group announced by a fish of kind 27, 28 or 36: the announcing fish's id leads
// them, and `count` of them have been tagged so far.
struct GroupFirstIdSet {
    int32_t firstFishId = 0;
    int32_t count = 0;
};

class ClientKernelSink : public engine::Ref,
                         public IClientKernelSink,
                         public IGameController,
                         public IFishRegistry {
public:
    static ClientKernelSink* GetInstance();
    void Release() {}

    // ---- IClientKernelSink ----
    bool SetupGameClient() override;
    void ResetGameClient() override {}
    void CloseGameClient() override;
    void setSceneId(int sceneId) override { sceneId_ = sceneId; }
    int getSceneId() override { return sceneId_; }
    void onSocketTimeOut() override;
    void OnGFGlobalMessage(int a, int b, int c, const char* text) override;
    bool OnEventSceneMessage(uint8_t gameStatus, bool lookon, void* data, int size) override;
    bool OnEventGameMessage(int sub, void* data, int size) override;
    void OnEventUserEnter(IClientUserItem* user, bool lookon) override;
    void OnEventUserLeave(IClientUserItem* user, bool lookon) override;
    void OnEventUserScore(IClientUserItem* user, bool lookon) override;
    void OnEventUserStatus(IClientUserItem*, bool) override {}
    void OnEventUserAttrib(IClientUserItem*, bool) override {}
    void OnEventCustomFace(IClientUserItem*, bool) override {}

    // ---- IFishRegistry: what homing bullets and shells look their targets up in ----
    const CFish* FindFish(uint32_t id) const override;

    // ---- Registries and fish ----
    Entity_Manager<CFishNode>& GetFishManagerMap() override { return fish_; }
    Entity_Manager<CBulletNode>& GetBulletManagerMap() override { return bullets_; }
    std::vector<uint32_t>& GetClearFishList() { return clearList_; }
    CFishNode* GetFish(uint32_t id) override { return fish_.GetEntity(id); }
    void PauseFish(bool paused);
    void onClearFish() override;
    void onClearFishByGroup(int group) override;
    void onClearFishCaughtWith(uint32_t screenClearFishId) override;
    void onSetGroupFishVisible(int group, bool visible) override;
    void onClearBullet();
    const std::map<int32_t, GroupFirstIdSet>& groupMap(uint32_t announcingKind) const;

    // ---- Shots, cannons and locks ----
    bool CanFire() override;
    int64_t Fire(bool allowed, int spread, int skillId = 0, int skillParam = 0) override;
    // The local shot's own bullet (or shell, or laser), paid from the seat's coins; the coins left,
    // or the score when it is below one (nothing is drawn then). Fire returns it.
    int64_t OnCreateBullet(float angle, uint32_t bulletId, bool main, int skillId, int skillParam);
    void ChanageCannon(bool up) override;
    void ChangeCannonMin();
    void setLockFish(CFishNode* fish) override;
    void clearLockFishByChairID(int chair) override;
    void OnRelieveLockFish(uint32_t fishId, int chair, CFishNode* fish);
    void onStartAutoFire() override;
    void onStopAutoFire() override;
    SPoint getPos(int chair, bool muzzle);
    // The fish each chair has locked (0 for none), chairs 0 to 3.
    uint32_t lockedFishOf(int chair) const;
    bool isCanFire() const { return canFire_; }
    int bulletCounter() const { return bulletCounter_; }
    void setBulletCounter(int counter) { bulletCounter_ = counter; }
    // A bullet's id: the chair's million (chairs 0 … 3; 0 for any other chair) plus the counter,
    // which goes 1, 2, … and after 500 000 starts again at 0.
    static uint32_t MakeBulletId(int chair, int counter);
    static int NextBulletCounter(int counter);

    // ---- Catching and rewards ----
    void CheckCasting();
    // The catches of the local chair the server has told of, over the process's tables.
    int localCatches() const { return localCatches_; }
    void OnGetGroupFish(uint32_t leaderId, int chair, CFishNode* member);
    void onShowReward(int chair, SPoint from, int64_t coins, int type, float factor) override;
    void onShowDiamondReward(int chair, SPoint from, int64_t diamonds, int type) override;
    void onShowItem(const CMD_S_DROP_ITEM& record);
    void onShowLevelUp(const CMD_S_USER_LEVEL_UP& record);
    // The collision pass tries every fish for every bullet instead of asking the grid (results
    // are the same; for comparisons).
    void SetReferenceCollision(bool reference) { referenceCollision_ = reference; }

    // ---- Skills ----
    void onPurchaseSkill(int skillId) override;
    void onStartSkill(int skillId) override;
    void onBombFire(uint16_t chair, int skillId, uint32_t fishId) override;
    bool onPreBomb(int skillId) override;
    void onEndBombState(int chair) override;
    void onLaserFire() override;

    // ---- The frame, the screen and requests ----
    void OnUpdate(float dt) override;
    void ShakeScreen() override;
    void UpdateShakeScreen(float dt);
    bool isShaking() const { return shake_.running; }
    float shakeX() const { return shake_.x; }
    float shakeY() const { return shake_.y; }
    int shakeStep() const { return shake_.step; }
    uint16_t GetViewChairid(uint16_t chair) const { return mirror_ ? chair : static_cast<uint16_t>((chair + 3) % 4); }
    bool isMirror() const { return mirror_; }
    void renewSceneReq() override;
    void getReliefFundReq();
    void unlockCannonReq() override;
    void weaponInfoReq() override;
    void onBuyWeapon(int weaponId) override;
    void onStartMusic(bool newTrack) override;
    void onStopMusic();
    std::string GetGlobalMessage() const { return globalMessage_; }
    bool isSceneReady() const { return sceneReady_; }

    // ---- IGameController ----
    GameScene* GetGameScene() override { return scene_; }
    CannonLayerEx* GetCannonExManager() override { return cannons_; }
    uint16_t GetMeChairID() override;
    int FishMultiple(int kind) override;
    int FireIntervalMs() override;
    int TreasureMapSeconds() override;
    bool SendGameRecord(uint16_t sub, const void* data, int size) override;

private:
    ClientKernelSink();
    ~ClientKernelSink() override;

    void takeLayers(GameScene* scene);
    void forgetLayers();
    bool isLocal(int chair);
    // Ends a contest: no more shots, no fish, no bullets, no coin stacks.
    void clearTheTable();

    // ---- Records from the server (each checks the size first) ----
    bool OnGameConfig(const void* data, int size);
    bool OnCreateFish(const void* data, int size);
    bool OnCreateBullet(const void* data, int size);
    bool OnPlayerInfo(const void* data, int size);
    bool OnCatchFish(const void* data, int size);
    bool OnCannonSet(const void* data, int size);
    bool OnBOSSAddMul(const void* data, int size);
    bool OnSwitchScene(const void* data, int size);
    bool onLockFish(const void* data, int size);
    bool OnGameStorage(const void* data, int size);
    bool OnGameSetting(const void* data, int size);
    bool onMessageById(const void* data, int size);
    bool onMessageByMe(const void* data, int size);
    bool onChangeCannonType(const void* data, int size);
    bool onPowerStart(const void* data, int size);
    bool onPowerEnd(const void* data, int size);
    bool onPauseFish(const void* data, int size);
    bool onReadySwitchScenes(const void* data, int size);
    bool onUpdateUserScore(const void* data, int size);
    bool OnDropItem(const void* data, int size);
    bool onMatchEnd(const void* data, int size);
    bool onRetryMatch(uint16_t sub, const void* data, int size);
    bool onMatchBegin(const void* data, int size);
    bool onPkBegin(const void* data, int size);
    bool onPkEnd(const void* data, int size);
    bool onPkReqResult(const void* data, int size);
    bool onPkReq(const void* data, int size);
    bool onCannonState(const void* data, int size);
    bool onTreasureMapComplete(const void* data, int size);
    bool onNotifyReliefFund(const void* data, int size);
    bool onReliefFundRet(const void* data, int size);
    bool onUpdateUserDiamond(const void* data, int size);
    bool OnCannonUnLock(const void* data, int size);
    bool OnLevelUp(const void* data, int size);
    bool onSkillFail(const void* data, int size);
    bool onSkillStart(const void* data, int size);
    bool onSkillEnd(const void* data, int size);
    bool onUpdateExp(const void* data, int size);
    bool onUpdateSkillNum(const void* data, int size);
    bool onRefreshTask(const void* data, int size);
    bool onGainTaskAward(const void* data, int size);
    bool onGetNextGuideId(const void* data, int size);
    bool onGetWeaponInfo(const void* data, int size);
    bool onBuyWeaponInfo(const void* data, int size);

    void OnCatchFish(const CMD_S_CATCH_FISH& record);
    void killListed(const CMD_S_CATCH_FISH& record);
    CFishNode* caughtFish(uint32_t fishId);
    void rememberScreenClear(const CFishNode& clearing);
    void collectNetCandidates(float px, float py, float radius);

    // ---- Making shots ----
    int64_t shotScore(uint16_t chair) const;
    void setShotScore(uint16_t chair, int64_t score);
    CBulletNode* makeBullet(uint16_t chair, uint32_t bulletId, float angle, int32_t multiple, float speed);
    void lockOnChairTarget(CBulletNode* bullet, uint16_t chair);
    void launchShell(uint16_t chair, uint32_t bulletId, float angle, int skillId, int skillParam);
    bool fireLaser(uint16_t chair, uint32_t bulletId, float angle, bool report);
    void unlockBulletsOn(uint32_t fishId);
    // Whether the local cannon may fire: not during a tide, not while the server holds the
    // cannon (155) and not between contests.
    void updateCanFire();

    struct Shake {
        bool running = false;
        int step = 0;
        float time = -1.0f;
        float x = 0.0f;
        float y = 0.0f;
    };

    GameScene* scene_ = nullptr;  // retained while set
    FishLayer* fishLayer_ = nullptr;
    BulletLayer* bulletLayer_ = nullptr;
    CannonLayerEx* cannons_ = nullptr;
    GamerLayer* gamers_ = nullptr;
    FishCoinLayer* coins_ = nullptr;
    GameEffectLayerEx* effects_ = nullptr;
    SceneManagerEx* sceneManager_ = nullptr;
    TaskManagerEx* tasks_ = nullptr;
    MatchManager* match_ = nullptr;
    PkManager* pk_ = nullptr;
    RightMenuLayer* skillMenu_ = nullptr;

    bool sceneReady_ = false;
    bool canFire_ = true;
    bool tideRunning_ = false;
    bool cannonAllowed_ = true;
    bool contestOpen_ = true;
    bool mirror_ = true;
    Shake shake_;
    Entity_Manager<CFishNode> fish_;
    Entity_Manager<CBulletNode> bullets_;
    std::vector<uint32_t> removedBullets_;
    std::vector<uint32_t> clearList_;
    std::string globalMessage_;
    int bulletCounter_ = 0;
    int localCatches_ = 0;
    std::map<int, uint32_t> lockTable_;
    std::map<int32_t, GroupFirstIdSet> groups27_, groups28_, groups36_;
    // A caught screen-clearing fish's id → the fish that were on the table when it was caught.
    std::map<uint32_t, std::vector<uint32_t>> screenClears_;
    int sceneId_ = 0;

    // The collision pass's scratch, kept between frames so that a frame allocates nothing.
    std::vector<const CFish*> passFish_;
    std::vector<CFishNode*> passNodes_;
    FishCollisionGrid grid_;
    std::vector<int> netCandidates_;
    std::vector<CFishNode*> rayFish_;
    std::vector<uint32_t> netStamps_;
    uint32_t netStamp_ = 0;
    bool referenceCollision_ = false;
};

}  // namespace kelp
