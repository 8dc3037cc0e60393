// The player levels of the fishing tables, read from the level table the game ships
// (user_levelup.plist: an array of dictionaries with "level", "needExp", "gainGold" and
// "gainDiamond"): the experience that reaches a level from the one below it, and what reaching it
// pays. The first row of a level wins, as in the game. Shared read-only by every table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kelp::server::game {

struct LevelRow {
    int64_t needExp = 0;
    int64_t gainGold = 0;
    int64_t gainDiamond = 0;
};

class LevelTable {
public:
    // False with a reason when the text is not a property list of level rows.
    bool parse(const std::string& text, std::string* error);

    // The row of `level`, or null (above the highest level).
    const LevelRow* row(uint32_t level) const;
    size_t size() const { return rows_.size(); }

private:
    std::map<uint32_t, LevelRow> rows_;
};

// The table of a file, read once per process; null with a reason when it cannot be read.
std::shared_ptr<const LevelTable> loadLevelTable(const std::string& path, std::string* error);

}  // namespace kelp::server::game
