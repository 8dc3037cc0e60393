// The treasure-map hunt of its fishing room: the table's configuration switches the client's
// countdown on with the hunt's length; from the start of a player's game the hunt runs that long,
// then pays its bonus and reports the gold the hunt brought and the fish it took (200). The
// player's shots end with it.
#pragma once

#include "server/game/ContestSettings.h"
#include "server/game/TableOutlet.h"

#include <vector>

namespace kelp::server::game {

class TreasureHunt : public TableService {
public:
    TreasureHunt(TableOutlet& table, const ContestSettings& settings);

    void onPlayerReady(uint16_t chair) override;
    void onPlayerLeave(uint16_t chair) override;
    void onCatch(uint16_t chair, int64_t won, const std::vector<uint16_t>& kinds) override;
    bool allowsShots(uint16_t chair) const override;
    void onStep() override;

    bool isOver(uint16_t chair) const { return chairs_.at(chair).over; }

private:
    struct Chair {
        bool hunting = false;
        bool over = false;
        uint64_t endsAt = 0;
        int64_t won = 0;
        int32_t fish = 0;
    };
    void complete(uint16_t chair);

    TableOutlet& table_;
    ContestSettings settings_;
    std::vector<Chair> chairs_;
};

}  // namespace kelp::server::game
