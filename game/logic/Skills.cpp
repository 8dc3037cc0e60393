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
#include "game/scene/RewardLayers.h"
#include "game/scene/TableText.h"

namespace kelp {

namespace {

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

// ---- Skills ----

void ClientKernelSink::onPurchaseSkill(int skillId) { Send(CMD_C_BUY_SKILL{GetMeChairID(), skillId}); }

void ClientKernelSink::onStartSkill(int skillId) {
    IClientKernel* kernel = IClientKernel::get();
    IClientUserItem* me = kernel ? kernel->GetMeUserItem() : nullptr;
    bool owned = false;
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

void ClientKernelSink::onBombFire(uint16_t chair, int skillId, uint32_t fishId) {
    Send(CMD_C_USE_SKILL{chair, 0, skillId, static_cast<int32_t>(fishId)});
}

bool ClientKernelSink::onPreBomb(int skillId) {
    bool target = false;
    for (auto& [id, fish] : fish_) {
        if (fish->GetMultiple() <= 49) continue;
        fish->OnBombLock();
        target = true;
    }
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
    if (code >= 1 && code <= 5) showToast(TableText(("skill_error_" + std::to_string(code)).c_str()));
    // A refused bomb is given back.
    if (skillMenu_ && code == 8) skillMenu_->onAddBomb(kSkillBombLarge, 1);
    if (skillMenu_ && code == 9) skillMenu_->onAddBomb(kSkillBombMedium, 1);
    if (skillMenu_ && code == 10) skillMenu_->onAddBomb(kSkillBombSmall, 1);
    return true;
}

bool ClientKernelSink::onSkillStart(const void* data, int size) {
    CMD_S_SKILL_START record;
    if (!ReadRecord(data, size, record)) return false;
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
