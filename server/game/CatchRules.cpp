/*
 * Turns named fish into catches in two stages. judgeClaims reduces the ids to distinct targets and
 * tests each against a BulletReach, a row of points along a flight or ray, without changing the
 * sea. drawCatch or takeCatch then handles one target: gatherCatch collects the victims and their
 * summed multiple, and only afterwards are the fish removed. One catch can remove fish that a
 * later target names, so each target is looked up again by id and yields nothing once it is gone.
 */
#include "server/game/CatchRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelp::server::game {
namespace {

constexpr float kNetRadius = 12.0f;  // every bullet's net
constexpr uint16_t kBombFish = 31;   // its catch clears the screen
constexpr uint16_t kMapFish = 30;    // kinds 30 and 32 stay when the screen is cleared
constexpr uint16_t kCardFish = 32;
constexpr int kMostElectricVictims = kCatchRecordFish - 1;  // the first entry is the electric fish itself

float distanceSquared(float ax, float ay, float bx, float by) {
    const float dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

// The group's members still swimming: leader + 1 … leader + its size, in that order.
template <typename Visit>
void forEachMember(const Sea& sea, const FishSpawn& mark, Visit&& visit) {
    const int size = FishCatalog::groupSize(static_cast<uint16_t>(mark.dwFishKind));
    for (int i = 1; i <= size; ++i) {
        // Members that are gone are skipped, and the group check keeps out a fish that has the id
        // but belongs elsewhere.
        const CFish* member = sea.find(mark.dwFishID + static_cast<uint32_t>(i));
        if (member && member->GetGroup() == mark.nGroupID) visit(*member);
    }
}

// The mark of the group a leader id names, when its first member (the one the players' screens
// show the catch on) still swims.
const FishSpawn* groupLedBy(const Sea& sea, uint32_t leader) {
    const CFish* first = sea.find(leader + 1);
    if (!first || first->GetGroup() < 0) return nullptr;
    const FishSpawn* mark = sea.groupMark(first->GetGroup());
    // The leader must match exactly: with leader 500 and members 501 and 502, asking for 501 finds
    // fish 502, whose mark says 500, so the answer is null.
    return mark && mark->dwFishID == leader ? mark : nullptr;
}

// Small and medium fish on their own: what lightning and the ring take.
bool takenAlong(const Sea& sea, const CFish& fish) {
    const FishRole role = FishCatalog::roleOf(fish.GetKind());
    return (role == FishRole::Small || role == FishRole::Medium) && fish.GetGroup() < 0 && !sea.ringed(fish.GetId());
}

// The fish taken along with a point, nearest first, at most `most`, except `spared`; their
// multiples add to `pay`.
void gatherAround(const Sea& sea, WorldPoint centre, uint32_t spared, float radius, int most,
                  std::vector<uint32_t>& out, int64_t& pay) {
    std::vector<std::pair<float, const CFish*>> near;
    const float limit = radius * radius;
    for (size_t i = 0; i < sea.fishCount(); ++i) {
        const CFish& fish = sea.fishAt(i);
        if (fish.GetId() == spared || !takenAlong(sea, fish)) continue;
        const float d = distanceSquared(fish.GetX(), fish.GetY(), centre.x, centre.y);
        if (d <= limit) near.emplace_back(d, &fish);
    }
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
        // Equal distances fall back to the lower id, so the choice at the cut-off does not depend
        // on the order of fish in the sea.
        return a.first < b.first || (a.first == b.first && a.second->GetId() < b.second->GetId());
    });
    for (size_t i = 0; i < near.size() && static_cast<int>(i) < most; ++i) {
        out.push_back(near[i].second->GetId());
        pay += near[i].second->GetMultiple();
    }
}

void gatherAround(const Sea& sea, const CFish& centre, float radius, int most, std::vector<uint32_t>& out,
                  int64_t& pay) {
    // The centre fish is spared because its caller has already counted it.
    gatherAround(sea, {centre.GetX(), centre.GetY()}, centre.GetId(), radius, most, out, pay);
}

