// The shapes of the five path sets. Every path starts outside the 1280 × 720 area, crosses it and
// leaves: small-fish paths quick and lively, big and huge ones wide and slow (every huge path passes
// through the inner box 150…900 × 100…600), special ones dramatic (loops, spirals, figure eights),
// scene paths broad crossings a whole school can follow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pathgen/Curve.h"

namespace pathgen {

struct PathSetDesign {
    std::string folder;     // "small", "big", ...
    int count;
    double maxTurn;         // largest heading change between neighbouring points, degrees
};

// The sets in file order with their sizes.
const std::vector<PathSetDesign>& PathSetDesigns();

// Path `index` of the named set; deterministic from the seed. A later attempt draws another shape
// (the writer asks again when a shape fails its checks). Empty for an unknown set.
std::vector<Sample> DesignPath(const std::string& folder, int index, int attempt, uint64_t seed);

}  // namespace pathgen
