/*
 * Mirrors a table from the server's records: spawns become swimmers, catches remove them, and
 * step() advances everything by one frame and turns bullet contacts into catch requests. A group's
 * mark must be heard before its members, because tag() looks it up once, while the member is being
 * added. Targeting, collisions and nets walk the fish in ascending id order. A netted fish stays
 * in the map until hearCatch() names it, its path ends or the table is cleared, so the server
 * decides what dies.
 */
#include "tools/bots/BotSea.h"

#include <algorithm>

namespace kelp::bots {
namespace {

// Where a fish is worth a shot: on the water, away from the edges and the players' panels (world
// frame, y down).
constexpr float kWaterLeft = 80.0f, kWaterRight = 1200.0f, kWaterTop = 60.0f, kWaterBottom = 550.0f;

// The bomb fish clears the screen but for these kinds.
constexpr uint16_t kBombFish = 31;
constexpr uint16_t kSparedKindA = 30, kSparedKindB = 32;

constexpr int kSpecialTriple = 3, kSpecialQuad = 4, kSpecialElectric = 5;

// Both bounds are inclusive, so a fish at x = 80 counts as in view while one at x = 79.9 does not.
bool inView(const CFish& fish) {
    return fish.GetStatus() == FISH_STATUS_LIVE && fish.GetX() >= kWaterLeft && fish.GetX() <= kWaterRight &&
           fish.GetY() >= kWaterTop && fish.GetY() <= kWaterBottom;
}

}  // namespace

void BotSea::hearConfig(const CMD_S_GAME_CONFIG& config) {
    for (int kind = 0; kind < kFishKinds; ++kind)
        boxes_.Set(static_cast<uint32_t>(kind), {config.fishBoxes[kind].nWidth, config.fishBoxes[kind].nHeight});
}

void BotSea::hearFish(const CMD_S_CREATE_FISH& spawn) {
    if (fish_.count(spawn.dwFishID)) return;  // the server uses fresh ids
    // The three group kinds are marks and never become swimmers: only their id is kept, as leader,
    // under the group number. try_emplace keeps the first mark if a second arrives for the same
    // group.
    const Mark mark{spawn.dwFishID, 0};
    switch (spawn.dwFishKind) {
        case kGroupKindTriple: marks27_.try_emplace(spawn.nGroupID, mark); return;
        case kGroupKindQuad: marks28_.try_emplace(spawn.nGroupID, mark); return;
        case kGroupKindElectric: marks36_.try_emplace(spawn.nGroupID, mark); return;
        default: break;
    }
    Swimmer& swimmer = fish_[spawn.dwFishID];
    CFish& body = swimmer.body;
    body.SetId(spawn.dwFishID);
    body.SetKind(static_cast<uint16_t>(spawn.dwFishKind & 0xFFFF));
    body.SetPathIndex(spawn.nPathIndex);
    body.SetPathType(spawn.nPathType);
    body.SetDelay(spawn.fDelay);
    body.SetOffest({spawn.fOffsetX, spawn.fOffsetY});
    // This position is outside the bounds inView() tests, so nextTarget() passes over a fish that
    // is still here.
    body.SetPosition(-2000.0f, -2000.0f);
    body.SetGroup(spawn.nGroupID);
    body.SetSpeed(spawn.fSpeed);
    body.SetMultiple(spawn.nMultiple);
    body.SetTravelled(spawn.fTravelled);
    // The fish gets the address of this object's own table. BotSea cannot be copied, and boxes_ is
    // declared before fish_, so the table outlives the bodies that were given it.
    body.SetBoxTable(&boxes_);
    body.CaclutePath(paths_);
    tag(swimmer, spawn.nGroupID);
}

// In the game's order of the marks: the electric fish's, the triple's, the quad's.
void BotSea::tag(Swimmer& swimmer, int32_t group) {
    if (group < 0) return;
    // One member uses up an electric mark. The three lookups do not exclude one another: if a
    // group number has several marks, the later lookup overwrites special and leader.
    if (auto it = marks36_.find(group); it != marks36_.end()) {
        swimmer.special = kSpecialElectric;
        swimmer.leader = it->second.leader;
        marks36_.erase(it);
    }
    if (auto it = marks27_.find(group); it != marks27_.end()) {
        swimmer.special = kSpecialTriple;
        swimmer.leader = it->second.leader;
        // The count goes 1, 2, 3 and the third member removes the mark. A leftover mark would tag
        // later fish that reuse the group number and would also block their new mark, as
        // try_emplace keeps the old one. The quad mark works the same way with four.
        if (++it->second.tagged >= 3) marks27_.erase(it);
    }
    if (auto it = marks28_.find(group); it != marks28_.end()) {
        swimmer.special = kSpecialQuad;
        swimmer.leader = it->second.leader;
        if (++it->second.tagged >= 4) marks28_.erase(it);
    }
}

void BotSea::hearCatch(const CMD_S_CATCH_FISH& caught) {
    const uint32_t named = caught.dwFishID;
    bool bomb = false;
    // Zero has to be skipped: fish outside a group have leader 0, so the loop below would
    // otherwise erase every one of them.
    if (named != 0) {
        if (auto it = fish_.find(named); it != fish_.end()) {
            // The kind is read before the erase, which destroys the body.
            bomb = it->second.body.GetKind() == kBombFish;
            fish_.erase(it);
        }
        // A group is named by its leader: its members die with it.
        for (auto it = fish_.begin(); it != fish_.end();)
            it = it->second.leader == named ? fish_.erase(it) : std::next(it);
    }
    // The count comes from the record, so it is held between 0 and kCatchRecordFish before it
    // bounds the array walk: -5 lists nothing. Ids that are not swimming erase nothing.
    const int listed = std::min(std::max(caught.nCaughtCount, 0), kCatchRecordFish);
    for (int i = 0; i < listed; ++i) fish_.erase(caught.dwCaughtIDs[i]);
    if (!bomb) return;
    for (auto it = fish_.begin(); it != fish_.end();) {
        const uint16_t kind = it->second.body.GetKind();
        it = kind == kSparedKindA || kind == kSparedKindB ? std::next(it) : fish_.erase(it);
    }
}

void BotSea::clear() {
    fish_.clear();
    bullets_.clear();
}

void BotSea::pause(bool paused) {
    for (auto& [id, swimmer] : fish_) swimmer.body.SetPaused(paused);
}

const CFish* BotSea::nextTarget() {
    // The fish after the last target first, then from the start round to it.
    const auto worthAShot = [](const auto& entry) { return inView(entry.second.body); };
    // With ids 4, 7 and 9 and 7 shot last, the search tries 9, then 4, then 7 itself. upper_bound
    // needs only the number, so the turn carries on even if fish 7 has gone.
    const auto start = fish_.upper_bound(nextTarget_);
    auto pick = std::find_if(start, fish_.end(), worthAShot);
    if (pick == fish_.end()) {
        pick = std::find_if(fish_.begin(), start, worthAShot);
        // The second search stops at start when it finds nothing, so start here means that no fish
        // at all is in view.
        if (pick == start) return nullptr;
    }
    nextTarget_ = pick->first;
    return &pick->second.body;
}

void BotSea::fire(uint32_t bulletId, float angle, float fromX, float fromY) {
    CBullet bullet;
    bullet.SetId(bulletId);
    bullet.SetRotation(angle);
    bullet.SetSpeed(1.0f);
    bullet.SetPosition(fromX, fromY);
    bullet.Create();
    // A bullet id that is still in flight is replaced, not kept twice.
    bullets_.insert_or_assign(bulletId, bullet);
}

void BotSea::step(std::vector<CMD_C_CATCH_FISH>& nets) {
    for (auto& [id, swimmer] : fish_) swimmer.body.OnUpdate(kFrameSeconds);
    for (auto& [id, bullet] : bullets_) bullet.Step(kFrameSeconds, nullptr);
    // Finished fish go before the pointer lists below are built, so that no pointer refers to an
    // erased entry.
    for (auto it = fish_.begin(); it != fish_.end();) it = it->second.body.EndPath() ? fish_.erase(it) : std::next(it);
    if (bullets_.empty() || fish_.empty()) return;

    order_.clear();
    swimmers_.clear();
    // Both lists are filled in the same pass, so index i from the grid means the same fish in
    // each. The pointers hold because nothing is erased from fish_ during the collision pass.
    for (auto& [id, swimmer] : fish_) {
        order_.push_back(&swimmer.body);
        swimmers_.push_back(&swimmer);
    }
    grid_.Build(order_);
    netted_.clear();
    for (auto& [bulletId, bullet] : bullets_) {
        // The lambda uses this pointer because C++17 does not let a lambda capture a structured
        // binding such as bullet.
        CBullet* const flying = &bullet;
        const int hit = grid_.FirstHit(bullet.GetX(), bullet.GetY(), [&](int i) {
            return swimmers_[static_cast<size_t>(i)]->body.BulletHitTest(flying);
        });
        if (hit < 0) continue;
        CMD_C_CATCH_FISH request;
        request.dwBulletID = bulletId;
        net(bullet, request);
        nets.push_back(request);
        // The bullet is only noted here; erasing it now would invalidate the iterator of the loop
        // that is running.
        netted_.push_back(bulletId);
    }
    for (uint32_t id : netted_) bullets_.erase(id);
}

// Every fish under the net in id order, at most ten; a group member is named by its leader.
void BotSea::net(CBullet& bullet, CMD_C_CATCH_FISH& request) {
    int found = 0;
    for (Swimmer* swimmer : swimmers_) {
        if (found == kCatchRequestFish) break;
        if (!swimmer->body.NetHitTest(&bullet)) continue;
        // A fish with a group number but no mark has special 0 and goes by its own id. Each tagged
        // member under the net fills its own slot, so three members of a triple write their
        // leader's id three times.
        const bool grouped = swimmer->body.GetGroup() != -1 && swimmer->special >= kSpecialTriple &&
                             swimmer->special <= kSpecialElectric;
        request.dwFishIDs[found++] = grouped ? swimmer->leader : swimmer->body.GetId();
    }
}

const CFish* BotSea::fish(uint32_t id) const {
    auto it = fish_.find(id);
    return it == fish_.end() ? nullptr : &it->second.body;
}

uint32_t BotSea::leaderOf(uint32_t id) const {
    auto it = fish_.find(id);
    // Zero stands both for an unknown id and for a fish outside a group; fish() tells the two
    // apart.
    return it == fish_.end() ? 0 : it->second.leader;
}

}  // namespace kelp::bots