// What taking the target brings down: the catch and every fish that leaves the sea with it.
// False when the target is gone.
bool gatherCatch(const Sea& sea, const CatchTarget& target, const EconomySettings& economy, Catch& caught,
                 std::vector<uint32_t>& victims) {
    caught.reportedId = target.id;
    caught.shownOn = target.group ? target.id + 1 : target.id;
    if (target.group) {
        const FishSpawn* mark = groupLedBy(sea, target.id);
        if (!mark) return false;
        // A group pays its mark's own multiple plus that of each member still swimming.
        caught.multiple = mark->nMultiple;
        forEachMember(sea, *mark, [&](const CFish& member) {
            victims.push_back(member.GetId());
            caught.multiple += member.GetMultiple();
        });
        caught.listed = victims;
        if (mark->dwFishKind == FishCatalog::kOrbMark) {
            // The lightning runs from the electric fish (listed first) to the fish around it.
            gatherAround(sea, *sea.find(target.id + 1), economy.electricRadius, kMostElectricVictims, caught.listed,
                         caught.multiple);
            victims = caught.listed;
        }
        return true;
    }
    const CFish* fish = sea.find(target.id);
    if (!fish) return false;
    caught.multiple = fish->GetMultiple();
    victims.push_back(fish->GetId());
    if (fish->GetKind() == kBombFish) {
        for (size_t i = 0; i < sea.fishCount(); ++i) {
            const CFish& other = sea.fishAt(i);
            const uint16_t kind = other.GetKind();
            if (other.GetId() == fish->GetId() || kind == kMapFish || kind == kCardFish) continue;
            victims.push_back(other.GetId());
            caught.multiple += other.GetMultiple();
            // Only the list is capped: with 80 other fish to clear, all 80 leave and pay, but just
            // the first 50 are listed.
            if (caught.listed.size() < static_cast<size_t>(kCatchRecordFish)) caught.listed.push_back(other.GetId());
        }
    } else if (sea.ringed(fish->GetId())) {
        gatherAround(sea, *fish, economy.ringRadius, kCatchRecordFish, caught.listed, caught.multiple);
        victims.insert(victims.end(), caught.listed.begin(), caught.listed.end());
    }
    return true;
}

}  // namespace

BulletReach::BulletReach(const FlyingBullet& bullet, const Sea& sea, const EconomySettings& economy) {
    const uint64_t now = sea.steps();
    // The steps are unsigned, so a shot stamped later than the sea's present step is given age 0
    // instead of wrapping to a huge number.
    const double age = now > bullet.firedStep ? static_cast<double>(now - bullet.firedStep) * Sea::kStepSeconds : 0.0;
    const double window = std::max(economy.flightWindowSeconds, 0.0);
    window_ = window;
    const double from = std::max(0.0, age - window) * 1000.0;
    const double to = (age + window) * 1000.0;
    // Points lie at least 10 apart and spread out for a wide window. Age 0.5 s with window 0.2 s
    // covers 300 to 700 in steps of 10; age 1 s with window 1 s covers 0 to 2000 in steps of about
    // 21.3. Dividing by kMostPoints - 2 gives at most 95 flight points, which leaves the last slot
    // for the locked fish.
    const double step = std::max(10.0, (to - from) / (kMostPoints - 2));
    for (double d = from; d <= to && count_ < kMostPoints - 1; d += step)
        points_[count_++] = bulletAt(bullet.from, bullet.angle, static_cast<float>(d));
    // A locked bullet homes on its fish: its net opens there.
    if (bullet.lockedFish != 0)
        if (const CFish* target = sea.find(bullet.lockedFish)) points_[count_++] = {target->GetX(), target->GetY()};
    tolerance_ = kNetRadius + std::max(economy.netTolerance, 0.0f);
}

// Angle 0 gives direction (0, -1), since y grows downwards. From pivot (640, 700) that ray is 700
// long and its 96 points lie about 7.4 apart. window_ stays 0, so a fish off screen counts only
// when it has no delay left to wait out.
BulletReach BulletReach::ray(WorldPoint pivot, float angle, const EconomySettings& economy) {
    BulletReach reach;
    // Where the ray leaves the sea: the nearest of the four edges ahead of it.
    const float dx = std::sin(angle), dy = -std::cos(angle);
    // Longer than the sea's diagonal (about 1469), so from a pivot inside the sea an edge always
    // sets the length. A direction component of exactly 0 is skipped below, which avoids dividing
    // by zero.
    float length = 2000.0f;
    if (dx > 0.0f) length = std::min(length, (1280.0f - pivot.x) / dx);
    if (dx < 0.0f) length = std::min(length, -pivot.x / dx);
    if (dy > 0.0f) length = std::min(length, (720.0f - pivot.y) / dy);
    if (dy < 0.0f) length = std::min(length, -pivot.y / dy);
    // A pivot already past the edge it points at gives a negative length; all points then fall on
    // the pivot.
    length = std::max(length, 0.0f);
    const float step = length / static_cast<float>(kMostPoints - 1);
    for (int i = 0; i < kMostPoints; ++i) {
        const float d = step * static_cast<float>(i);
        reach.points_[reach.count_++] = {pivot.x + dx * d, pivot.y + dy * d};
    }
    reach.tolerance_ = std::max(economy.netTolerance, 0.0f);
    return reach;
}

