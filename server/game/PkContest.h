// A PK room's table: two players duel. When both have started their game, a stake is taken from
// each (held in the store in the same transaction), the duel counts in (151) and begins (150)
// with a clock and a bullet budget each; catches move the bar between them (106); at the end (152)
// the winner takes both stakes, or each gets its own back on a draw. Either may then ask for a
// rematch (514): the other is offered it (154) and answers (515 or its own 514), and both hear the
// result (153). A player who leaves or drops mid-duel loses by forfeit. A stake moves once: it is
// paid out only while the store still holds it.
#pragma once

#include "server/game/ContestSettings.h"
#include "server/game/TableOutlet.h"

#include <array>

namespace kelp::server::game {

class PkContest : public Contest {
public:
    enum class State { Waiting, Staking, Counting, Running, Ended };
    static constexpr uint16_t kDuelists = 2;

    PkContest(TableOutlet& table, const ContestSettings& settings);

    void onPlayerReady(uint16_t chair) override;
    void onPlayerLeave(uint16_t chair) override;
    bool onRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) override;
    void onStep() override;
    void onTurnEnded(bool committed) override;

    int64_t spendShot(uint16_t chair, int32_t multiple) override;
    int64_t addScore(uint16_t chair, int64_t won) override;
    int64_t bulletsLeft(uint16_t chair) const override { return chair < duelists_.size() ? duelists_[chair].bullets : 0; }
    float progress() const override;

    int64_t stake() const;
    State state() const { return state_; }
    int64_t duel() const { return duel_; }
    int64_t scoreOf(uint16_t chair) const { return duelists_.at(chair).score; }
    int64_t bulletsOf(uint16_t chair) const { return duelists_.at(chair).bullets; }

private:
    struct Duelist {
        uint32_t userId = 0;  // of the duel's stake
        int64_t bullets = 0;
        int64_t score = 0;
        bool wantsRematch = false;
        uint64_t emptySince = 0;
    };

    bool bothPlaying() const;
    bool canStake(uint16_t chair) const;
    void startDuel();
    void begin();
    // Ends the duel: `winner` takes both stakes (a draw: -1 gives each its own back).
    void finish(int winner, bool forfeit);
    void askRematch(uint16_t chair);
    void refuseRematch(uint16_t chair);
    void clearRematch();

    TableOutlet& table_;
    ContestSettings settings_;
    State state_ = State::Waiting;
    std::array<Duelist, kDuelists> duelists_{};
    int64_t duel_ = 0;
    int64_t staked_ = 0;  // each player's stake in this duel
    uint64_t countInEnds_ = 0;
    uint64_t endsAt_ = 0;
    uint64_t offerEnds_ = 0;  // 0: no rematch offer open
};

}  // namespace kelp::server::game
