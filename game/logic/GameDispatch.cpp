// The game records from the server: the dispatch and the handlers of the small records. Every
// handler checks the record's size first; false ends the room connection.
#include "game/logic/ClientKernelSink.h"

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/logic/GameConfig.h"
#include "game/panels/ContestPanels.h"
#include "game/panels/TaskManagerEx.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/MenuLayers.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/TableText.h"
#include "game/scene/WeaponPanels.h"

namespace kelp {

namespace {
// Number of seats clearTheTable walks through, chairs 0 to 3.
constexpr int kChairs = 4;
}  // namespace

// Routes a record by its sub command and passes the handler's verdict back to the caller. The
// guard on scene_ also serves the handlers reached from here: several use scene_ without a check
// of their own, so calling them by another route needs the same guard.
bool ClientKernelSink::OnEventGameMessage(int sub, void* data, int size) {
    // Records before the scene record (or without a game) change nothing.
    if (scene_ == nullptr || !sceneReady_) return true;
    // Any game record proves the connection alive.
    if (scene_->isNetworkTipShown()) scene_->onDeleteBreakTip();

    switch (sub) {
        case SUB_S_GAME_CONFIG: return OnGameConfig(data, size);
        case SUB_S_CREATE_FISH: return OnCreateFish(data, size);
        case SUB_S_CREATE_BULLET: return OnCreateBullet(data, size);
        case SUB_S_PLAYER_INFO: return OnPlayerInfo(data, size);
        case SUB_S_CATCH_FISH: return OnCatchFish(data, size);
        case SUB_S_CANNON_SET: return OnCannonSet(data, size);
        case SUB_S_BOSS_ADD_MUL: return OnBOSSAddMul(data, size);
        case SUB_S_SWITCH_SCENE: return OnSwitchScene(data, size);
        case SUB_S_LOCK_FISH: return onLockFish(data, size);
        case SUB_S_GAME_STORAGE: return OnGameStorage(data, size);
        case SUB_S_GAME_SETTING: return OnGameSetting(data, size);
        // The three task records are only logged; their data and size are not looked at.
        case SUB_S_TASK: engine::logInfo("OnSubTask..."); return true;
        case SUB_S_TASK_COUNT: engine::logInfo("OnSubTaskCount...."); return true;
        case SUB_S_TASK_COMPLETE: engine::logInfo("OnSubTaskComplete..."); return true;
        case SUB_S_MESSAGE_BY_ID: return onMessageById(data, size);
        case SUB_S_MESSAGE_BY_ME: return onMessageByMe(data, size);
        case SUB_S_CHANGE_CANNON_TYPE: return onChangeCannonType(data, size);
        case SUB_S_POWER_START: return onPowerStart(data, size);
        case SUB_S_POWER_END: return onPowerEnd(data, size);
        case SUB_S_PAUSE_FISH: return onPauseFish(data, size);
        case SUB_S_READY_SWITCH_SCENE: return onReadySwitchScenes(data, size);
        case SUB_S_UPDATE_USER_SCORE: return onUpdateUserScore(data, size);
        case SUB_S_DROP_ITEM: return OnDropItem(data, size);
        // Carries nothing that is read here, so it is accepted at whatever size it has.
        case SUB_S_MATCH_ENDING:
            if (match_) match_->onMatchEnding();
            return true;
        case SUB_S_MATCH_COUNTING: engine::logInfo("Match Counting"); return true;
        case SUB_S_MATCH_END: return onMatchEnd(data, size);
        // Both answers go to one handler, which needs the sub command to know which layout to
        // read.
        case SUB_S_RETRY_MATCH:
        case SUB_S_START_NEW_MATCH: return onRetryMatch(static_cast<uint16_t>(sub), data, size);
        case SUB_S_MATCH_BEGIN: return onMatchBegin(data, size);
        case SUB_S_PK_BEGIN: return onPkBegin(data, size);
        case SUB_S_PK_BEGIN_COUNTING:
            if (pk_) pk_->onPkBeginCounting();
            return true;
        case SUB_S_PK_END: return onPkEnd(data, size);
        case SUB_S_PK_REQ_RESULT: return onPkReqResult(data, size);
        case SUB_S_PK_REQ: return onPkReq(data, size);
        case SUB_S_CANNON_STATE: return onCannonState(data, size);
        case SUB_S_TREASURE_MAP_COMPLETE: return onTreasureMapComplete(data, size);
        case SUB_S_RELIEF_FUND: return onNotifyReliefFund(data, size);
        case SUB_S_RELIEF_FUND_RET: return onReliefFundRet(data, size);
        case SUB_S_UPDATE_USER_DIAMOND: return onUpdateUserDiamond(data, size);
        case SUB_S_CANNON_UNLOCK: return OnCannonUnLock(data, size);
        case SUB_S_USER_LEVEL_UP: return OnLevelUp(data, size);
        case SUB_S_SKILL_FAIL: return onSkillFail(data, size);
        case SUB_S_SKILL_START: return onSkillStart(data, size);
        case SUB_S_SKILL_END: return onSkillEnd(data, size);
        case SUB_S_UPDATE_EXP: return onUpdateExp(data, size);
        case SUB_S_SKILL_NUM: return onUpdateSkillNum(data, size);
        case SUB_S_DAILY_TASK_INFO: return onRefreshTask(data, size);
        case SUB_S_DAILY_TASK_GAIN: return onGainTaskAward(data, size);
        case SUB_S_NEXT_GUIDE_ID: return onGetNextGuideId(data, size);
        case SUB_S_USER_WEAPON_INFO: return onGetWeaponInfo(data, size);
        case SUB_S_BUY_WEAPON_RESULT: return onBuyWeaponInfo(data, size);
        default: return true;  // every other sub command is accepted and ignored
    }
}

// ---- The table's rules ----

bool ClientKernelSink::OnGameConfig(const void* data, int size) {
    CMD_S_GAME_CONFIG record;
    if (!ReadRecord(data, size, record)) return false;
    CGameConfig* config = CGameConfig::GetInstance();
    // Must come before the treasure-map check, which reads the value just stored.
    config->OnGameConfig(record);
    // A nonzero switch starts the countdown display; a zero one makes no call, so it does not take
    // down a countdown already showing.
    if (config->GetTreasureMapOn() != 0) scene_->onShowTreasureMapCountDown();
    // Every accepted configuration record turns mirroring off again, whatever it was before.
    mirror_ = false;
    return true;
}

bool ClientKernelSink::OnGameSetting(const void* data, int size) {
    CMD_S_GAME_SETTING record;
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("onGameSetting...");
    // This replaces the stored storage amount as well as the setting, so an earlier storage record
    // is overridden.
    CGameConfig::GetInstance()->OnGameSetting(record);
    return true;
}

bool ClientKernelSink::OnGameStorage(const void* data, int size) {
    CMD_S_GAME_STORAGE record;
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("on GameStorage.....");
    // Changes the storage amount alone and leaves the copy inside the setting record as it was.
    CGameConfig::GetInstance()->OnGameStorage(record);
    return true;
}

bool ClientKernelSink::OnBOSSAddMul(const void* data, int size) {
    CMD_S_BOSS_ADD_MUL record;
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("OnBOSSAddMul");
    CGameConfig::GetInstance()->OnBossAddMul(record);
    return true;
}

bool ClientKernelSink::OnPlayerInfo(const void* data, int size) {
    CMD_S_PLAYER_INFO record;
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("OnPlayerInfo ...");
    // The figures are literals and not sizeof results, so the line reads the same on every
    // platform.
    engine::logInfo("word size = %lu, dword size = %lu, type size = %lu, int size = %lu, float size = %lu", 2ul, 4ul, 4ul,
                    4ul, 4ul);
    // A missing cannon layer is no protocol error: the record has passed its size check, so it is
    // accepted and dropped.
    if (cannons_ == nullptr) return true;
    const int chair = record.wChairID;
    cannons_->setCannonMulriple(chair, record.nCannonMultiple);
    cannons_->onChangeCannon(chair, record.nCannonType);
    // The last argument is true only for an angle of exactly 0; an angle of 0.5 passes false.
    cannons_->onRotate(chair, record.fCannonAngle, record.fCannonAngle == 0.0f);
    cannons_->onChangeCannonNum(chair, record.nCannonCount);
    return true;
}

// ---- Players ----

bool ClientKernelSink::onMessageById(const void* data, int size) {
    CMD_S_MESSAGE_BY_ID record;
    if (!ReadRecord(data, size, record)) return false;
    // As in the other player handlers, a missing gamer layer only means that nothing is shown; the
    // return value depends on the size check alone.
    if (gamers_) gamers_->onInsertMessageById(record.wChairID, record.wMessageID);
    return true;
}

bool ClientKernelSink::onMessageByMe(const void* data, int size) {
    CMD_S_MESSAGE_BY_ME record;
    if (!ReadRecord(data, size, record)) return false;
    if (gamers_) gamers_->onInsertMessageByMe(record.wChairID, ChatTextOf(record.szText));
    return true;
}

bool ClientKernelSink::onUpdateUserScore(const void* data, int size) {
    CMD_S_UPDATE_USER_SCORE record;
    if (!ReadRecord(data, size, record)) return false;
    if (gamers_) gamers_->onUpdateScore(record.wChairID, record.lScore);
    return true;
}

bool ClientKernelSink::onUpdateUserDiamond(const void* data, int size) {
    CMD_S_UPDATE_USER_DIAMOND record;
    if (!ReadRecord(data, size, record)) return false;
    if (gamers_) gamers_->onUpdateDiamond(record.wChairID, record.lDiamond);
    return true;
}

bool ClientKernelSink::onUpdateExp(const void* data, int size) {
    CMD_S_UPDATE_EXP record;
    if (!ReadRecord(data, size, record)) return false;
    // The level is unsigned in the record and is narrowed to int for the layer.
    if (gamers_) gamers_->onUpdateLevel(record.wChairID, static_cast<int>(record.dwLevel), record.lLevelExp);
    return true;
}

// ---- Cannons ----

bool ClientKernelSink::onChangeCannonType(const void* data, int size) {
    CMD_S_CHANGE_CANNON_TYPE record;
    if (!ReadRecord(data, size, record)) return false;
    // The type is kept in the user's info as well as on the cannon layer, and the two updates are
    // independent. With an empty chair the info step is skipped and the layer is still told;
    // without a layer the info still changes.
    if (IClientKernel* kernel = IClientKernel::get())
        if (IClientUserItem* user = kernel->GetTableUserItem(record.wChairID))
            user->GetUserInfo()->dwCannonType = record.dwCannonType;
    if (cannons_) cannons_->onChangeCannon(record.wChairID, static_cast<int>(record.dwCannonType));
    return true;
}

bool ClientKernelSink::onPowerStart(const void* data, int size) {
    CMD_S_POWER_START record;
    if (!ReadRecord(data, size, record)) return false;
    // The flag runs opposite to the record's name: the start of power passes false here, and
    // onPowerEnd passes true.
    if (cannons_) cannons_->onFull(record.wChairID, false);
    return true;
}

bool ClientKernelSink::onPowerEnd(const void* data, int size) {
    CMD_S_POWER_END record;
    if (!ReadRecord(data, size, record)) return false;
    if (cannons_) cannons_->onFull(record.wChairID, true);
    return true;
}

bool ClientKernelSink::onCannonState(const void* data, int size) {
    CMD_S_CANNON_STATE record;
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("cannonState = %d", static_cast<int>(record.cbState));
    // The layer gets the chair, so only the named cannon's display is addressed, unlike the firing
    // flag below.
    if (cannons_) cannons_->onCannonState(record.wChairID, record.cbState != 0);
    // Whoever's cannon it names, the local player's shots follow it.
    cannonAllowed_ = record.cbState != 0;
    // Has to follow the assignment. The same pairing holds wherever this file sets cannonAllowed_
    // or contestOpen_, and a change without this call would leave the firing state out of date.
    updateCanFire();
    return true;
}

bool ClientKernelSink::OnCannonUnLock(const void* data, int size) {
    CMD_S_CANNON_UNLOCK record;
    if (!ReadRecord(data, size, record)) return false;
    // Uses scene_ unchecked, relying on the test in OnEventGameMessage, as the treasure and relief
    // fund handlers do.
    scene_->onUnlockCannon(record);
    return true;
}

// ---- Contests ----

void ClientKernelSink::clearTheTable() {
    // Shared by the end of a match and the end of a PK. The contest is closed and the firing state
    // updated first, so that is settled before fish and bullets are taken away.
    contestOpen_ = false;
    updateCanFire();
    // Map and card fish are spared by this call and stay in view, though they are no longer
    // registered.
    onClearFish();
    onClearBullet();
    // Fish and bullets are already gone at this point; without a gamer layer only the coins are
    // left out.
    if (gamers_ == nullptr) return;
    IClientKernel* kernel = IClientKernel::get();
    // Only occupied chairs have their coins cleared, and with no kernel no chair counts as
    // occupied.
    for (uint16_t chair = 0; chair < kChairs; ++chair)
        if (kernel && kernel->GetTableUserItem(chair)) gamers_->onClearCoins(chair);
}

bool ClientKernelSink::onMatchEnd(const void* data, int size) {
    CMD_S_MATCH_END record;
    if (!ReadRecord(data, size, record)) return false;
    // Done whether or not a match panel exists, so the table is emptied and the contest closed
    // even without one.
    clearTheTable();
    if (match_) {
        match_->setEnded(true);
        // The panel gets a pointer to a local record, valid only during the call; anything it
        // needs later has to be copied. The same holds for the other handlers that pass &record.
        match_->onMatchEnd(&record);
    }
    return true;
}

bool ClientKernelSink::onRetryMatch(uint16_t sub, const void* data, int size) {
    CMD_S_RETRY_MATCH record;  // the answers to a retry and to a new match share the layout
    // A new-match answer is read through its own type, so its own size rule applies, and is then
    // turned into a retry record for the common steps below.
    if (sub == SUB_S_START_NEW_MATCH) {
        CMD_S_START_NEW_MATCH answer;
        if (!ReadRecord(data, size, answer)) return false;
        // The values are matched by position, so this list must follow the order of the fields in
        // CMD_S_RETRY_MATCH.
        record = {answer.wChairID, answer.lScore, answer.nResult};
    } else if (!ReadRecord(data, size, record)) {
        return false;
    }
    // Any result but 0 is a refusal: the panel gets the code, and the score in the record is not
    // used.
    if (record.nResult != 0) {
        if (match_) match_->onRetryFailed(record.nResult);
        return true;
    }
    // The score is brought up to date before the panel reacts to the success.
    if (gamers_) gamers_->onUpdateScore(record.wChairID, record.lScore);
    if (match_) match_->onRetrySucceed();
    return true;
}

bool ClientKernelSink::onMatchBegin(const void* data, int size) {
    CMD_S_MATCH_BEGIN record;
    if (!ReadRecord(data, size, record)) return false;
    // The contest opens only if there is a match manager to run it; without one the record is
    // accepted and the firing state stays as it was.
    if (match_) {
        contestOpen_ = true;
        updateCanFire();
        // Undoes the flag set by onMatchEnd, before the new match's details are handed over.
        match_->setEnded(false);
        match_->setMatchInfo(&record);
    }
    return true;
}

bool ClientKernelSink::onPkBegin(const void* data, int size) {
    CMD_S_PK_BEGIN record;
    if (!ReadRecord(data, size, record)) return false;
    if (pk_) {
        // The PK manager starts first and the contest flag opens after it, so firing is
        // reconsidered once the PK has been set up.
        pk_->onStartPk(&record);
        contestOpen_ = true;
        updateCanFire();
    }
    return true;
}

bool ClientKernelSink::onPkEnd(const void* data, int size) {
    CMD_S_PK_END record;
    if (!ReadRecord(data, size, record)) return false;
    // Runs before the manager is told, so onStopPk finds the fish and bullets already cleared from
    // the registries.
    clearTheTable();
    if (pk_) pk_->onStopPk(&record);
    return true;
}

bool ClientKernelSink::onPkReqResult(const void* data, int size) {
    CMD_S_PK_REQ_RESULT record;
    if (!ReadRecord(data, size, record)) return false;
    // Only 3 means success; every other value, 0 included, is a failure. The failure call is
    // static, so it works without a PK manager, whereas the success call needs one.
    if (record.wResult != 3) {
        PkManager::onReqFailed();
        return true;
    }
    if (pk_) pk_->onReqSuccess();
    return true;
}

bool ClientKernelSink::onPkReq(const void* data, int size) {
    CMD_S_PK_REQ record;
    if (!ReadRecord(data, size, record)) return false;
    // Passes on only the number of seconds from the request.
    if (pk_) pk_->onReqPk(record.wSeconds);
    return true;
}

// ---- Side panels ----

bool ClientKernelSink::onTreasureMapComplete(const void* data, int size) {
    CMD_S_TREASURE_MAP_COMPLETE record;
    if (!ReadRecord(data, size, record)) return false;
    scene_->onShowTreasureResult(record.nFirst, record.nSecond);
    return true;
}

bool ClientKernelSink::onNotifyReliefFund(const void* data, int size) {
    CMD_S_RELIEF_FUND record;
    if (!ReadRecord(data, size, record)) return false;
    scene_->onReliefFund(record);
    return true;
}

bool ClientKernelSink::onReliefFundRet(const void* data, int size) {
    CMD_S_RELIEF_FUND_RET record;
    if (!ReadRecord(data, size, record)) return false;
    scene_->onReliefFundRet(record);
    return true;
}

bool ClientKernelSink::onRefreshTask(const void* data, int size) {
    CMD_S_DAILY_TASK_INFO record;
    if (!ReadRecord(data, size, record)) return false;
    // The task manager sees the record only for the length of this call.
    if (tasks_) tasks_->startTask(&record);
    return true;
}

bool ClientKernelSink::onGainTaskAward(const void* data, int size) {
    CMD_S_DAILY_TASK_GAIN record;
    if (!ReadRecord(data, size, record)) return false;
    // The position comes from the local player's own chair and not from the record.
    if (tasks_) tasks_->stopTask(&record, getPos(GetMeChairID(), false));
    return true;
}

bool ClientKernelSink::onGetNextGuideId(const void* data, int size) {
    CMD_S_NEXT_GUIDE_ID record;
    if (!ReadRecord(data, size, record)) return false;
    // The id is stored on the local user first because onGuideById is given no id. The menu is
    // still called when there is no user item to store it on.
    if (IClientKernel* kernel = IClientKernel::get())
        if (IClientUserItem* me = kernel->GetMeUserItem()) me->SetNextGuideId(record.nGuideID);
    if (skillMenu_) skillMenu_->onGuideById();
    return true;
}

bool ClientKernelSink::onUpdateSkillNum(const void* data, int size) {
    CMD_S_SKILL_NUM record;
    if (!ReadRecord(data, size, record)) return false;
    // Result 0 is a completed purchase, and 1 to 3 each choose an error text. Any other value
    // shows nothing, yet the record is still accepted.
    switch (record.nResult) {
        case 0: {
            // The bomb count needs the skill menu, but the toast after it appears either way, with
            // the count from the record filled in.
            if (skillMenu_) skillMenu_->onAddBomb(record.nItemID, record.nCount);
            showToast(TableText("purchase_bomb_suc", {record.nCount}));
            break;
        }
        case 1: showToast(TableText("skill_error_4")); break;
        case 2: showToast(TableText("give_error_4")); break;
        case 3: showToast(TableText("diamond_buy_error")); break;
        default: break;
    }
    return true;
}

bool ClientKernelSink::onGetWeaponInfo(const void* data, int size) {
    CMD_S_USER_WEAPON_INFO record;
    if (!ReadRecord(data, size, record)) return false;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // With no scene running there is nowhere to put the shop, so the record is accepted without
    // effect.
    if (running == nullptr) return true;
    // Each weapon record builds a new shop panel; no check is made here for one that is already
    // open.
    BuyWeaponUI* shop = BuyWeaponUI::create();
    shop->setPosition(640, 360);
    // The name given here is what onBuyWeaponInfo searches for, so both must use the same
    // constant. The panel joins the scene before it is filled from the record.
    running->addChild(shop, 3000, BuyWeaponUI::kName);
    shop->onRefreshByInfo(&record);
    return true;
}

bool ClientKernelSink::onBuyWeaponInfo(const void* data, int size) {
    CMD_S_BUY_WEAPON_RESULT record;
    if (!ReadRecord(data, size, record)) return false;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr) return true;
    // The shop may be gone by the time the answer arrives. The lookup then gives null and the
    // result is dropped without a message.
    if (auto* shop = running->getChildByName<BuyWeaponUI>(BuyWeaponUI::kName))
        shop->onBuyWeaponRes(record.nResult, record.nWeaponID);
    return true;
}

}  // namespace kelp
