#include "server/plaza/PlazaSettings.h"

namespace kelp::server::plaza {

std::vector<RoomListing> defaultRooms() {
    std::vector<RoomListing> rooms;
    // Match room: entry fee shown with "match_fee", a match from 20:00 to 22:00.
    rooms.push_back({RoomInfo{0, 0, 0, 2, 1000, 0, 0, 20, 22}, 100, 20, "match-0"});
    const int32_t enterScore[5] = {0, 5000, 50000, 500000, 2000000};
    const int32_t cannon[5] = {1, 50, 200, 500, 1000};
    for (int32_t i = 0; i < 5; ++i)
        rooms.push_back({RoomInfo{i, enterScore[i], 1, 0, 0, 0, cannon[i], 0, 0}, static_cast<uint32_t>(200 + i), 20,
                         "fishing-" + std::to_string(i)});
    // PK room: a stake of 100 000 gold.
    rooms.push_back({RoomInfo{0, 100000, 2, 0, 100000, 0, 0, 0, 0}, 300, 20, "pk-0"});
    return rooms;
}

}  // namespace kelp::server::plaza
