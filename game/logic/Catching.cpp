// The controller's catches: the server's verdicts for the table (the fish that die, with their
// groups, rings, shares and locks, and the totals they leave), the screen-clearing fish, item drops,
// level-ups, and the reward displays the dying fish call.
#include "game/logic/ClientKernelSink.h"

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "game/logic/GameConfig.h"
#include "game/panels/ContestPanels.h"
#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/RewardLayers.h"

#include <algorithm>

namespace kelp {

namespace {

constexpr uint32_t kMatchRoom = 0;
constexpr uint32_t kFishingRoom = 1;
constexpr uint32_t kPkRoom = 2;
const SPoint kDropFallback{537.0f, 370.0f};

}  // namespace

bool ClientKernelSink::OnCatchFish(const void* data, int size) {
    CMD_S_CATCH_FISH record;
    if (!ReadRecord(data, size, record)) return false;
    OnCatchFish(record);
    return true;
}

// Every listed fish still here dies with an equal share of the coins won.
void ClientKernelSink::killListed(const CMD_S_CATCH_FISH& record) {
    const int listed = std::min(record.nCaughtCount, kCatchRecordFish);
    for (int i = 0; i < listed; ++i) {
        CFishNode* fish = fish_.GetEntity(record.dwCaughtIDs[i]);
        if (fish == nullptr) continue;
        CMD_S_CATCH_FISH share;
        share.dwChairID = record.dwChairID;
        share.lCoinsWon = record.lCoinsWon / record.nCaughtCount;
        share.dwFishID = record.dwCaughtIDs[i];
        fish->CatchFish(share);
    }
}

void ClientKernelSink::OnCatchFish(const CMD_S_CATCH_FISH& record) {
    const int chair = static_cast<int>(record.dwChairID & 0xFFFF);
    if (record.dwChairID == GetMeChairID()) ++localCatches_;
    if (record.dwFishID == 0) {
        killListed(record);
    } else if (CFishNode* fish = caughtFish(record.dwFishID)) {
        if (fish->GetId() != record.dwFishID) OnGetGroupFish(record.dwFishID, chair, fish);
        if (fish->isLocked()) OnRelieveLockFish(record.dwFishID, chair, fish);
        if (record.dwChairID == GetMeChairID() && record.lDiamondsWon > 0) {
            CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond = record.lDiamonds;
            if (scene_) scene_->onRefreshLeftDiamond();
        }
        if (fish->GetKind() == kScreenClearKind && fish->GetGroup() == -1) rememberScreenClear(*fish);
        if (fish->getRing() == 1) killListed(record);
        fish->CatchFish(record);
    }
    // The totals are the server's word even when the fish has already left this screen (swum
    // off, or cleared): a display left behind would show the catcher's coins wrong until its
    // next shot.
    switch (DF::shared()->gameType) {
        case kMatchRoom:
            if (record.dwChairID == GetMeChairID() && match_) match_->onUpdateMatchScore(static_cast<int>(record.lCoins));
            break;
        case kFishingRoom:
            if (gamers_) {
                gamers_->onUpdateScore(chair, record.lCoins);
                gamers_->onUpdateDiamond(chair, record.lDiamonds);
            }
            if (cannons_) cannons_->onCannonState(chair, record.lCoins > CGameConfig::GetInstance()->GetMinFireCoins());
            break;
        case kPkRoom:
            if (pk_) {
                pk_->setProgress(record.fPkProgress);
                if (record.dwChairID == GetMeChairID()) pk_->onUpdateFishScore(static_cast<int>(record.lCoins));
            }
            break;
        default: break;
    }
}

// The fish a catch names, or the first member of the group whose leader it names.
CFishNode* ClientKernelSink::caughtFish(uint32_t fishId) {
    if (CFishNode* fish = fish_.GetEntity(fishId)) return fish;
    return fish_.GetEntity(fishId + 1);
}

// A group caught through its first member: the members of a triple or quad group that are locked
// let their trackers go, and bullets homing on the group's leader fly on.
void ClientKernelSink::OnGetGroupFish(uint32_t leaderId, int chair, CFishNode* member) {
    const int special = member->getSpecial();
    if (special != 3 && special != 4) return;
    for (int i = 1; i <= special; ++i) {
        CFishNode* fish = fish_.GetEntity(leaderId + static_cast<uint32_t>(i));
        if (fish == nullptr || !fish->isLocked()) continue;
        for (auto& [lockChair, locked] : lockTable_) {
            if (locked != fish->GetId()) continue;
            if (cannons_) cannons_->onDismissTrack(lockChair);
            if (isLocal(chair)) onStopAutoFire();
        }
        unlockBulletsOn(leaderId);
    }
}

// ---- The screen-clearing fish ----

// The server takes every fish but the map and card fish when the screen-clearing fish is caught;
// the screen clears when its death has played, and only of the fish that were here at the catch:
// fish that came meanwhile still swim on the server. The map and card fish stay catchable.
void ClientKernelSink::rememberScreenClear(const CFishNode& clearing) {
    auto [entry, fresh] = screenClears_.try_emplace(clearing.GetId());
    if (!fresh) return;
    for (auto& [id, fish] : fish_)
        if (id != clearing.GetId() && fish->GetKind() != kMapFishKind && fish->GetKind() != kCardFishKind)
            entry->second.push_back(id);
}

void ClientKernelSink::onClearFishCaughtWith(uint32_t screenClearFishId) {
    const auto it = screenClears_.find(screenClearFishId);
    if (it == screenClears_.end()) return;  // not caught here, or its sea has gone with a tide
    std::vector<CFishNode*> cleared;
    for (uint32_t id : it->second) {
        CFishNode* fish = fish_.GetEntity(id);
        if (fish == nullptr) continue;
        clearList_.push_back(id);
        fish_.DeleteEntity(id);
        cleared.push_back(fish);
    }
    screenClears_.erase(it);
    for (CFishNode* fish : cleared) fish->onRemove();
}

// ---- Rewards ----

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
    if (record.dwChairID == GetMeChairID() && scene_) scene_->onRefreshItem(record.nItemID, record.nCount);
    onShowItem(record);
    return true;
}

void ClientKernelSink::onShowItem(const CMD_S_DROP_ITEM& record) {
    if (coins_ == nullptr) return;
    const CFishNode* fish = fish_.GetEntity(record.dwFishID);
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

}  // namespace kelp
