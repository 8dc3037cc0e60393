// Shots, cannons, locks, skills and the reward displays of the controller. The shot itself and
// the catch verdict are checked and accepted here; drawing them is left to the cannons and the
// catch display that build on these operations.
#include "game/logic/ClientKernelSink.h"

#include "app/CGlobalUserInfo.h"
#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "game/logic/GameConfig.h"
#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/MenuLayers.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/TableText.h"

namespace kelp {

namespace {

constexpr int kChairs = 4;
const SPoint kDropFallback{537.0f, 370.0f};

bool isBomb(int skillId) { return skillId >= kSkillBombSmall && skillId <= kSkillBombLarge; }

// Diamonds a skill costs when none is owned.
int priceOf(int skillId) {
    switch (skillId) {
        case kSkillLock: return 2;
        case kSkillFreeze: return 2;
        case kSkillLaser: return 10;
        case kSkillLamp: return 10;
        case kSkillFrenzy: return 3;
        default: return 0;
    }
}

}  // namespace

// ---- Shots ----

bool ClientKernelSink::CanFire() {
    // The check has side effects: each refused call raises the charge tip and posts the notice
    // that stops auto fire, so call it only when a shot is really wanted. A balance exactly at the
    // minimum passes.
    const int64_t coins = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore;
    if (coins >= CGameConfig::GetInstance()->GetMinFireCoins()) return true;
    if (cannons_) cannons_->addChargeTipUI();
    engine::NotificationCenter::getInstance()->postNotification("DISABLE_CANNON_AUTO_FIRE_FOR_BANKRUPT");
    return false;
}

int64_t ClientKernelSink::Fire(bool allowed, int /*spread*/, int skillId, int /*skillParam*/) {
    // canFire_ is recomputed each frame by updateCanFire(). It is false while the tide switches
    // scenes, while the cannon is not allowed or while the contest is closed, and it holds back
    // skill shots too.
    if (!allowed || !canFire_) return 0;
    // Laser and bomb shots skip the coin check, so a player below the minimum is not stopped and
    // does not get the charge tip for them.
    const bool skillShot = skillId == kSkillLaser || isBomb(skillId);
    if (!skillShot && !CanFire()) return 0;
    // The shot is not made yet: no bullet is numbered, sent or drawn.
    return 0;
}

int64_t ClientKernelSink::OnCreateBullet(float /*angle*/, uint32_t /*bulletId*/, bool /*main*/, int /*skillId*/,
                                         int /*skillParam*/) {
    return 0;
}

bool ClientKernelSink::OnCreateBullet(const void* data, int size) {
    CMD_S_CREATE_BULLET record;
    if (!ReadRecord(data, size, record)) return false;
    // Echoed shots are checked and accepted; they are not drawn yet.
    return true;
}

// Only asks the server, with 1 for up and 0 for down. The cannon itself is not touched here:
// OnCannonSet() applies the multiple and the cannon count from the server's record.
void ClientKernelSink::ChanageCannon(bool up) {
    const uint16_t me = GetMeChairID();
    Send(CMD_C_CHANGE_CANNON{me, static_cast<uint8_t>(up ? 1 : 0)});
    if (gamers_) gamers_->onMergeCoins(me);
}

void ClientKernelSink::ChangeCannonMin() {
    const uint16_t me = GetMeChairID();
    Send(CMD_C_CANNON_MIN{me, 0});
    if (gamers_) gamers_->onMergeCoins(me);
}

bool ClientKernelSink::OnCannonSet(const void* data, int size) {
    CMD_S_CANNON_SET record;
    if (!ReadRecord(data, size, record)) return false;
    if (cannons_ == nullptr) return true;
    // The chair sits in the low 16 bits of a wider field, so the upper half is masked off:
    // 0x00010002 gives chair 2.
    const int chair = static_cast<int>(record.dwChairID & 0xFFFF);
    cannons_->setCannonMulriple(chair, record.nMultiple);
    cannons_->onChangeCannonNum(chair, record.nCannonCount);
    return true;
}

// Without a cannon layer the answer is (0, 0), the same point onShowReward() reads as "no cannon
// at that chair".
SPoint ClientKernelSink::getPos(int chair, bool muzzle) {
    return cannons_ ? cannons_->getCannonPos(chair, muzzle) : SPoint{0.0f, 0.0f};
}

void ClientKernelSink::onStartAutoFire() {
    if (scene_) scene_->setAutoFire(true);
}

void ClientKernelSink::onStopAutoFire() {
    if (scene_) scene_->setAutoFire(false);
}

// ---- Locks ----

void ClientKernelSink::setLockFish(CFishNode* fish) {
    // Sends the wish to lock and leaves lockTable_ alone. The lock is entered in onLockFish(),
    // when the server's record arrives. The modulo keeps the kind that is sent below kFishKinds.
    if (fish == nullptr) return;
    Send(CMD_C_LOCK_FISH{GetMeChairID(), fish->GetId(), static_cast<uint16_t>(fish->GetKind() % kFishKinds), 0});
}

bool ClientKernelSink::onLockFish(const void* data, int size) {
    CMD_S_LOCK_FISH record;
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("lock*******");
    CFishNode* fish = fish_.GetEntity(record.dwFishID);
    // The fish is looked up before the table is touched, so a record naming a fish that is not in
    // the registry leaves the chair's earlier lock standing. It still counts as handled, hence
    // true.
    if (fish == nullptr) {
        engine::logInfo("fish size = %d, lock none fish, fish = %d *******", static_cast<int>(fish_.size()),
                        static_cast<int>(record.dwFishID));
        return true;
    }
    const int chair = record.wChairID;
    if (chair < 0 || chair >= kChairs) return true;
    // The old lock has to go first, while the table still holds the old fish's id. Were the new id
    // written before this call, the new fish would be unlocked and the fresh entry set back to 0.
    clearLockFishByChairID(chair);
    lockTable_[chair] = record.dwFishID;
    fish->onLocked(chair);
    if (cannons_) cannons_->onTrackFish(chair, record.dwFishID);
    return true;
}

// Tells the locked fish, if it is still registered, that this chair has let go, then sets the
// entry to 0. The entry is not erased; lockedFishOf() gives 0 both for a missing entry and for a
// cleared one, so callers see no difference.
void ClientKernelSink::clearLockFishByChairID(int chair) {
    auto it = lockTable_.find(chair);
    if (it == lockTable_.end()) return;
    if (CFishNode* fish = fish_.GetEntity(it->second)) fish->unLocked(chair);
    it->second = 0;
}

uint32_t ClientKernelSink::lockedFishOf(int chair) const {
    const auto it = lockTable_.find(chair);
    return it == lockTable_.end() ? 0 : it->second;
}

// Lets go of a fish in two passes: first each chair whose table entry names it stops tracking on
// its cannon, then the bullets aimed at it lose their target. The table entries keep their id
// here; clearLockFishByChairID() is what zeroes them. A null fish ends the call before either
// pass.
void ClientKernelSink::OnRelieveLockFish(uint32_t fishId, int chair, CFishNode* fish) {
    if (fish == nullptr) return;
    for (auto& [lockChair, locked] : lockTable_) {
        if (locked != fish->GetId()) continue;
        if (cannons_) cannons_->onDismissTrack(lockChair);
        if (isLocal(chair)) onStopAutoFire();
    }
    // Bullets already in flight carry their own target id, so ending the cannon's tracking does
    // not reach them. Unlocked bullets and those aimed at other fish are left as they are.
    for (auto& [id, bullet] : bullets_)
        if (bullet->IsLocked() && bullet->GetTarget() == fishId) bullet->SetTarget(0xFFFFFFFF);
}

// ---- Catching ----

bool ClientKernelSink::OnCatchFish(const void* data, int size) {
    CMD_S_CATCH_FISH record;
    if (!ReadRecord(data, size, record)) return false;
    OnCatchFish(record);
    return true;
}

void ClientKernelSink::OnCatchFish(const CMD_S_CATCH_FISH& /*record*/) {
    // The verdict is checked and accepted; the catch is not shown yet.
}

void ClientKernelSink::OnGetGroupFish(uint32_t /*leaderId*/, int /*chair*/, CFishNode* /*member*/) {}

// The type picks the display: -1 and -2 are special rewards, -3 is the screen clear, and other
// values are taken as a fish kind. The last argument of the special displays differs: -1 passes
// the factor, while -2 passes the coin amount.
void ClientKernelSink::onShowReward(int chair, SPoint from, int64_t coins, int type, float factor) {
    if (cannons_ == nullptr || coins_ == nullptr) return;
    const SPoint cannon = cannons_->getCannonPos(chair, false);
    if (cannon.x == 0.0f && cannon.y == 0.0f) return;  // no cannon at that chair
    if (type == -1) {
        coins_->onShowReward(-1, from, cannon, factor);
        return;
    }
    if (type == -2) {
        coins_->onShowReward(-2, from, cannon, static_cast<float>(coins));
        return;
    }
    // The screen-clearing fish shows its own kind's coins, with the screen-clear look.
    const bool screenClear = type == -3;
    const int kind = screenClear ? kScreenClearKind : type;
    // The kind's multiple serves as the count for both displays, while the amount travels
    // separately. With a multiple of 30 and a reward of 3000, the flying coins and the player's
    // panel both get count 30 and amount 3000.
    const int count = CGameConfig::GetInstance()->GetFishMultiple(kind);
    coins_->onShowFishCoin(coins, from, cannon, count, screenClear);
    if (gamers_) gamers_->onInsertCoins(chair, count, coins);
}

void ClientKernelSink::onShowDiamondReward(int chair, SPoint from, int64_t diamonds, int type) {
    if (coins_ == nullptr) return;
    coins_->onShowDiamond(diamonds, from, getPos(chair, false), diamonds, type == -3);
}

bool ClientKernelSink::OnDropItem(const void* data, int size) {
    CMD_S_DROP_ITEM record;
    if (!ReadRecord(data, size, record)) return false;
    // Only the local player's item count is refreshed, while the flying item below is shown for
    // any chair.
    if (isLocal(static_cast<int>(record.dwChairID))) scene_->onRefreshItem(record.nItemID, record.nCount);
    onShowItem(record);
    return true;
}

void ClientKernelSink::onShowItem(const CMD_S_DROP_ITEM& record) {
    if (coins_ == nullptr) return;
    const CFishNode* fish = fish_.GetEntity(record.dwFishID);
    // The fish may have left the registry by the time the drop arrives; the item then starts from
    // the fixed fallback point.
    const SPoint from = fish ? SPoint{fish->GetX(), fish->GetY()} : kDropFallback;
    coins_->onShowItem(record.nItemID, from, getPos(static_cast<int>(record.dwChairID & 0xFFFF), false));
}

bool ClientKernelSink::OnLevelUp(const void* data, int size) {
    CMD_S_USER_LEVEL_UP record;
    if (!ReadRecord(data, size, record)) return false;
    onShowLevelUp(record);
    return true;
}

void ClientKernelSink::onShowLevelUp(const CMD_S_USER_LEVEL_UP& record) {
    if (coins_) coins_->onShowLevelUp(record.nLevel, record.nCoins, record.nDiamonds);
}

// ---- Skills ----

void ClientKernelSink::onPurchaseSkill(int skillId) { Send(CMD_C_BUY_SKILL{GetMeChairID(), skillId}); }

// Checks on this side whether the skill can be had, through an owned item or through diamonds, and
// sends the request. Neither is deducted here, and the skill takes effect only when onSkillStart()
// receives the server's answer.
void ClientKernelSink::onStartSkill(int skillId) {
    IClientKernel* kernel = IClientKernel::get();
    IClientUserItem* me = kernel ? kernel->GetMeUserItem() : nullptr;
    bool owned = false;
    // Without a kernel or a seated user, owned stays false and the diamonds alone decide.
    if (me)
        for (const auto& item : me->GetUserInfo()->items)
            owned = owned || (static_cast<int>(item.dwItemID) == skillId && item.lCount > 0);
    const int64_t diamonds = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond;
    if (owned || diamonds > priceOf(skillId)) {
        Send(CMD_C_USE_SKILL{GetMeChairID(), 0, skillId, 0});
        return;
    }
    // Not enough diamonds: the player is told (the recharge panel opens from here once it exists).
    showToast(TableText("skill_error_4"));
}

// The chair comes from the caller, and the fish id fills the last field, which onStartSkill()
// sends as 0.
void ClientKernelSink::onBombFire(uint16_t chair, int skillId, uint32_t fishId) {
    Send(CMD_C_USE_SKILL{chair, 0, skillId, static_cast<int32_t>(fishId)});
}

bool ClientKernelSink::onPreBomb(int skillId) {
    bool target = false;
    for (auto& [id, fish] : fish_) {
        // Fish with a multiple of 49 or less are passed over: 49 is skipped, 50 is marked.
        if (fish->GetMultiple() <= 49) continue;
        fish->OnBombLock();
        target = true;
    }
    // With no fish worth a bomb nothing is armed and the caller gets false. Without a scene the
    // fish stay marked and the result is still true.
    if (!target || scene_ == nullptr) return target;
    scene_->setBombArmed(skillId);
    scene_->onPreBomb();
    return true;
}

void ClientKernelSink::onEndBombState(int chair) {
    if (cannons_) cannons_->cancleSkillState(chair, kSkillBombSmall);
    if (scene_) scene_->onEndBomb();
}

void ClientKernelSink::onLaserFire() { Fire(true, 0, kSkillLaser, 0); }

bool ClientKernelSink::onSkillFail(const void* data, int size) {
    CMD_S_SKILL_FAIL record;
    if (!ReadRecord(data, size, record)) return false;
    if (skillMenu_) skillMenu_->onGuideById();
    const int code = record.nCode;
    // The code becomes part of the text key, so 3 shows "skill_error_3". Codes outside 1 to 5 have
    // no toast.
    if (code >= 1 && code <= 5) showToast(TableText(("skill_error_" + std::to_string(code)).c_str()));
    // A refused bomb is given back.
    if (skillMenu_ && code == 8) skillMenu_->onAddBomb(kSkillBombLarge, 1);
    // The codes run against the bomb sizes: 8 is the large one, 9 the medium and 10 the small.
    if (skillMenu_ && code == 9) skillMenu_->onAddBomb(kSkillBombMedium, 1);
    if (skillMenu_ && code == 10) skillMenu_->onAddBomb(kSkillBombSmall, 1);
    return true;
}

bool ClientKernelSink::onSkillStart(const void* data, int size) {
    CMD_S_SKILL_START record;
    if (!ReadRecord(data, size, record)) return false;
    // Only the local player's answer leads to a notice or a shot. For other chairs the record
    // changes nothing but the cannon's skill state.
    if (isLocal(record.wChairID)) {
        if (!isBomb(record.nSkillID))
            engine::NotificationCenter::getInstance()->postNotification(
                "SKILL_START_MSG", MTData::create(static_cast<unsigned long>(record.nSkillID)));
        else
            Fire(true, 0, record.nSkillID, record.nTarget);
    }
    // Every chair's skill shows on that chair's cannon.
    if (cannons_) cannons_->onSkillState(record.wChairID, record.nSkillID);
    return true;
}

bool ClientKernelSink::onSkillEnd(const void* /*data*/, int /*size*/) { return true; }

}  // namespace kelp
