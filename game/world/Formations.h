// The three scripted formation sets: rings of fish crossing the screen (formation 1), a large ring
// and five small rings entering from the left (formation 2), and fish orbiting a centre once before
// leaving along their heading (formation 3). Built in code, once per process.
#pragma once

#include <memory>
#include <vector>

#include "game/world/MovePath.h"

namespace kelp {

using PathSet = std::vector<std::shared_ptr<MovePoints>>;

void AppendFormation1(PathSet& set);  // 242 paths
void AppendFormation2(PathSet& set);  // 205 paths
void AppendFormation3(PathSet& set);  // 182 paths

}  // namespace kelp
