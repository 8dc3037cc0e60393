/*
 * Fills the path sets from numbered files and the formation builders, measures each path, then
 * answers lookups by type and index. A file source must be set before loading, because a later
 * change has no effect until the sets are cleared and loaded again. Lookups test the actual set
 * size, so before loading they give the empty path.
 */
#include "game/world/PathManager.h"

namespace kelp {
namespace {

// Lookups wrap by these figures, so the file counts in InitialisePath must match them; the zeros
// of types 4 to 6 must never be used as divisors.
constexpr std::array<int, CPathManager::kSetCount> kNominalSizes = {208, 130, 62, 24, 0, 0,
                                                                    0,   8,   242, 205, 182, 62};

bool ReducesIndexModulo(int type) { return (type >= 0 && type <= 3) || type == 7 || type == 11; }
bool IsFormation(int type) { return type >= 8 && type <= 10; }

}  // namespace

CPathManager* CPathManager::GetInstance() {
    static CPathManager* instance = new CPathManager();  // kept for the process
    return instance;
}

CPathManager::CPathManager() : source_(FolderFileSource("")) {}

CPathManager::~CPathManager() { Clear(); }

void CPathManager::SetFileSource(PathFileSource source) { source_ = std::move(source); }

const std::shared_ptr<const MovePoints>& CPathManager::EmptyPath() {
    static const std::shared_ptr<const MovePoints> empty = std::make_shared<const MovePoints>();
    return empty;
}

int CPathManager::NominalSize(int type) {
    if (type < 0 || type >= kSetCount) return 0;
    return kNominalSizes[static_cast<size_t>(type)];
}

bool CPathManager::InitialisePath(const std::string& root) {
    if (initialised_) return true;
    Clear();
    ReadPath(root + "small/", 208, sets_[FISH_PATH_SMALL], source_);
    ReadPath(root + "big/", 130, sets_[FISH_PATH_BIG], source_);
    ReadPath(root + "huge/", 62, sets_[FISH_PATH_HUGE], source_);
    FilterPath(root + "huge/", 62, sets_[FISH_PATH_HUGE_INSIDE], source_);
    ReadPath(root + "special/", 24, sets_[FISH_PATH_SPECIAL], source_);
    ReadPath(root + "scene/", 8, sets_[FISH_PATH_SCENE], source_);
    CreateScene1CirclePath1();
    CreateScene1CirclePath2();
    CreateScene1CirclePath3();
    initialised_ = true;
    // Runs after the formations are built, so that built and loaded paths alike get their total
    // length.
    CalculatePath();
    return true;
}

std::shared_ptr<const MovePoints> CPathManager::GetSharedPaths(int32_t type, int32_t index) const {
    // The remainder keeps the sign of the type: 14 selects set 2, −1 stays −1 and gives the empty
    // path, but −12 becomes 0 and selects the small set.
    const int t = type % kSetCount;
    if (t < 0 || index < 0) return EmptyPath();
    int i = index;
    // Small index 210 wraps to 2 (210 − 208); a formation index is not wrapped and gives the empty
    // path once past the end of its set.
    if (ReducesIndexModulo(t))
        i = index % kNominalSizes[static_cast<size_t>(t)];
    else if (!IsFormation(t))
        return EmptyPath();
    // A set may hold fewer paths than its nominal size when files are missing.
    const PathSet& set = sets_[static_cast<size_t>(t)];
    if (static_cast<size_t>(i) >= set.size()) return EmptyPath();
    return set[static_cast<size_t>(i)];
}

const MovePoints& CPathManager::GetPaths(int32_t type, int32_t index) const {
    // The temporary shared pointer ends here, so the reference relies on the set or the static
    // empty path holding the object; don't keep it across Clear.
    return *GetSharedPaths(type, index);
}

void CPathManager::Clear() {
    for (PathSet& set : sets_) set.clear();
    initialised_ = false;
}

void CPathManager::CalculatePath(PathSet& set) {
    for (const auto& path : set) path->CalTotalLength();
}

void CPathManager::CalculatePath() {
    for (PathSet& set : sets_) CalculatePath(set);
}

void CPathManager::CreateScene1CirclePath1() { AppendFormation1(sets_[FISH_PATH_CIRCLE1]); }
void CPathManager::CreateScene1CirclePath2() { AppendFormation2(sets_[FISH_PATH_CIRCLE2]); }
void CPathManager::CreateScene1CirclePath3() { AppendFormation3(sets_[FISH_PATH_CIRCLE3]); }

size_t CPathManager::PointCount() const {
    size_t count = 0;
    for (const PathSet& set : sets_)
        for (const auto& path : set) count += path->points.size();
    return count;
}

size_t CPathManager::MemoryBytes() const {
    size_t bytes = sizeof(*this);
    for (const PathSet& set : sets_) {
        // Capacity, not size: reserved but unused slots take memory too.
        bytes += set.capacity() * sizeof(PathSet::value_type);
        for (const auto& path : set) {
            // The path object and its control block share one allocation (make_shared).
            bytes += sizeof(MovePoints) + 2 * sizeof(long) + path->points.capacity() * sizeof(CMovePoint);
        }
    }
    return bytes;
}

}  // namespace kelp
