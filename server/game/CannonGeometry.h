// The cannons' places at a table, under the names the tables use: the geometry itself is the
// world's (game/world/CannonGeometry.h), shared with the players that fire from it.
#pragma once

#include "game/world/CannonGeometry.h"

namespace kelp::server::game {

using kelp::bulletAt;
using kelp::cannonMuzzle;
using kelp::cannonPivot;
using kelp::WorldPoint;

}  // namespace kelp::server::game
