// What every fishing table of a server reads and nobody changes: the fish kinds and the fish path
// store (the generated path files and the formation sets, the same ones the client loads). Shared
// by every table of every server in the process, read-only, from any thread. The kinds are read
// at once; the paths on first use (the first sea that starts), once per process and folder.
#pragma once

#include "game/world/FishBoxTable.h"
#include "game/world/PathManager.h"
#include "server/game/FishCatalog.h"

#include <memory>
#include <mutex>
#include <string>

namespace kelp::server::game {

class SeaAssets {
public:
    SeaAssets(std::string pathFolder, FishCatalog kinds);

    const FishCatalog& kinds() const { return kinds_; }
    // The hit boxes of the kinds, as the table's configuration gives them to the players.
    const FishBoxTable& boxes() const { return boxes_; }
    // Missing path files only thin the sea out: a set without paths is never used (the path
    // store logs each folder that stops short).
    const CPathManager& paths() const;

private:
    std::string pathFolder_;
    FishCatalog kinds_;
    FishBoxTable boxes_;
    mutable std::once_flag loaded_;
    mutable CPathManager paths_;
};

// The assets of a path folder (holding small/, big/, huge/, special/ and scene/) and a fish
// kinds file; the same pair gives the same assets for the life of the process. Null with a
// reason when the fish kinds cannot be read.
std::shared_ptr<const SeaAssets> loadSeaAssets(const std::string& pathFolder, const std::string& fishKindsFile,
                                               std::string* error);

}  // namespace kelp::server::game
