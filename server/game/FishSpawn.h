// One fish as the sea announces it: the create-fish record itself, with what the client needs to
// swim it along the same path. A group is announced by a spawn of its mark kind (27, 28 or 36)
// whose id is the group's leader id; its members follow with the ids after it.
#pragma once

#include "game/protocol/FishRecords.h"

namespace kelp::server::game {

using FishSpawn = CMD_S_CREATE_FISH;

}  // namespace kelp::server::game
