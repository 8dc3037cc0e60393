/*
 * Keeps the open rounds by number, each with its count of running tries and one best result per
 * player. tryStarted raises the count, and tryEnded or tryCancelled lowers it; closeDue pays and
 * removes a round once its time is up and the count is 0. Tables reach closeDue through new tries,
 * ended tries and their own steps.
 */
#include "server/game/MatchRounds.h"

#include "server/plaza/AccountServices.h"
#include "server/plaza/PlazaService.h"

#include <algorithm>

namespace kelp::server::game {

namespace {
constexpr size_t kCertificateRows = 20;

class PlazaPrizeOffice : public MatchPrizeOffice {
public:
    explicit PlazaPrizeOffice(plaza::PlazaService& plaza) : plaza_(plaza) {}
    void payPrize(uint32_t userId, uint32_t rank, int64_t gold, const std::vector<RankingRow>& ranking) override {
        plaza_.services().mailDesk().postMatchResult(userId, "比赛奖励", AttachmentKind::Gold, gold, rank, ranking);
    }
    void announce(const std::string& text) override { plaza_.broadcaster().announce(255, 215, 0, text); }

private:
    plaza::PlazaService& plaza_;
};

}  // namespace

std::unique_ptr<MatchPrizeOffice> plazaPrizeOffice(plaza::PlazaService& plaza) {
    return std::make_unique<PlazaPrizeOffice>(plaza);
}

MatchRounds::MatchRounds(const ContestSettings& settings, std::function<int64_t()> nowSeconds,
                         std::unique_ptr<MatchPrizeOffice> office)
    : settings_(settings), now_(std::move(nowSeconds)), office_(std::move(office)) {}

// The last second already counts as over: opened at 1000 with 600 seconds, the round is up at
// 1600.
bool MatchRounds::timeUp(const Round& round) const { return now_() >= round.opened + settings_.matchRoundSeconds; }

int64_t MatchRounds::roundForNewTry() {
    closeDue();
    // A round past its time can still be here while a try runs in it, but takes no new ones.
    for (auto& [number, round] : rounds_)
        if (!timeUp(round)) return number;
    const int64_t number = next_++;
    rounds_[number].opened = now_();
    return number;
}

bool MatchRounds::acceptsTries(int64_t round) const {
    auto it = rounds_.find(round);
    return it != rounds_.end() && !timeUp(it->second);
}

void MatchRounds::tryStarted(int64_t round) {
    auto it = rounds_.find(round);
    if (it != rounds_.end()) ++it->second.running;
}

void MatchRounds::tryCancelled(int64_t round) {
    auto it = rounds_.find(round);
    if (it != rounds_.end()) it->second.running = std::max(0, it->second.running - 1);
}

std::vector<std::pair<uint32_t, MatchRounds::Result>> MatchRounds::ranked(const Round& round) const {
    std::vector<std::pair<uint32_t, Result>> rows(round.results.begin(), round.results.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        if (a.second.best != b.second.best) return a.second.best > b.second.best;
        // finishes_ only grows, so of two players with 500 the one who got there first ranks
        // higher.
        return a.second.order < b.second.order;
    });
    return rows;
}

MatchRounds::Standing MatchRounds::tryEnded(int64_t number, uint32_t userId, const std::string& nickName, int64_t score) {
    Standing standing;
    auto it = rounds_.find(number);
    if (it == rounds_.end()) return standing;
    Round& round = it->second;
    round.running = std::max(0, round.running - 1);
    Result& result = round.results[userId];
    result.nickName = nickName;
    // An order of 0 marks a player without a result, so even a first score of 0 is ranked.
    // Equalling the best later keeps the earlier order.
    if (result.order == 0 || score > result.best) {
        result.best = score;
        result.order = ++finishes_;
    }
    const auto rows = ranked(round);
    standing.players = static_cast<int32_t>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first == userId) standing.rank = static_cast<int32_t>(i + 1);
    standing.best = result.best;
    // The player was entered above, so the rank is at least 1. With prizes of 1000 and 500, rank 2
    // shows 500 and rank 3 shows 0.
    const size_t place = static_cast<size_t>(standing.rank - 1);
    standing.prize = place < settings_.matchPrizes.size() ? settings_.matchPrizes[place] : 0;
    standing.timeUp = timeUp(round);
    // Last, because this may erase the round that round and result refer to; the standing is
    // complete by now.
    closeDue();
    return standing;
}

void MatchRounds::closeDue() {
    for (auto it = rounds_.begin(); it != rounds_.end();) {
        // Waiting for running tries lets a score that comes in after the time still count for the
        // prizes.
        if (it->second.running == 0 && timeUp(it->second)) {
            close(it->first, it->second);
            it = rounds_.erase(it);
        } else {
            ++it;
        }
    }
}

void MatchRounds::close(int64_t number, Round& round) {
    const auto rows = ranked(round);
    std::vector<RankingRow> certificate;
    for (size_t i = 0; i < rows.size() && i < kCertificateRows; ++i)
        certificate.push_back({rows[i].second.nickName, static_cast<uint32_t>(std::max<int64_t>(rows[i].second.best, 0))});
    for (size_t i = 0; i < rows.size() && i < settings_.matchPrizes.size(); ++i) {
        const int64_t gold = settings_.matchPrizes[i];
        // A place without gold is passed over but keeps its rank: prizes of 100, 0 and 50 pay the
        // first and the third.
        if (gold <= 0) continue;
        const uint32_t rank = static_cast<uint32_t>(i + 1);
        paid_.push_back({rows[i].first, rows[i].second.nickName, rank, gold});
        if (!office_) continue;
        office_->payPrize(rows[i].first, rank, gold, certificate);
        office_->announce("恭喜" + rows[i].second.nickName + "获得第" + std::to_string(number) + "轮比赛第" +
                          std::to_string(rank) + "名，奖励" + std::to_string(gold) + "金币！");
    }
}

}  // namespace kelp::server::game
