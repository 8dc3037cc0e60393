/*
 * Keeps a client-side picture of the sea from spawn, catch and scene records, and turns it into
 * shots. hear() fills and prunes the fish map, and swim() brings each fish up to the present. Both
 * target() and aimAt() call swim() first, so each works from positions of that moment. A caller
 * feeds packets to hear(), picks an id with target() and passes it to aimAt() soon after.
 */
#include "Gunner.h"

#include "SeaTestSupport.h"
#include "server/game/CannonGeometry.h"

#include <cmath>

namespace kelp::server::test {
namespace {

constexpr auto kStep = std::chrono::microseconds(25000);

}  // namespace

void Gunner::hear(const Packet& packet) {
    if (packet.main != 200) return;
    const int size = static_cast<int>(packet.payload.size());
    if (packet.sub == SUB_S_CREATE_FISH) {
        CMD_S_CREATE_FISH f;
        if (!ReadRecord(packet.payload.data(), size, f)) return;
        if (f.dwFishKind == kGroupKindTriple || f.dwFishKind == kGroupKindQuad || f.dwFishKind == kGroupKindElectric)
            return;
        Known& known = fish_[f.dwFishID];
        game::fishFromSpawn(known.body, f, seaAssets());
        known.heard = Clock::now();
        known.alone = f.nGroupID < 0 && f.dwRing == 0;
    } else if (packet.sub == SUB_S_SWITCH_SCENE) {
        CMD_S_SWITCH_SCENE s;
        if (ReadRecord(packet.payload.data(), size, s) && s.cbTide) fish_.clear();
    } else if (packet.sub == SUB_S_CATCH_FISH) {
        CMD_S_CATCH_FISH c;
        if (!ReadRecord(packet.payload.data(), size, c)) return;
        fish_.erase(c.dwFishID);
        for (int i = 0; i < c.nCaughtCount && i < kCatchRecordFish; ++i) fish_.erase(c.dwCaughtIDs[i]);
    }
}

void Gunner::swim() {
    const auto now = Clock::now();
    for (auto it = fish_.begin(); it != fish_.end();) {
        Known& known = it->second;
        // Whole steps since the spawn record was heard: after 110 ms, 4 are due. Only those not
        // yet taken are run, so calling often or seldom gives the same path.
        const auto due = static_cast<uint64_t>((now - known.heard) / kStep);
        for (; known.steps < due; ++known.steps) known.body.OnUpdate(0.025f);
        it = known.body.EndPath() ? fish_.erase(it) : std::next(it);
    }
}

std::optional<uint32_t> Gunner::target() {
    swim();
    std::optional<uint32_t> best;
    int32_t lowest = 0;
    for (auto& [id, known] : fish_) {
        const CFish& f = known.body;
        const bool inside = f.GetX() > 200 && f.GetX() < 1080 && f.GetY() > 150 && f.GetY() < 570;
        if (!known.alone || !inside) continue;
        // The comparison is strict, so of equal multiples the lowest id wins.
        if (!best || f.GetMultiple() < lowest) {
            best = id;
            lowest = f.GetMultiple();
        }
    }
    return best;
}

Gunner::Shot Gunner::aimAt(uint32_t fishId) {
    swim();
    Shot shot;
    // The swim above may have dropped a fish that reached its path's end; at() then throws.
    const CFish& fish = fish_.at(fishId).body;
    const game::WorldPoint pivot = game::cannonPivot(1, chair_);
    const float angle = std::atan2(fish.GetX() - pivot.x, -(fish.GetY() - pivot.y));
    const game::WorldPoint muzzle = game::cannonMuzzle(1, chair_, angle);
    counter_ = counter_ >= 500001 ? 0 : counter_ + 1;
    shot.fire.wChairID = chair_;
    shot.fire.fAngle = angle;
    // Each chair has its own id range: chair 2 with counter 5 gives 3000005. The counter stays at
    // or below 500001, so ranges never meet.
    shot.fire.dwBulletID = counter_ + 1000000u * (chair_ + 1u);
    shot.catchRequest.dwBulletID = shot.fire.dwBulletID;
    shot.catchRequest.dwFishIDs[0] = fishId;
    const float distance = std::hypot(fish.GetX() - muzzle.x, fish.GetY() - muzzle.y);
    shot.flight = std::chrono::milliseconds(static_cast<int>(distance));  // 1000 units a second
    return shot;
}

}  // namespace kelp::server::test
