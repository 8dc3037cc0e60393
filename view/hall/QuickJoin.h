// Which fishing room the hall's quick join enters for the player's highest unlocked cannon
// multiple: room 0 for 1 … 99, room 2 for 101 … 499, room 3 for 501 … 9999, and room 0 for
// everything else (the bounds 100 and 500 themselves, 0, and 10 000 or more).
#pragma once

#include <cstdint>

inline int quickJoinRoomIndex(uint32_t maxCannonMultiple) {
    if (maxCannonMultiple >= 1 && maxCannonMultiple <= 99) return 0;
    if (maxCannonMultiple >= 101 && maxCannonMultiple <= 499) return 2;
    if (maxCannonMultiple >= 501 && maxCannonMultiple <= 9999) return 3;
    return 0;
}
