// The relief fund of a fishing room: a player whose coins fall below the room's smallest shot is
// offered relief gold after a wait (201); once the wait is over the player's claim (602) pays it
// (202), a set number of times a day (the claims are kept in the store with the payment).
#pragma once

#include "server/game/ContestSettings.h"
#include "server/game/TableOutlet.h"

#include <vector>

namespace kelp::server::game {

class ReliefFund : public TableService {
public:
    ReliefFund(TableOutlet& table, const ContestSettings& settings);

    void onPlayerReady(uint16_t chair) override;
    void onPlayerLeave(uint16_t chair) override;
    bool onRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) override;
    void onCoins(uint16_t chair) override;
    void onTurnEnded(bool committed) override;

    bool hasOffer(uint16_t chair) const { return chairs_.at(chair).offered; }

private:
    struct Chair {
        bool offered = false;    // an offer waits for the claim
        bool toldUsedUp = false; // this bankruptcy heard that today's claims are used up
        uint64_t claimableAt = 0;
        bool paying = false;     // a payment waits for the turn's commit
    };

    bool bankrupt(uint16_t chair) const;
    void claim(uint16_t chair);

    TableOutlet& table_;
    ContestSettings settings_;
    std::vector<Chair> chairs_;
};

}  // namespace kelp::server::game
