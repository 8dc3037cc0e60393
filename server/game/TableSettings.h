// What the development server's fishing tables are made of: where they read their fish paths
// and fish kinds (the build tree's generated paths and the authored kinds table by default), the
// pace of their sea, the rules they send when a game starts, their economy, their skills, and the
// contests and side services of the rooms.
#pragma once

#include "kelp/BuildSettings.h"
#include "server/game/ContestSettings.h"
#include "server/game/EconomySettings.h"
#include "server/game/SeaSettings.h"
#include "server/game/SkillSettings.h"

#include <cstdint>
#include <string>

namespace kelp::server::game {

struct TableSettings {
    // The folder holding small/, big/, huge/, special/ and scene/.
    std::string pathFolder = std::string(build::kGeneratedAssetsDir) + "/path";
    std::string fishKindsFile = std::string(build::kAuthoredAssetsDir) + "/fish_kinds.txt";
    SeaSettings sea;
    int32_t bossMultiple = 20;
    int32_t autoFireMilliseconds = 300;
    EconomySettings economy;
    ContestSettings contests;
    SkillSettings skills;
};

}  // namespace kelp::server::game
