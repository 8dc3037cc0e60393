/*
 * Turns random draws into spawn records appended to the caller's list. Apart from the formation, a
 * wave finds its path before it takes any id, so a wave without a path appends nothing and leaves
 * no gap in the ids. The formation instead walks fixed index ranges of a path set and gives each
 * range one kind. All draws come from one shared generator, so adding, removing or reordering a
 * draw changes the later waves of the same seed.
 */
#include "server/game/SeaWaves.h"

namespace kelp::server::game {
namespace {

// A stretch of a formation set whose paths carry one kind.
struct Stretch {
    // Index of the first path in the set; the stretch covers first up to, but not including, first
    // + count.
    int32_t first;
    int32_t count;
    FishRole role;
};

// Rings get small fish, each ring its own kind; the centres of the rings big ones.
const std::vector<Stretch>& formationStretches(int32_t type) {
    // The stretches must follow the order of the paths in the set, without gaps or overlaps. Here
    // two equal halves of 121 paths each make 242: 50 + 40 + 30 ring paths and a centre, then the
    // same again from index 121.
    static const std::vector<Stretch> kRings = {
        {0, 50, FishRole::Small},  {50, 40, FishRole::Small},  {90, 30, FishRole::Small},  {120, 1, FishRole::Large},
        {121, 50, FishRole::Small}, {171, 40, FishRole::Small}, {211, 30, FishRole::Small}, {241, 1, FishRole::Large}};
    static const std::vector<Stretch> kRingAndFive = {
        {0, 100, FishRole::Small},  {100, 1, FishRole::Large},  {101, 20, FishRole::Small}, {121, 1, FishRole::Medium},
        {122, 20, FishRole::Small}, {142, 1, FishRole::Medium}, {143, 20, FishRole::Small}, {163, 1, FishRole::Medium},
        {164, 20, FishRole::Small}, {184, 1, FishRole::Medium}, {185, 20, FishRole::Small}};
    static const std::vector<Stretch> kOrbits = {
        {0, 30, FishRole::Small},   {30, 25, FishRole::Small},  {55, 20, FishRole::Small},  {75, 15, FishRole::Small},
        {90, 30, FishRole::Small},  {120, 25, FishRole::Small}, {145, 20, FishRole::Small}, {165, 15, FishRole::Small},
        {180, 1, FishRole::Large},  {181, 1, FishRole::Large}};
    switch (type) {
        case FISH_PATH_CIRCLE1: return kRings;
        case FISH_PATH_CIRCLE2: return kRingAndFive;
        default: return kOrbits;
    }
}

}  // namespace

// Draws up to eight times and gives up after that, so the count of random numbers used depends on
// the paths met. On false, `index` may still hold a rejected path and must not be used.
bool WaveMaker::pickPath(int32_t type, int32_t& index) {
    const PathSet& set = assets_.paths().Set(type);
    if (set.empty()) return false;
    // A path cut to nothing (a trimmed huge path that never enters the inner box) is passed over.
    for (int attempt = 0; attempt < 8; ++attempt) {
        index = random_.below(static_cast<int>(set.size()));
        if (set[static_cast<size_t>(index)]->points.size() >= 2) return true;
    }
    return false;
}

uint16_t WaveMaker::pickKind(FishRole role) {
    const std::vector<uint16_t>& kinds = assets_.kinds().kindsOf(role);
    // The role needs at least one kind in the catalogue: below(0) gives 0, which is no valid index
    // into an empty list.
    return kinds[static_cast<size_t>(random_.below(static_cast<int>(kinds.size())))];
}

FishSpawn WaveMaker::fish(SeaIds& ids, uint16_t kind, int32_t type, int32_t index, float speed) {
    FishSpawn f;
    f.dwFishID = ids.nextFish++;
    f.dwFishKind = kind;
    f.nPathType = type;
    f.nPathIndex = index;
    f.fSpeed = speed;
    f.nMultiple = assets_.kinds().multiple(kind);
    f.dwRing = kind == FishCatalog::kRingKind ? 1 : 0;
    return f;
}

void WaveMaker::school(SeaIds& ids, std::vector<FishSpawn>& out) {
    int32_t index = 0;
    if (!pickPath(FISH_PATH_SMALL, index)) return;
    const uint16_t kind = pickKind(FishRole::Small);
    const int count = random_.between(3, 6);
    const float speed = random_.real(1.0f, 1.3f);
    const float spacing = random_.real(0.3f, 0.5f);  // 36 to 60 travel units apart
    for (int i = 0; i < count; ++i) {
        FishSpawn f = fish(ids, kind, FISH_PATH_SMALL, index, speed);
        // The fish share path and speed, so the delay alone strings them out: with a spacing of
        // 0.4, four fish start at 0, 0.4, 0.8 and 1.2.
        f.fDelay = spacing * static_cast<float>(i);
        f.fOffsetX = random_.real(-14.0f, 14.0f);
        f.fOffsetY = random_.real(-14.0f, 14.0f);
        out.push_back(f);
    }
}

void WaveMaker::single(FishRole role, SeaIds& ids, std::vector<FishSpawn>& out) {
    int32_t type = FISH_PATH_BIG;
    // Medium fish keep this speed; large ones draw again and special ones take a fixed value. The
    // draw happens for every role, even one that ends in the default case with nothing appended.
    float speed = random_.real(0.9f, 1.1f);
    int count = 1;
    switch (role) {
        case FishRole::Medium: count = random_.chance(30) ? 2 : 1; break;
        case FishRole::Large:
            type = random_.chance(50) ? FISH_PATH_HUGE : FISH_PATH_HUGE_INSIDE;
            speed = random_.real(0.7f, 0.85f);
            break;
        case FishRole::Special:
            type = FISH_PATH_SPECIAL;
            speed = 0.8f;
            break;
        default: return;
    }
    int32_t index = 0;
    if (!pickPath(type, index)) return;
    const uint16_t kind = pickKind(role);
    for (int i = 0; i < count; ++i) {
        FishSpawn f = fish(ids, kind, type, index, speed);
        // The second fish of a medium pair follows 1.2 behind the first on the same path; a lone
        // fish has delay 0.
        f.fDelay = 1.2f * static_cast<float>(i);
        out.push_back(f);
    }
}

void WaveMaker::summoned(uint16_t kind, SeaIds& ids, std::vector<FishSpawn>& out) {
    int32_t index = 0;
    if (!pickPath(FISH_PATH_BIG, index)) return;
    out.push_back(fish(ids, kind, FISH_PATH_BIG, index, random_.real(0.9f, 1.1f)));
}

void WaveMaker::boss(SeaIds& ids, std::vector<FishSpawn>& out) {
    const int32_t type = random_.chance(50) ? FISH_PATH_HUGE : FISH_PATH_HUGE_INSIDE;
    int32_t index = 0;
    if (!pickPath(type, index)) return;
    out.push_back(fish(ids, pickKind(FishRole::Boss), type, index, 0.6f));
}

void WaveMaker::group(SeaIds& ids, std::vector<FishSpawn>& out) {
    static const uint16_t kMarks[] = {FishCatalog::kTripleMark, FishCatalog::kQuadMark, FishCatalog::kOrbMark};
    const uint16_t mark = kMarks[random_.below(3)];
    int32_t index = 0;
    if (!pickPath(FISH_PATH_BIG, index)) return;
    // Taken only once a path is found; the leader and its members all carry this number.
    const int32_t groupId = ids.nextGroup++;
    const float speed = random_.real(0.85f, 1.0f);
    FishSpawn leader = fish(ids, mark, FISH_PATH_BIG, index, speed);
    leader.nGroupID = groupId;
    out.push_back(leader);

    // Members swim side by side: a triangle, a square, or the one fish the orb rides on.
    struct Place {
        float x, y;
    };
    static const Place kTriangle[] = {{0.0f, -46.0f}, {-40.0f, 23.0f}, {40.0f, 23.0f}};
    static const Place kSquare[] = {{-36.0f, -36.0f}, {36.0f, -36.0f}, {36.0f, 36.0f}, {-36.0f, 36.0f}};
    static const Place kCentre[] = {{0.0f, 0.0f}};
    // The chosen array must hold at least groupSize(mark) places, because the loop below indexes
    // it by member: three for the triangle, four for the square, one for the centre.
    const Place* places = mark == FishCatalog::kTripleMark ? kTriangle : mark == FishCatalog::kQuadMark ? kSquare : kCentre;
    const uint16_t kind = pickKind(mark == FishCatalog::kOrbMark ? FishRole::Medium : FishRole::Small);
    for (int i = 0; i < FishCatalog::groupSize(mark); ++i) {
        // Same path, speed and start as the leader, so the offsets alone set the members apart and
        // the shape holds along the way. Ids are taken right after the leader's, which keeps them
        // consecutive.
        FishSpawn member = fish(ids, kind, FISH_PATH_BIG, index, speed);
        member.nGroupID = groupId;
        member.fOffsetX = places[i].x;
        member.fOffsetY = places[i].y;
        out.push_back(member);
    }
}

void WaveMaker::formation(SeaIds& ids, std::vector<FishSpawn>& out) {
    // Relies on the three formation types having consecutive values from FISH_PATH_CIRCLE1.
    const int32_t type = FISH_PATH_CIRCLE1 + random_.below(3);
    const int32_t paths = static_cast<int32_t>(assets_.paths().Set(type).size());
    for (const Stretch& stretch : formationStretches(type)) {
        const uint16_t kind = pickKind(stretch.role);
        // A set shorter than its table is cut off instead of read past its end: with 100 paths,
        // the stretch from 90 to 119 gives only 90 to 99, and later stretches give nothing, though
        // each still draws a kind.
        for (int32_t i = stretch.first; i < stretch.first + stretch.count && i < paths; ++i)
            out.push_back(fish(ids, kind, type, i, 1.0f));
    }
}

}  // namespace kelp::server::game
