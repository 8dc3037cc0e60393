// A match room's table: each player plays tries of their own, each with a clock and a bullet
// budget, for an entry fee taken from the store in the same transaction as the entry. A try
// begins when the player's game starts (149) or on a retry (513 → 147) or a new match
// (512 → 148); near its end the player hears that time is almost up (144); at its end (146) the
// player learns where the try stands in the round. The round (shared by the room's tables) pays
// its prizes by rank once it closes.
#pragma once

#include "server/game/ContestSettings.h"
#include "server/game/MatchRounds.h"
#include "server/game/TableOutlet.h"

#include <memory>
#include <string>
#include <vector>

namespace kelp::server::game {

class MatchContest : public Contest {
public:
    MatchContest(TableOutlet& table, const ContestSettings& settings, std::shared_ptr<MatchRounds> rounds);

    void onPlayerReady(uint16_t chair) override;
    void onPlayerLeave(uint16_t chair) override;
    bool onRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) override;
    void onStep() override;
    void onTurnEnded(bool committed) override;

    int64_t spendShot(uint16_t chair, int32_t multiple) override;
    int64_t addScore(uint16_t chair, int64_t won) override;
    int64_t bulletsLeft(uint16_t chair) const override { return chair < chairs_.size() ? chairs_[chair].bullets : 0; }

    int64_t fee() const;
    bool isPlaying(uint16_t chair) const { return chairs_.at(chair).state == State::Playing; }
    int64_t bulletsOf(uint16_t chair) const { return chairs_.at(chair).bullets; }
    int64_t scoreOf(uint16_t chair) const { return chairs_.at(chair).score; }

private:
    enum class State { Idle, Entering, Playing, Ended };
    struct Chair {
        State state = State::Idle;
        int64_t round = 0;
        int64_t entry = 0;
        int64_t bullets = 0;
        int64_t score = 0;
        uint64_t endsAt = 0;
        uint64_t emptySince = 0;  // the step the bullets ran out (0: they have not)
        bool noticeSent = false;
        uint32_t userId = 0;
        std::string nickName;
    };

    // Takes the fee and enters a try of `round`; `answer` is the sub command of the answer (0: none).
    void enter(uint16_t chair, int64_t round, uint16_t answer);
    void refuse(uint16_t chair, uint16_t answer, int32_t result);
    void endTry(uint16_t chair);

    TableOutlet& table_;
    ContestSettings settings_;
    std::shared_ptr<MatchRounds> rounds_;
    std::vector<Chair> chairs_;
};

}  // namespace kelp::server::game
