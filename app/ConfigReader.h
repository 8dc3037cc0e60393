// The player level table from "user_levelup.plist": for each level the experience needed and the
// gold and diamonds it awards. The logon scene reloads it each time it is entered.
#pragma once

#include "app/Singleton.h"
#include "engine/base/Value.h"

#include <unordered_map>

// A copy of one row of the table (text keys to values).
class UserLevelRow {
public:
    UserLevelRow() = default;
    explicit UserLevelRow(engine::ValueMap row) : row_(std::move(row)) {}

    // The entries "needExp", "gainGold" and "gainDiamond"; 0 when missing.
    int GetNeedExp() const { return engine::valueAt(row_, "needExp").asInt(); }
    int GetGainGold() const { return engine::valueAt(row_, "gainGold").asInt(); }
    int GetGainDiamond() const { return engine::valueAt(row_, "gainDiamond").asInt(); }
    const engine::ValueMap& values() const { return row_; }

private:
    engine::ValueMap row_;
};

class ConfigReader {
public:
    static ConfigReader* getInstance() { return Singleton<ConfigReader>::instance(); }

    // Reads "user_levelup.plist" into the map; the first row of a level wins. Returns true.
    bool LoadAllConfig();

    // By level. A level that is not in the table reads as an empty row (all zero).
    std::unordered_map<int, UserLevelRow> m_userLevelMap;
};
