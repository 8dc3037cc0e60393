// The table as one bot's screen holds it: the fish the server announced, each a CFish on the
// shared paths stepped at the game's 0.025 s frame from the moment its record came, group members
// tagged with their leader as the marks say; the bot's own bullets flying and bouncing; and the
// collision pass that nets a bullet on the first fish it touches (in id order) and names the fish
// under the net, a group by its leader, as the game's collision pass does. No sockets, no clock:
// the bot feeds it records and frames.
#pragma once

#include "game/protocol/GameRecords.h"
#include "game/world/Bullet.h"
#include "game/world/CollisionGrid.h"
#include "game/world/Fish.h"
#include "game/world/FishBoxTable.h"
#include "game/world/PathManager.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kelp::bots {

class BotSea {
public:
    static constexpr float kFrameSeconds = 0.025f;

    explicit BotSea(const CPathManager& paths) : paths_(paths) {}
    BotSea(const BotSea&) = delete;
    BotSea& operator=(const BotSea&) = delete;

    // The table's configuration: the hit boxes of the fish kinds.
    void hearConfig(const CMD_S_GAME_CONFIG& config);
    // A new fish, or a group's mark; an id already swimming changes nothing.
    void hearFish(const CMD_S_CREATE_FISH& spawn);
    // A catch of anybody's: the fish it names die (a group with its leader, the fish listed with
    // it, every fish but kinds 30 and 32 with the bomb fish).
    void hearCatch(const CMD_S_CATCH_FISH& caught);
    // The tide sweeps the table: every fish and bullet goes.
    void clear();
    void pause(bool paused);

    // The next fish worth a shot, taking the fish in view in turn; null when none is in view.
    const CFish* nextTarget();

    // A bullet of this bot leaving `from` along `angle` (radians, clockwise from up).
    void fire(uint32_t bulletId, float angle, float fromX, float fromY);

    // One frame: the fish swim, fish at the end of their paths go, bullets fly, and each bullet
    // that touches a fish nets and leaves a catch request in `nets`.
    void step(std::vector<CMD_C_CATCH_FISH>& nets);

    size_t fishCount() const { return fish_.size(); }
    size_t bulletCount() const { return bullets_.size(); }
    const CFish* fish(uint32_t id) const;
    // A group member's leader id (0 for a fish outside a group).
    uint32_t leaderOf(uint32_t id) const;

private:
    struct Swimmer {
        CFish body;
        int special = 0;      // 3, 4, 5: a member of a group of kind 27, 28, 36
        uint32_t leader = 0;  // the group's leader id (its mark's id)
    };
    struct Mark {
        uint32_t leader = 0;
        int tagged = 0;
    };

    void tag(Swimmer& swimmer, int32_t group);
    void removeGroup(int32_t group);
    void net(CBullet& bullet, CMD_C_CATCH_FISH& request);

    const CPathManager& paths_;
    FishBoxTable boxes_;
    std::map<uint32_t, Swimmer> fish_;  // by id: the order every pass walks them in
    std::map<int32_t, Mark> marks27_, marks28_, marks36_;
    std::map<uint32_t, CBullet> bullets_;
    uint32_t nextTarget_ = 0;
    FishCollisionGrid grid_;
    std::vector<const CFish*> order_;
    std::vector<Swimmer*> swimmers_;
    std::vector<uint32_t> netted_;
};

}  // namespace kelp::bots
