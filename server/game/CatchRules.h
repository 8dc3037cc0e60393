// How a table judges a catch request. First the claims: the fish it names count only when they
// swim in the table's own sea and come close to where the bullet may be by now; a group member
// stands for its group, named by the leader id. Then, target by target, the table's random
// numbers decide, and a taken target brings down what the game shows dying with it: a group all
// its members, the electric fish its lightning's victims, the ring fish the fish around it, the
// bomb fish (kind 31) every fish but kinds 30 and 32.
#pragma once

#include "game/protocol/CatchRecords.h"
#include "server/game/ChairBullets.h"
#include "server/game/EconomySettings.h"
#include "server/game/Sea.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelp::server::game {

// Where a bullet may be now: points along its flight around the age the table counts (the
// shooter's clock may differ), and the fish it homes on when it was fired locked; for a laser the
// whole ray from the cannon's pivot to the edge of the sea. A fish still waiting off screen (a
// start delay, or no step since its wave came) that shows up within that time counts where its
// path starts: the shooter's screen may be the moment ahead that shows it.
class BulletReach {
public:
    BulletReach(const FlyingBullet& bullet, const Sea& sea, const EconomySettings& economy);
    // The laser's ray: from `pivot` along the angle (radians, clockwise from up) until it leaves
    // the 1280 × 720 sea.
    static BulletReach ray(WorldPoint pivot, float angle, const EconomySettings& economy);
    // Whether the fish's box comes within the net and the tolerance of one of the points.
    bool near(const CFish& fish) const;

private:
    BulletReach() = default;
    static constexpr int kMostPoints = 96;
    std::array<WorldPoint, kMostPoints> points_{};
    int count_ = 0;
    float tolerance_ = 0.0f;
    double window_ = 0.0;  // seconds the shooter's clock may differ by
};

// A fish, or a group named by its leader id.
struct CatchTarget {
    uint32_t id = 0;
    bool group = false;
    bool operator==(const CatchTarget&) const = default;
};

struct CatchClaims {
    std::array<CatchTarget, kCatchRequestFish> targets{};
    int count = 0;
    int dead = 0;  // named fish the sea no longer has (caught, swum off, never there)
    int far = 0;   // named fish nowhere near the bullet
};

// The targets of a request, each once, in the order named.
CatchClaims judgeClaims(const Sea& sea, const CMD_C_CATCH_FISH& request, const BulletReach& reach);

struct Catch {
    uint32_t reportedId = 0;       // the fish, or the group's leader id
    uint32_t shownOn = 0;          // the fish the players' screens show it on (a group's first member)
    int64_t multiple = 0;          // what it pays, in bullet multiples
    std::vector<uint32_t> listed;  // the catch record's further fish (at most 50)
    std::vector<uint16_t> kinds;   // the kinds of every fish that left the sea with it
};

// Draws for one of `named` targets: taken with chance returnRate ÷ (its pay × named), at most 1.
// A taken target's fish leave the sea. Nothing when it is not taken or is gone meanwhile.
std::optional<Catch> drawCatch(Sea& sea, const CatchTarget& target, int named, SeaRandom& random,
                               const EconomySettings& economy);
// The same without the draw: the target is taken (nothing when it is gone).
std::optional<Catch> takeCatch(Sea& sea, const CatchTarget& target, const EconomySettings& economy);

// A blast at `centre`: the small and medium fish on their own within `radius` of it, nearest
// first (at most the catch record's 50), except `spared`; they leave the sea. Nothing (multiple 0)
// when none is there.
Catch takeAround(Sea& sea, WorldPoint centre, float radius, uint32_t spared);

}  // namespace kelp::server::game
