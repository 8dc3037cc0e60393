/*
 * Keeps the latest table rules in one process-wide object. The constructor runs Reset for the
 * starting values, and each record then overwrites its own members, so the last one received wins.
 * Fish boxes are held twice, here and in the shared FishBoxTable, and Reset and OnGameConfig must
 * update both to keep them in step.
 */
#include "game/logic/GameConfig.h"

#include "engine/base/Log.h"
#include "game/world/FishBoxTable.h"

namespace kelp {

CGameConfig* CGameConfig::GetInstance() {
    static CGameConfig config;
    return &config;
}

void CGameConfig::Reset() {
    cannonA_.fill(1);
    cannonB_.fill(1.0f);
    // Until a configuration arrives a kind's multiple is its own number, so kind 7 counts 7 and
    // kind 0 counts 0.
    for (int kind = 0; kind < kFishKinds; ++kind) fishMultiple_[kind] = kind;
    fishBoxes_.fill({FishBoxTable::kDefaultBox.width, FishBoxTable::kDefaultBox.height});
    fishC_.fill(1.0f);
    fishD_.fill(1);
    value90_ = 30;
    value91_ = 300;
    value92_ = 1;
    value93_ = 5000;
    value320_ = 10000;
    treasureMapOn_ = 0;
    treasureMapSeconds_ = 0;
    minFireCoins_ = 0;
    value324_ = 0;
    autoFireInterval_ = 300;
    value326_ = 500;
    value327_ = 0;
    bossMultiple_ = 20;
    storage_ = 0;
    setting_ = CMD_S_GAME_SETTING{};
    setting_.cbFlags[1] = 1;
    FishBoxTable::Shared().Reset();
}

void CGameConfig::OnGameConfig(const CMD_S_GAME_CONFIG& r) {
    value327_ = r.nValue327;
    value90_ = r.nValue90;
    // −1, 0 and 1 all mean 1.
    value92_ = (r.nValue92 >= -1 && r.nValue92 <= 1) ? 1 : r.nValue92;
    // Only the low 16 bits survive: 70000 is stored as 4464.
    value93_ = static_cast<int16_t>(r.nValue93 & 0xFFFF);
    value91_ = r.nValue91;
    value320_ = r.nValue320;
    autoFireInterval_ = r.nAutoFireInterval;
    value326_ = r.nValue326;
    treasureMapOn_ = r.nTreasureMapOn;
    treasureMapSeconds_ = r.nTreasureMapSeconds;
    minFireCoins_ = r.nMinFireCoins;
    value324_ = r.nValue324;
    for (int kind = 0; kind < kFishKinds; ++kind) {
        fishMultiple_[kind] = r.nFishMultiple[kind];
        fishBoxes_[kind] = r.fishBoxes[kind];
        fishC_[kind] = r.fFishC[kind];
        fishD_[kind] = r.nFishD[kind];
        FishBoxTable::Shared().Set(static_cast<uint32_t>(kind), {r.fishBoxes[kind].nWidth, r.fishBoxes[kind].nHeight});
    }
    for (int i = 0; i < kCannonTableEntries; ++i) {
        cannonA_[i] = r.nCannonA[i];
        cannonB_[i] = r.fCannonB[i];
    }
}

void CGameConfig::OnGameSetting(const CMD_S_GAME_SETTING& record) {
    setting_ = record;
    // The storage has two sources, this record and the storage record, and whichever comes later
    // stands.
    storage_ = record.lStorage;
}

int CGameConfig::GetFishMultiple(int kind) const { return inTable(kind) ? fishMultiple_[kind] : 0; }

tagFishBox CGameConfig::GetFishBox(int kind) const {
    if (!inTable(kind)) return {FishBoxTable::kDefaultBox.width, FishBoxTable::kDefaultBox.height};
    return fishBoxes_[kind];
}

}  // namespace kelp
