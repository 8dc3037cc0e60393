#include "server/game/SeaAssets.h"

#include <map>
#include <mutex>
#include <utility>

namespace kelp::server::game {
namespace {

struct Loaded {
    std::mutex mutex;
    // Kept for the process: servers come and go (tests start one per test), the store stays.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const SeaAssets>> byPlace;
};

Loaded& loaded() {
    static Loaded instance;
    return instance;
}

std::string describeShortSets(const CPathManager& paths) {
    static const std::pair<int, const char*> kFileSets[] = {
        {FISH_PATH_SMALL, "small"}, {FISH_PATH_BIG, "big"}, {FISH_PATH_HUGE, "huge"},
        {FISH_PATH_SPECIAL, "special"}, {FISH_PATH_SCENE, "scene"}};
    std::string out;
    for (const auto& [type, name] : kFileSets) {
        const size_t have = paths.Set(type).size();
        const int nominal = CPathManager::NominalSize(type);
        if (have >= static_cast<size_t>(nominal)) continue;
        if (!out.empty()) out += ", ";
        out += std::string(name) + " " + std::to_string(have) + " of " + std::to_string(nominal);
    }
    return out;
}

}  // namespace

std::shared_ptr<const SeaAssets> loadSeaAssets(const std::string& pathFolder, const std::string& fishKindsFile,
                                               std::string* error) {
    Loaded& cache = loaded();
    std::lock_guard lock(cache.mutex);
    auto& slot = cache.byPlace[{pathFolder, fishKindsFile}];
    if (slot) return slot;

    auto assets = std::make_shared<SeaAssets>();
    if (!assets->kinds.load(fishKindsFile, error)) return nullptr;
    std::string root = pathFolder;
    if (!root.empty() && root.back() != '/') root += '/';
    assets->paths.SetFileSource(FolderFileSource(""));
    assets->paths.InitialisePath(root);
    assets->shortSets = describeShortSets(assets->paths);
    slot = std::move(assets);
    return slot;
}

}  // namespace kelp::server::game
