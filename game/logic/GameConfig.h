// CGameConfig: the table's rules as the room server sends them when a game starts — the
// configuration (100), setting (120), storage (112) and boss multiple (109) records. The client
// reads few of them: each fish kind's hit box (handed to the shared box table the hit tests read)
// and multiple, the minimum coins to fire, the auto-fire interval and the treasure-map hunt; the
// others are kept as received. One per process.
#pragma once

#include "game/protocol/ConfigRecords.h"

#include <array>
#include <cstdint>

namespace kelp {

class CGameConfig {
public:
    static CGameConfig* GetInstance();
    // Back to the values before any record (tests, and a new table).
    void Reset();

    // Stores the configuration record's fields; the box table of the hit tests follows.
    void OnGameConfig(const CMD_S_GAME_CONFIG& record);
    void OnGameSetting(const CMD_S_GAME_SETTING& record);
    void OnGameStorage(const CMD_S_GAME_STORAGE& record) { storage_ = record.lStorage; }
    void OnBossAddMul(const CMD_S_BOSS_ADD_MUL& record) { bossMultiple_ = record.nBossMultiple; }

    // Kinds outside 0 … 41 never index a table: multiple 0, the default box.
    int GetFishMultiple(int kind) const;
    tagFishBox GetFishBox(int kind) const;
    int GetMinFireCoins() const { return minFireCoins_; }
    int GetAutoFireInterval() const { return autoFireInterval_; }
    int GetTreasureMapOn() const { return treasureMapOn_; }
    int GetTreasureMapSeconds() const { return treasureMapSeconds_; }
    void SetTreasureMapSeconds(int seconds) { treasureMapSeconds_ = seconds; }
    int GetBossMultiple() const { return bossMultiple_; }
    int64_t GetStorage() const { return storage_; }

    // Stored as received.
    int GetValue90() const { return value90_; }
    int GetValue91() const { return value91_; }
    int GetValue92() const { return value92_; }
    int16_t GetValue93() const { return value93_; }
    int GetValue320() const { return value320_; }
    int GetValue324() const { return value324_; }
    int GetValue326() const { return value326_; }
    int GetValue327() const { return value327_; }
    int GetCannonA(int i) const { return i >= 0 && i < kCannonTableEntries ? cannonA_[i] : 0; }
    float GetCannonB(int i) const { return i >= 0 && i < kCannonTableEntries ? cannonB_[i] : 0.0f; }
    float GetFishC(int kind) const { return inTable(kind) ? fishC_[kind] : 0.0f; }
    int GetFishD(int kind) const { return inTable(kind) ? fishD_[kind] : 0; }
    const CMD_S_GAME_SETTING& GetSetting() const { return setting_; }

private:
    CGameConfig() { Reset(); }
    static bool inTable(int kind) { return kind >= 0 && kind < kFishKinds; }

    std::array<int32_t, kCannonTableEntries> cannonA_{};
    std::array<float, kCannonTableEntries> cannonB_{};
    std::array<int32_t, kFishKinds> fishMultiple_{};
    std::array<tagFishBox, kFishKinds> fishBoxes_{};
    std::array<float, kFishKinds> fishC_{};
    std::array<int32_t, kFishKinds> fishD_{};
    int value90_ = 30;
    int value91_ = 300;
    int value92_ = 1;
    int16_t value93_ = 5000;
    int value320_ = 10000;
    int treasureMapOn_ = 0;
    int treasureMapSeconds_ = 0;
    int minFireCoins_ = 0;
    int value324_ = 0;
    int autoFireInterval_ = 300;
    int value326_ = 500;
    int value327_ = 0;
    int bossMultiple_ = 20;
    int64_t storage_ = 0;
    CMD_S_GAME_SETTING setting_;
};

}  // namespace kelp
