// The path store: twelve path sets addressed by path type, filled once per process from the path
// files and the formation builders, read-only afterwards. Lookups never read outside a set: an index
// the set does not hold gives the shared empty path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/world/Formations.h"
#include "game/world/MovePath.h"
#include "game/world/PathFile.h"

namespace kelp {

// The path type as the server sends it; any 32-bit value is accepted and reduced modulo 12.
enum FISH_PATH_TYPE : int32_t {
    FISH_PATH_SMALL = 0,
    FISH_PATH_BIG = 1,
    FISH_PATH_HUGE = 2,
    FISH_PATH_SPECIAL = 3,
    FISH_PATH_SCENE = 7,
    FISH_PATH_CIRCLE1 = 8,
    FISH_PATH_CIRCLE2 = 9,
    FISH_PATH_CIRCLE3 = 10,
    FISH_PATH_HUGE_INSIDE = 11,
};

class CPathManager {
public:
    static constexpr int kSetCount = 12;

    // The process-wide store, created on first use.
    static CPathManager* GetInstance();

    CPathManager();
    ~CPathManager();
    CPathManager(const CPathManager&) = delete;
    CPathManager& operator=(const CPathManager&) = delete;

    // Where InitialisePath reads files (default: names as given, with the standard library).
    void SetFileSource(PathFileSource source);

    // Loads and builds every set once; `root` ends with a slash ("path/"). Always true.
    bool InitialisePath(const std::string& root);
    bool IsInitialised() const { return initialised_; }

    const MovePoints& GetPaths(int32_t type, int32_t index) const;
    // The same path, shared, so that a fish can keep it without copying its points.
    std::shared_ptr<const MovePoints> GetSharedPaths(int32_t type, int32_t index) const;

    void Clear();
    void CalculatePath();
    static void CalculatePath(PathSet& set);

    void CreateScene1CirclePath1();
    void CreateScene1CirclePath2();
    void CreateScene1CirclePath3();

    // The set of a path type 0 … 11, as loaded.
    const PathSet& Set(int type) const { return sets_.at(static_cast<size_t>(type)); }
    // Nominal number of paths of a type 0 … 11 (0 for the types that name no set).
    static int NominalSize(int type);

    // Points held by all sets, and the bytes they and their paths take.
    size_t PointCount() const;
    size_t MemoryBytes() const;

    // The shared, permanently empty path.
    static const std::shared_ptr<const MovePoints>& EmptyPath();

private:
    std::array<PathSet, kSetCount> sets_;
    bool initialised_ = false;
    PathFileSource source_;
};

}  // namespace kelp
