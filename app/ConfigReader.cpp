/*
 * Loads the player level table from its plist into a map keyed by level, passing over rows that
 * are not maps.
 */
#include "app/ConfigReader.h"

#include "engine/files/FileUtils.h"

namespace {
constexpr const char* kLevelFile = "user_levelup.plist";
}  // namespace

bool ConfigReader::LoadAllConfig() {
    const engine::ValueVector rows = engine::FileUtils::getInstance()->getValueVectorFromFile(kLevelFile);
    for (const engine::Value& row : rows) {
        if (row.type() != engine::Value::Type::Map)
            continue;
        const engine::ValueMap& entries = row.asValueMap();
        const int level = engine::valueAt(entries, "level").asInt();
        // An existing key is left untouched, so loading again adds levels that are new and keeps
        // the rows already held.
        m_userLevelMap.try_emplace(level, entries);
    }
    return true;
}
