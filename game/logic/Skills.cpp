// The skills of the controller: buying and starting them, bombs armed and fired, the laser, and
// the server's answers to a skill.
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
#include "game/scene/GameShop.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/TableText.h"
#include "game/skills/SkillTable.h"

namespace kelp {

namespace {

// Inclusive bound: a next guide id of 3 still schedules the guide in onSkillStart(), 4 does not.
constexpr uint32_t kLastGuideBeforeLaser = 3;
constexpr float kGuideAfterSkill = 20.0f;
// The cashier a skill opens without the diamonds for it.
constexpr int kSkillRechargeType = 0;

}  // namespace

// ---- Skills ----

void ClientKernelSink::onPurchaseSkill(int skillId) { Send(CMD_C_BUY_SKILL{GetMeChairID(), skillId}); }

// An owned item or enough diamonds leads to the request; otherwise the recharge panel opens and
// nothing is sent. The skill itself begins in onSkillStart(), once the server has answered.
void ClientKernelSink::onStartSkill(int skillId) {
    IClientKernel* kernel = IClientKernel::get();
    IClientUserItem* me = kernel ? kernel->GetMeUserItem() : nullptr;
    bool owned = false;
    if (me)
        for (const auto& item : me->GetUserInfo()->items)
            owned = owned || (static_cast<int>(item.dwItemID) == skillId && item.lCount > 0);
    const int64_t diamonds = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond;
    if (owned || diamonds > SkillPrice(skillId)) {
        Send(CMD_C_USE_SKILL{GetMeChairID(), 0, skillId, 0});
        return;
    }
    openGameRecharge(kSkillRechargeType);
}

void ClientKernelSink::onBombFire(uint16_t chair, int skillId, uint32_t fishId) {
    Send(CMD_C_USE_SKILL{chair, 0, skillId, static_cast<int32_t>(fishId)});
}

bool ClientKernelSink::onPreBomb(int skillId) {
    bool target = false;
    for (auto& [id, fish] : fish_) {
        // A bomb is only aimed at fish above this multiple, so 50 is marked and 49 is not.
        if (fish->GetMultiple() <= 49) continue;
        fish->OnBombLock();
        target = true;
    }
    // False tells the caller there was nothing to aim at, and the scene is then left unarmed.
    if (!target || scene_ == nullptr) return target;
    scene_->setBombArmed(skillId);
    scene_->onPreBomb();
    return true;
}

void ClientKernelSink::onEndBombState(int chair) {
    // This method is told the chair but not the skill, so the small bomb's id is passed whatever
    // size was fired.
    if (cannons_) cannons_->cancleSkillState(chair, kSkillBombSmall);
    // The marker is the local player's: another player's blast leaves it alone.
    if (scene_ && isLocal(chair)) scene_->onEndBomb();
}

// The laser passes true for the first gate and is exempt from the coin check, which leaves
// canFire_ as the only condition in Fire() that can refuse it.
void ClientKernelSink::onLaserFire() { Fire(true, 0, kSkillLaser, 0); }

bool ClientKernelSink::onSkillFail(const void* data, int size) {
    CMD_S_SKILL_FAIL record;
    if (!ReadRecord(data, size, record)) return false;
    // The guide call is made on each refusal, whatever its code, before the code is looked at.
    if (skillMenu_) skillMenu_->onGuideById();
    const int code = record.nCode;
    if (code >= 1 && code <= 5) showToast(TableText(("skill_error_" + std::to_string(code)).c_str()));
    // A refused bomb is given back.
    if (skillMenu_ && code == 8) skillMenu_->onAddBomb(kSkillBombLarge, 1);
    // Codes 8, 9 and 10 go from large to small, and each returns exactly one bomb.
    if (skillMenu_ && code == 9) skillMenu_->onAddBomb(kSkillBombMedium, 1);
    if (skillMenu_ && code == 10) skillMenu_->onAddBomb(kSkillBombSmall, 1);
    return true;
}

bool ClientKernelSink::onSkillStart(const void* data, int size) {
    CMD_S_SKILL_START record;
    if (!ReadRecord(data, size, record)) return false;
    if (isLocal(record.wChairID)) {
        // Skills other than bombs are announced by a notice carrying the skill id, while a bomb
        // goes straight to Fire().
        if (!IsBombSkill(record.nSkillID)) {
            engine::NotificationCenter::getInstance()->postNotification(
                "SKILL_START_MSG", MTData::create(static_cast<unsigned long>(record.nSkillID)));
            IClientKernel* kernel = IClientKernel::get();
            IClientUserItem* me = kernel ? kernel->GetMeUserItem() : nullptr;
            // The guide follows only for a known user early in the guide sequence, and a laser
            // never schedules it.
            if (skillMenu_ && me && record.nSkillID != kSkillLaser && me->GetUserNextGuideId() <= kLastGuideBeforeLaser)
                skillMenu_->scheduleGuide(kGuideAfterSkill);
        } else {
            // The record's target goes in as the skill parameter; onBombFire() puts the fish id in
            // the last field of its request.
            Fire(true, 0, record.nSkillID, record.nTarget);
        }
    }
    // Every chair's skill shows on that chair's cannon.
    if (cannons_) cannons_->onSkillState(record.wChairID, record.nSkillID);
    return true;
}

bool ClientKernelSink::onSkillEnd(const void* /*data*/, int /*size*/) { return true; }

}  // namespace kelp
