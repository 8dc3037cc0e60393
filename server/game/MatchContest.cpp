/*
 * Moves each chair's try through its states: enter takes the fee and records the entry,
 * onTurnEnded makes the try playable or drops it, and onStep ends it by clock or by empty bullets.
 * Shots and scores count only while the try is Playing. The chair holds the try itself, while the
 * shared MatchRounds counts running tries and ranks results, so a started try has to be reported
 * there again when it is cancelled or ended.
 */
#include "server/game/MatchContest.h"

#include "server/store/ContestStore.h"

#include <algorithm>

namespace kelp::server::game {

namespace {

// The answers' results, as the client's "retry_failed_<n>" texts tell them.
constexpr int32_t kTooFewCoins = 1;
constexpr int32_t kMatchOver = 2;
constexpr int32_t kFailed = 5;
// A try whose bullets are spent ends this long after the last shot, for its last catches.
constexpr double kLastCatchesSeconds = 2.0;

}  // namespace

MatchContest::MatchContest(TableOutlet& table, const ContestSettings& settings, std::shared_ptr<MatchRounds> rounds)
    : table_(table), settings_(settings), rounds_(std::move(rounds)), chairs_(table.chairCount()) {}

// A setting of 0 or more wins, so 0 makes the match free. A negative one falls back to the room's
// amount: -1 with an amount of 500 costs 500, and a negative amount costs nothing.
int64_t MatchContest::fee() const {
    return settings_.matchFee >= 0 ? settings_.matchFee : std::max<int64_t>(table_.host().room().info.amount, 0);
}

void MatchContest::onPlayerReady(uint16_t chair) {
    if (chair >= chairs_.size()) return;
    chairs_[chair] = Chair{};
    enter(chair, rounds_->roundForNewTry(), 0);
}

void MatchContest::onPlayerLeave(uint16_t chair) {
    if (chair >= chairs_.size()) return;
    // A try left half-way still counts with the score it had.
    Chair& c = chairs_[chair];
    if (c.state == State::Playing) {
        rounds_->tryEnded(c.round, c.userId, c.nickName, c.score);
        const int64_t entry = c.entry;
        const int64_t score = c.score;
        // An entry of 0 means the try was never recorded in a store, so there is no row to give a
        // score.
        if (entry != 0) table_.host().recordInTurn([&](ContestStore& store) { return store.setMatchScore(entry, score); });
    }
    c = Chair{};
}

void MatchContest::refuse(uint16_t chair, uint16_t answer, int32_t result) {
    const Account* player = table_.host().player(chair);
    const int64_t coins = player ? player->gold : 0;
    if (answer == SUB_S_RETRY_MATCH) table_.sendTo(chair, CMD_S_RETRY_MATCH{chair, coins, result});
    else table_.sendTo(chair, CMD_S_START_NEW_MATCH{chair, coins, result});
}

// Each refusal returns before the chair or the round is touched. With no answer to give (0),
// success sends only the match's beginning, and a refusal goes out as one to a new match.
void MatchContest::enter(uint16_t chair, int64_t round, uint16_t answer) {
    Chair& c = chairs_[chair];
    const Account* player = table_.host().player(chair);
    if (!player) return;
    const int64_t price = fee();
    if (player->gold < price) return refuse(chair, answer ? answer : SUB_S_START_NEW_MATCH, kTooFewCoins);
    const uint32_t userId = player->userId;
    const int32_t roomId = table_.host().room().info.roomId;
    int64_t entry = 0;
    if (price > 0 && !table_.host().applyMoney(chair, -price, 0, "match entry"))
        return refuse(chair, answer ? answer : SUB_S_START_NEW_MATCH, kTooFewCoins);
    const bool recorded = table_.host().recordInTurn([&](ContestStore& store) {
        entry = store.addMatchEntry(userId, roomId, round, price, table_.host().nowSeconds());
        return entry != 0;
    });
    // Without a store the try still runs; with one, a failed entry rolls the fee back with it.
    if (!recorded && table_.host().contestStore()) return refuse(chair, answer ? answer : SUB_S_START_NEW_MATCH, kFailed);
    table_.moneyMoved();
    // Counted only now that nothing can refuse the try any more; a running try keeps its round
    // from closing.
    rounds_->tryStarted(round);
    // Not yet Playing: until the turn is committed, spendShot turns shots down and addScore adds
    // nothing.
    c.state = State::Entering;
    c.userId = userId;
    c.nickName = player->nickName;
    c.round = round;
    c.entry = entry;
    c.bullets = settings_.matchBullets;
    c.score = 0;
    c.noticeSent = false;
    c.emptySince = 0;
    c.endsAt = table_.steps() + TableOutlet::stepsOf(settings_.matchSeconds);
    const Account* paid = table_.host().player(chair);
    const int64_t coins = paid ? paid->gold : 0;
    if (answer == SUB_S_RETRY_MATCH) table_.sendTo(chair, CMD_S_RETRY_MATCH{chair, coins, 0}, true);
    if (answer == SUB_S_START_NEW_MATCH) table_.sendTo(chair, CMD_S_START_NEW_MATCH{chair, coins, 0}, true);
    CMD_S_MATCH_BEGIN begin;
    // 3725 seconds go out as 1 hour, 2 minutes and 5 seconds.
    begin.nHours = settings_.matchSeconds / 3600;
    begin.nMinutes = settings_.matchSeconds / 60 % 60;
    begin.nSeconds = settings_.matchSeconds % 60;
    begin.nBulletScore = static_cast<int32_t>(c.bullets);
    begin.nContestScore = 0;
    table_.sendTo(chair, begin, true);
}

void MatchContest::onTurnEnded(bool committed) {
    for (uint16_t chair = 0; chair < chairs_.size(); ++chair) {
        Chair& c = chairs_[chair];
        if (c.state != State::Entering) continue;
        if (committed) {
            c.state = State::Playing;
            continue;
        }
        // The fee and the entry were rolled back together: no try.
        rounds_->tryCancelled(c.round);
        // The chair is Idle again, so a retry is now turned down and only a new match can start a
        // try.
        c = Chair{};
        refuse(chair, SUB_S_START_NEW_MATCH, kFailed);
    }
}

bool MatchContest::onRecord(uint16_t chair, uint16_t sub, const unsigned char*, int) {
    if (chair >= chairs_.size()) return false;
    if (sub != SUB_C_RETRY_MATCH && sub != SUB_C_START_NEW_MATCH) return false;
    Chair& c = chairs_[chair];
    // A request while a try runs (or is being entered) changes nothing.
    if (c.state == State::Playing || c.state == State::Entering) return true;
    if (sub == SUB_C_RETRY_MATCH) {
        if (c.state != State::Ended || !rounds_->acceptsTries(c.round)) refuse(chair, SUB_S_RETRY_MATCH, kMatchOver);
        else enter(chair, c.round, SUB_S_RETRY_MATCH);
        return true;
    }
    // This may be the round the player just finished a try in, if its time is not up yet.
    enter(chair, rounds_->roundForNewTry(), SUB_S_START_NEW_MATCH);
    return true;
}

// Returns the bullets left, or -1 when the shot may not be fired. A shot costs its multiple, at
// least 1: with 3 bullets left, a multiple of 10 takes those 3 and returns 0, and the next shot
// gets -1.
int64_t MatchContest::spendShot(uint16_t chair, int32_t multiple) {
    if (chair >= chairs_.size()) return -1;
    Chair& c = chairs_[chair];
    if (c.state != State::Playing || c.bullets <= 0) return -1;
    // The last bullets make one shot.
    c.bullets -= std::min<int64_t>(std::max(multiple, 1), c.bullets);
    if (c.bullets == 0) c.emptySince = table_.steps();
    return c.bullets;
}

int64_t MatchContest::addScore(uint16_t chair, int64_t won) {
    if (chair >= chairs_.size()) return 0;
    Chair& c = chairs_[chair];
    // A catch that comes after the end no longer changes the score already reported.
    if (c.state == State::Playing) c.score += won;
    return c.score;
}

void MatchContest::onStep() {
    const uint64_t now = table_.steps();
    for (uint16_t chair = 0; chair < chairs_.size(); ++chair) {
        Chair& c = chairs_[chair];
        if (c.state != State::Playing) continue;
        const uint64_t notice = TableOutlet::stepsOf(settings_.matchEndingNoticeSeconds);
        // Adding the notice to now, not taking it from endsAt, keeps the unsigned steps from
        // wrapping when a try is shorter than its notice.
        if (!c.noticeSent && now + notice >= c.endsAt) {
            c.noticeSent = true;
            table_.sendTo(chair, CMD_S_MATCH_ENDING{});
        }
        // Without the test for 0, a try with bullets left would count as spent.
        const bool spent = c.emptySince != 0 && now >= c.emptySince + TableOutlet::stepsOf(kLastCatchesSeconds);
        if (now >= c.endsAt || spent) endTry(chair);
    }
    // Also covers a round whose time runs out with no try in it, as no ending try would close it.
    rounds_->closeDue();
}

// The chair keeps its round after the end, because a retry asks to join that same round.
void MatchContest::endTry(uint16_t chair) {
    Chair& c = chairs_[chair];
    c.state = State::Ended;
    const MatchRounds::Standing standing = rounds_->tryEnded(c.round, c.userId, c.nickName, c.score);
    const int64_t entry = c.entry;
    const int64_t score = c.score;
    if (entry != 0) table_.host().recordInTurn([&](ContestStore& store) { return store.setMatchScore(entry, score); });
    CMD_S_MATCH_END end;
    end.nFinalScore = static_cast<int32_t>(score);
    // These describe the player's best try, not this one: 300 after an earlier 500 sends a final
    // score of 300 and a best of 500.
    end.nValue2 = standing.rank;
    end.nValue3 = standing.players;
    end.nValue4 = static_cast<int32_t>(standing.best);
    end.nValue5 = static_cast<int32_t>(standing.prize);
    // Once the round's time is up the player may only start a new match.
    end.nLayout = standing.timeUp ? 1 : 0;
    table_.sendTo(chair, end);
}

}  // namespace kelp::server::game
