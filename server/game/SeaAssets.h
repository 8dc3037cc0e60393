// What every fishing table of a server reads and nobody changes: the fish path store (the
// generated path files and the formation sets, the same ones the client loads) and the fish
// kinds. Loaded once per process for a given folder and file and shared by every table of every
// server in it, read-only, from any thread.
#pragma once

#include "game/world/PathManager.h"
#include "server/game/FishCatalog.h"

#include <memory>
#include <string>

namespace kelp::server::game {

struct SeaAssets {
    CPathManager paths;
    FishCatalog kinds;
    // Path sets that hold fewer paths than the game's nominal size (missing files), for the log;
    // empty when every set is whole.
    std::string shortSets;
};

// The folder holding the path folders (small/, big/, huge/, special/, scene/) and the fish kinds
// file. Null with a reason when the fish kinds cannot be read; missing path files only thin the
// sea out (a set without paths is never used) and are reported in `shortSets`.
std::shared_ptr<const SeaAssets> loadSeaAssets(const std::string& pathFolder, const std::string& fishKindsFile,
                                               std::string* error);

}  // namespace kelp::server::game
