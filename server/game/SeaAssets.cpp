/*
 * Builds the fish data that tables share and caches it for the process. loadSeaAssets, under one
 * lock, returns the stored object for a folder and kinds file, or reads the kinds and creates it.
 * The paths load later, inside the first call of paths(), where call_once lets one thread load
 * while others wait.
 */
#include "server/game/SeaAssets.h"

#include <map>
#include <utility>

namespace kelp::server::game {

SeaAssets::SeaAssets(std::string pathFolder, FishCatalog kinds)
    : pathFolder_(std::move(pathFolder)), kinds_(std::move(kinds)) {
    for (int k = 0; k < FishCatalog::kKinds; ++k)
        boxes_.Set(static_cast<uint32_t>(k), FishBox{kinds_.kind(k).width, kinds_.kind(k).height});
}

const CPathManager& SeaAssets::paths() const {
    std::call_once(loaded_, [this] {
        std::string root = pathFolder_;
        // An empty folder stays empty, since a slash added to it would mean the root of the file
        // system.
        if (!root.empty() && root.back() != '/') root += '/';
        paths_.SetFileSource(FolderFileSource(""));
        paths_.InitialisePath(root);
    });
    return paths_;
}

std::shared_ptr<const SeaAssets> loadSeaAssets(const std::string& pathFolder, const std::string& fishKindsFile,
                                               std::string* error) {
    // Kept for the process: servers come and go (tests start one per test), the store stays.
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<const SeaAssets>> loaded;
    std::lock_guard lock(mutex);
    auto& slot = loaded[{pathFolder, fishKindsFile}];
    if (slot) return slot;
    FishCatalog kinds;
    if (!kinds.load(fishKindsFile, error)) {
        // The lookup above already inserted an empty slot; erasing it leaves no entry for a failed
        // load, and `slot` must not be used afterwards.
        loaded.erase({pathFolder, fishKindsFile});
        return nullptr;
    }
    slot = std::make_shared<const SeaAssets>(pathFolder, std::move(kinds));
    return slot;
}

}  // namespace kelp::server::game
