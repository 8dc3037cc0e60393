// The rounds of a match room, shared by its tables: a round opens with the first try entered
// after the last one closed and ranks the best try of each player. Its time is up a set while
// after it opened; it closes once no try of it still runs, and its prizes are paid by rank: a mail
// to each prize winner with the gold, the award certificate and the ranking, and an announcement
// to everybody. Runs on the event loop thread.
#pragma once

#include "server/game/ContestSettings.h"
#include "server/store/MailStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelp::server::plaza {
class PlazaService;
}

namespace kelp::server::game {

// Where a closed round's prizes go: the plaza's mail and broadcast in the server.
class MatchPrizeOffice {
public:
    virtual ~MatchPrizeOffice() = default;
    virtual void payPrize(uint32_t userId, uint32_t rank, int64_t gold, const std::vector<RankingRow>& ranking) = 0;
    virtual void announce(const std::string& text) = 0;
};

// The plaza's mail office and broadcast: the prize mail with the award certificate, and the news.
std::unique_ptr<MatchPrizeOffice> plazaPrizeOffice(plaza::PlazaService& plaza);

class MatchRounds {
public:
    // Where a finished try stands in its round.
    struct Standing {
        int32_t rank = 0;     // of the player's best try, 1 the best
        int32_t players = 0;  // players ranked in the round
        int64_t best = 0;     // the player's best score in the round
        int64_t prize = 0;    // what the rank would win now
        bool timeUp = false;  // no more tries in this round
    };
    struct Prize {
        uint32_t userId = 0;
        std::string nickName;
        uint32_t rank = 0;
        int64_t gold = 0;
    };

    // `nowSeconds`: the wall clock; without an office the prizes are only kept in `paid()`.
    MatchRounds(const ContestSettings& settings, std::function<int64_t()> nowSeconds,
                std::unique_ptr<MatchPrizeOffice> office = nullptr);

    // The round a new try joins: the open one, or a new one.
    int64_t roundForNewTry();
    // Whether another try may still join `round`.
    bool acceptsTries(int64_t round) const;
    void tryStarted(int64_t round);
    // A try that never ran (its entry was rolled back).
    void tryCancelled(int64_t round);
    Standing tryEnded(int64_t round, uint32_t userId, const std::string& nickName, int64_t score);
    // Closes the rounds whose time is up and that no try runs in; pays their prizes.
    void closeDue();

    const std::vector<Prize>& paid() const { return paid_; }

private:
    struct Result {
        std::string nickName;
        int64_t best = 0;
        uint64_t order = 0;  // who got there first wins a tie
    };
    struct Round {
        int64_t opened = 0;
        int running = 0;
        std::map<uint32_t, Result> results;
    };
    std::vector<std::pair<uint32_t, Result>> ranked(const Round& round) const;
    bool timeUp(const Round& round) const;
    void close(int64_t number, Round& round);

    ContestSettings settings_;
    std::function<int64_t()> now_;
    std::unique_ptr<MatchPrizeOffice> office_;
    std::map<int64_t, Round> rounds_;  // open (not yet closed) rounds
    int64_t next_ = 1;
    uint64_t finishes_ = 0;
    std::vector<Prize> paid_;
};

}  // namespace kelp::server::game
