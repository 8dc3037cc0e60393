#include "game/world/CannonGeometry.h"

#include <cmath>

namespace kelp {
namespace {

constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;
constexpr float kMuzzle = 120.0f;

// The cannon layer sits at the centre of the screen; a cannon's barrel is 10 units below its
// node's origin, turned with the node (upper cannons are turned 180°). Screen frame, y up.
struct Seat {
    float x, y;
    bool upper;
};
constexpr Seat kFourSeats[4] = {{-170, -320, false}, {170, -320, false}, {-170, 320, true}, {170, 320, true}};
constexpr Seat kPkSeats[2] = {{-50, -320, false}, {-50, 320, true}};

// A coordinate bounced between 0 and `size` (the way a bullet reflects off an edge).
float fold(float v, float size) {
    float r = std::fmod(v, 2.0f * size);
    if (r < 0.0f) r += 2.0f * size;
    return r > size ? 2.0f * size - r : r;
}

}  // namespace

WorldPoint cannonPivot(int32_t roomType, uint16_t chair) {
    const Seat& seat = roomType == 2 && chair < 2 ? kPkSeats[chair] : kFourSeats[chair % 4];
    const float barrel = seat.upper ? 10.0f : -10.0f;
    const float screenX = kWidth / 2 + seat.x;
    const float screenY = kHeight / 2 + seat.y + barrel;
    return {screenX, kHeight - screenY};
}

WorldPoint cannonMuzzle(int32_t roomType, uint16_t chair, float angle) {
    const WorldPoint pivot = cannonPivot(roomType, chair);
    return {pivot.x + kMuzzle * std::sin(angle), pivot.y - kMuzzle * std::cos(angle)};
}

WorldPoint bulletAt(WorldPoint from, float angle, float distance) {
    return {fold(from.x + distance * std::sin(angle), kWidth), fold(from.y - distance * std::cos(angle), kHeight)};
}

}  // namespace kelp
