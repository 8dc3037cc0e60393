/*
 * Turns the level list into a map keyed by level number and shares one copy per path.
 * loadLevelTable reads the file, has parse fill a fresh table and keeps it for later callers, who
 * get the same object without another read.
 */
#include "server/game/LevelTable.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace kelp::server::game {
namespace {

// An <integer> value; false for any other element or text that is not a whole number.
bool integerOf(const pugi::xml_node& value, int64_t& out) {
    if (std::string(value.name()) != "integer") return false;
    const char* text = value.child_value();
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    // Text without digits leaves end at its start, and a leftover character stops it early: "12"
    // passes, "12a" and an empty element do not.
    return end != text && *end == '\0';
}

}  // namespace

bool LevelTable::parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return fail("not an XML property list");
    const pugi::xml_node array = doc.child("plist").child("array");
    if (!array) return fail("no array of levels");
    std::map<uint32_t, LevelRow> rows;
    for (const pugi::xml_node& dict : array.children("dict")) {
        int64_t level = -1;
        LevelRow row;
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
            const std::string name = key.child_value();
            int64_t value = 0;
            // The value is the element right after its key. Anything but an integer is skipped, so
            // a level written as a string stays -1 and fails the whole parse below.
            if (!integerOf(key.next_sibling(), value)) continue;
            if (name == "level") level = value;
            if (name == "needExp") row.needExp = value;
            if (name == "gainGold") row.gainGold = value;
            if (name == "gainDiamond") row.gainDiamond = value;
        }
        if (level < 0 || level > UINT32_MAX) return fail("a row without its level");
        rows.emplace(static_cast<uint32_t>(level), row);  // the first row of a level stays
    }
    // Replaced only after the last row passed, so a failed parse leaves the earlier rows in place.
    rows_ = std::move(rows);
    return true;
}

const LevelRow* LevelTable::row(uint32_t level) const {
    auto it = rows_.find(level);
    return it == rows_.end() ? nullptr : &it->second;
}

std::shared_ptr<const LevelTable> loadLevelTable(const std::string& path, std::string* error) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const LevelTable>> loaded;
    // Held during the read as well, so two threads asking for one path do not both parse it.
    // Failures are not kept: a later call tries the file again.
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(path); it != loaded.end()) return it->second;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the level table " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto table = std::make_shared<LevelTable>();
    std::string why;
    if (!table->parse(text.str(), &why)) {
        if (error) *error = path + ": " + why;
        return nullptr;
    }
    loaded[path] = table;
    return table;
}

}  // namespace kelp::server::game
