// What the game scene, its layers and its nodes ask of the game controller (ClientKernelSink,
// which registers itself): the registries of live fish and bullets, the table's state, and the
// controller's operations a fish, a shell or a touch sets off. The scene never reaches the
// controller otherwise, so the scene is built and tested without it.
#pragma once

#include "game/protocol/RecordSize.h"
#include "game/scene/EntityManager.h"
#include "game/world/MovePath.h"

#include <cstdint>

namespace kelp {

class CBulletNode;
class CFishNode;
class CannonLayerEx;
class GameScene;

class IGameController {
public:
    virtual ~IGameController() = default;

    // ---- Registries ----
    virtual Entity_Manager<CFishNode>& GetFishManagerMap() = 0;
    virtual Entity_Manager<CBulletNode>& GetBulletManagerMap() = 0;
    virtual CFishNode* GetFish(uint32_t id) = 0;

    // ---- The table ----
    virtual GameScene* GetGameScene() = 0;
    virtual CannonLayerEx* GetCannonExManager() = 0;
    // The local chair, 0xFFFF without a kernel or a local user.
    virtual uint16_t GetMeChairID() = 0;
    virtual int getSceneId() = 0;
    // From the table's configuration: the multiple of a fish kind (0 for a kind outside the table),
    // the auto-fire interval and the treasure-map length.
    virtual int FishMultiple(int kind) = 0;
    virtual int FireIntervalMs() = 0;
    virtual int TreasureMapSeconds() = 0;

    // ---- The frame ----
    virtual void OnUpdate(float dt) = 0;
    virtual void ShakeScreen() = 0;

    // ---- Fish ----
    virtual void onClearFish() = 0;
    virtual void onClearFishByGroup(int group) = 0;
    virtual void onSetGroupFishVisible(int group, bool visible) = 0;
    virtual void clearLockFishByChairID(int chair) = 0;
    // A screen-clearing fish has finished dying: the fish that were on the table when it was
    // caught go (not those that came since).
    virtual void onClearFishCaughtWith(uint32_t screenClearFishId) = 0;
    virtual void onShowReward(int chair, SPoint from, int64_t coins, int type, float factor) = 0;
    virtual void onShowDiamondReward(int chair, SPoint from, int64_t diamonds, int type) = 0;

    // ---- Shots and skills ----
    virtual bool CanFire() = 0;
    // A shot of the local cannon (spread step, skill id, skill parameter); see the controller.
    virtual int64_t Fire(bool allowed, int spread, int skillId = 0, int skillParam = 0) = 0;
    virtual void setLockFish(CFishNode* fish) = 0;
    virtual void onStartAutoFire() = 0;
    virtual void onStopAutoFire() = 0;
    virtual void onBombFire(uint16_t chair, int skillId, uint32_t fishId) = 0;
    virtual void onLaserFire() = 0;
    virtual void onEndBombState(int chair) = 0;
    // The cannon's buttons: the next or previous multiple, the unlock request, the weapon list;
    // and the weapon shop's purchase (or use) of a weapon.
    virtual void ChanageCannon(bool up) = 0;
    virtual void unlockCannonReq() = 0;
    virtual void weaponInfoReq() = 0;
    virtual void onBuyWeapon(int weaponId) = 0;

    // ---- Requests and music ----
    virtual void renewSceneReq() = 0;
    virtual void onStartMusic(bool newTrack) = 0;
    // A game record (main 200) to the server; false when there is no kernel or it was not sent.
    virtual bool SendGameRecord(uint16_t sub, const void* data, int size) = 0;

    // ---- The skill panels ----
    // Arms a bomb of the local player: false when no fish on screen is worth one.
    virtual bool onPreBomb(int skillId) = 0;
    // Buys one use of a skill for diamonds.
    virtual void onPurchaseSkill(int skillId) = 0;
    // Uses a skill of the skill menu: with one owned, or with more diamonds than its price.
    virtual void onStartSkill(int skillId) = 0;

    template <typename Record>
    bool Send(const Record& record) {
        const auto bytes = WriteRecord(record);
        return SendGameRecord(Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
    }
};

// The registered controller, or null.
IGameController* GameController();
void SetGameController(IGameController* controller);

}  // namespace kelp