bool BulletReach::near(const CFish& fish) const {
    float x = fish.GetX(), y = fish.GetY();
    if (x == kOffScreenX && y == kOffScreenY) {
        // The remaining delay is turned into distance and then into seconds: delay 1 with 60
        // travelled leaves 60 units, and at speed 1.2 (120 units a second) the wait is 0.5 s. A
        // held fish with no speed gets a wait just beyond the window, so it is refused.
        const float unitsPerSecond = fish.GetSpeed() * 100.0f;
        const double held = std::max(0.0, fish.GetDelay() * 120.0 - fish.GetTravelled());
        const double wait = held <= 0.0 ? 0.0 : unitsPerSecond > 0.0f ? held / unitsPerSecond : window_ + 1.0;
        const MovePoints& path = fish.GetPath();
        if (wait > window_ || path.points.empty()) return false;
        x = path.points.front().position.x + fish.GetOffest().x;
        y = path.points.front().position.y + fish.GetOffest().y;
    }
    const FishBox box = fish.HitBoxSize();
    // Half the box's diagonal covers the fish whichever way it is turned. A 60 × 80 box gives 50,
    // to which the tolerance is added.
    const float reach = 0.5f * std::sqrt(static_cast<float>(box.width) * static_cast<float>(box.width) +
                                         static_cast<float>(box.height) * static_cast<float>(box.height)) +
                        tolerance_;
    const float limit = reach * reach;
    for (int i = 0; i < count_; ++i)
        if (distanceSquared(points_[i].x, points_[i].y, x, y) <= limit) return true;
    return false;
}

CatchClaims judgeClaims(const Sea& sea, const CMD_C_CATCH_FISH& request, const BulletReach& reach) {
    CatchClaims claims;
    for (uint32_t id : request.dwFishIDs) {
        if (id == 0) continue;
        CatchTarget target{id, false};
        const FishSpawn* mark = nullptr;
        if (const CFish* fish = sea.find(id)) {
            // A member of a group stands for its group, as the players' screens name it.
            if (fish->GetGroup() >= 0) mark = sea.groupMark(fish->GetGroup());
            if (mark) {
                target = {mark->dwFishID, true};
                // Looked up again through the leader, because a group whose first member is gone
                // can no longer be caught, even while this member swims.
                mark = groupLedBy(sea, mark->dwFishID);
                if (!mark) {
                    ++claims.dead;
                    continue;
                }
            }
        } else if ((mark = groupLedBy(sea, id))) {
            target = {id, true};
        } else {
            ++claims.dead;
            continue;
        }
        const auto end = claims.targets.begin() + claims.count;
        // Naming 501 and 502 of the group led by 500 yields a single target, which keeps the count
        // that divides the chance honest. Targets judged far are not stored, so a repeat of one is
        // counted as far again.
        if (std::find(claims.targets.begin(), end, target) != end) continue;  // named twice
        bool near = false;
        if (target.group)
            forEachMember(sea, *mark, [&](const CFish& member) { near = near || reach.near(member); });
        else
            near = reach.near(*sea.find(id));
        if (!near) {
            ++claims.far;
            continue;
        }
        claims.targets[claims.count++] = target;
    }
    return claims;
}

std::optional<Catch> drawCatch(Sea& sea, const CatchTarget& target, int named, SeaRandom& random,
                               const EconomySettings& economy) {
    Catch caught;
    std::vector<uint32_t> victims;  // every fish that leaves the sea
    if (!gatherCatch(sea, target, economy, caught, victims)) return std::nullopt;
    // Keeps the division below from a zero or negative divisor, and uses up no random number.
    if (caught.multiple <= 0 || named <= 0) return std::nullopt;
    // Dividing by pay and by targets keeps the expected return per bullet at returnRate, however
    // many fish are named. At rate 0.9, multiple 10 and 3 targets of equal pay, each has chance
    // 0.03, and 3 × 0.03 × 10 is 0.9 again.
    const double chance = economy.returnRate / (static_cast<double>(caught.multiple) * named);
    const double draw = static_cast<double>(random.next()) / 4294967296.0;
    // The draw is below 1, so a chance of 1 or more always takes the target.
    if (draw >= chance) return std::nullopt;
    for (uint32_t id : victims) {
        // The kind must be read before the removal, after which the id finds nothing.
        if (const CFish* fish = sea.find(id)) caught.kinds.push_back(fish->GetKind());
        sea.remove(id);
    }
    return caught;
}

// Unlike drawCatch, this leaves kinds empty and accepts a target whose multiple is 0.
std::optional<Catch> takeCatch(Sea& sea, const CatchTarget& target, const EconomySettings& economy) {
    Catch caught;
    std::vector<uint32_t> victims;
    if (!gatherCatch(sea, target, economy, caught, victims)) return std::nullopt;
    for (uint32_t id : victims) sea.remove(id);
    return caught;
}

// Only listed and multiple are filled in; reportedId and shownOn stay 0, as no target was named.
Catch takeAround(Sea& sea, WorldPoint centre, float radius, uint32_t spared) {
    Catch caught;
    gatherAround(sea, centre, spared, radius, kCatchRecordFish, caught.listed, caught.multiple);
    for (uint32_t id : caught.listed) sea.remove(id);
    return caught;
}

}  // namespace kelp::server::game
