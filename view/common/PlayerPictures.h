// The pictures that show a player wherever the player appears (header, table list): the head of
// face number n (of twelve), the frame around it (plain up to face 4, then one per face), and the
// VIP badge of a level.
#pragma once

#include "view/ui/TextFormat.h"

#include <string>

inline std::string faceName(unsigned long faceId) { return numbered("face_%d.png", static_cast<long long>(faceId % 12)); }

inline std::string faceFrameName(unsigned long faceId) {
    return numbered("face_frame%d.png", static_cast<long long>(faceId > 4 ? faceId - 5 : 0));
}

// `levels` is how many badges the level wraps round (the header uses ten, its update eleven).
inline std::string vipIconName(unsigned long level, unsigned long levels) {
    return numbered("icon_vip%d.png", static_cast<long long>(level % levels));
}
