// One fish as the sea announces it: what the client needs to swim it along the same path (the
// create-fish record's fields). A group is announced by a spawn of its mark kind (27, 28 or 36)
// whose id is the group's leader id; its members follow with the ids after it.
#pragma once

#include <cstdint>

namespace kelp::server::game {

struct FishSpawn {
    uint32_t id = 0;
    uint32_t kind = 0;
    int32_t pathIndex = 0;
    int32_t pathType = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float delay = 0.0f;      // start delay, in units of 120 travel units
    float travelled = 0.0f;  // distance already swum
    int32_t group = -1;      // −1 outside any group
    float speed = 1.0f;
    int32_t multiple = 0;
    uint32_t ring = 0;

    bool operator==(const FishSpawn&) const = default;
};

}  // namespace kelp::server::game
