/*
 * Runs a duel as a state machine. Two playing chairs move it from Waiting to Staking, the commit
 * of that turn moves it to Counting, and onStep then takes it to Running and, on time or empty
 * guns, to Ended. Both a result by score and a forfeit go through finish, which settles the stakes
 * and pays out. From Ended, an agreed rematch goes straight back to startDuel, while a leaving
 * player returns the table to Waiting. Deadlines are absolute step numbers compared with
 * table_.steps().
 */
#include "server/game/PkContest.h"

#include "server/store/ContestStore.h"

#include <algorithm>

namespace kelp::server::game {

namespace {

constexpr uint16_t kRematchAccepted = 3;
constexpr uint16_t kRematchRefused = 2;
constexpr uint16_t kNoRematch = 2;
constexpr double kLastCatchesSeconds = 2.0;

// Splits whole seconds into clock fields: 3725 gives 1 hour, 2 minutes (62 % 60) and 5 seconds.
// The bullet budget is narrowed to 32 bits for the record.
CMD_S_PK_BEGIN clockOf(int32_t seconds, int64_t bullets) {
    CMD_S_PK_BEGIN begin;
    begin.nHours = seconds / 3600;
    begin.nMinutes = seconds / 60 % 60;
    begin.nSeconds = seconds % 60;
    begin.nBulletScore = static_cast<int32_t>(bullets);
    return begin;
}

}  // namespace

PkContest::PkContest(TableOutlet& table, const ContestSettings& settings) : table_(table), settings_(settings) {}

int64_t PkContest::stake() const {
    // A pkStake of 0 is a real setting, a duel for nothing; only a negative one falls back to the
    // room's amount, itself raised to at least 0.
    return settings_.pkStake >= 0 ? settings_.pkStake : std::max<int64_t>(table_.host().room().info.amount, 0);
}

bool PkContest::bothPlaying() const { return table_.isPlaying(0) && table_.isPlaying(1); }

bool PkContest::canStake(uint16_t chair) const {
    const Account* player = table_.host().player(chair);
    return player && player->gold >= stake();
}

void PkContest::onPlayerReady(uint16_t chair) {
    if (chair >= kDuelists) return;
    // The first player to get ready changes nothing, because bothPlaying is still false; the
    // second one's call starts the duel.
    if (state_ == State::Waiting && bothPlaying()) startDuel();
}

void PkContest::startDuel() {
    if (!bothPlaying() || !canStake(0) || !canStake(1)) {
        table_.logOnce(0, 1, "a duel without both stakes waits");
        state_ = State::Waiting;
        return;
    }
    room::TableHost& host = table_.host();
    ContestStore* store = host.contestStore();
    duel_ = store ? store->nextDuel() : duel_ + 1;
    // The amount is kept for the whole duel, so finish pays what was taken even if stake() would
    // answer differently by then.
    staked_ = stake();
    const int64_t amount = staked_;
    const int64_t duel = duel_;
    for (uint16_t chair = 0; chair < kDuelists; ++chair) {
        // A fresh Duelist drops the last duel's score, bullets and rematch wish; the user id marks
        // a stake that finish has yet to settle.
        duelists_[chair] = Duelist{};
        duelists_[chair].userId = host.player(chair)->userId;
        const uint32_t userId = duelists_[chair].userId;
        if (amount > 0 && !host.applyMoney(chair, -amount, 0, "pk stake")) {
            // The first stake goes back in the same turn.
            if (chair == 1) host.applyMoney(0, amount, 0, "pk stake back");
            table_.moneyMoved();
            state_ = State::Waiting;
            return;
        }
        host.recordInTurn([&](ContestStore& s) { return s.holdStake(duel, userId, amount); });
    }
    table_.moneyMoved();
    // The count-in deadline is not set yet: the duel may only go on once onTurnEnded reports that
    // the stakes were committed.
    state_ = State::Staking;
    table_.sendToAll(CMD_S_PK_BEGIN_COUNTING{}, true);
}

void PkContest::onTurnEnded(bool committed) {
    // Turns end in every state, but only the one that took the stakes matters here.
    if (state_ != State::Staking) return;
    if (!committed) {
        // The stakes were rolled back with the turn: no duel.
        state_ = State::Waiting;
        return;
    }
    state_ = State::Counting;
    countInEnds_ = table_.steps() + TableOutlet::stepsOf(settings_.pkCountInSeconds);
}

void PkContest::begin() {
    state_ = State::Running;
    endsAt_ = table_.steps() + TableOutlet::stepsOf(settings_.pkSeconds);
    for (uint16_t chair = 0; chair < kDuelists; ++chair) {
        duelists_[chair].bullets = settings_.pkBullets;
        duelists_[chair].score = 0;
        // 0 means the chair still has bullets; spendShot puts in the step at which the last one
        // went.
        duelists_[chair].emptySince = 0;
        table_.sendTo(chair, clockOf(settings_.pkSeconds, settings_.pkBullets));
    }
}

void PkContest::onStep() {
    const uint64_t now = table_.steps();
    switch (state_) {
        case State::Counting:
            if (now >= countInEnds_) begin();
            break;
        case State::Running: {
            const uint64_t grace = TableOutlet::stepsOf(kLastCatchesSeconds);
            // A chair is spent only after a grace time, so that shots already under way can still
            // score. With emptySince 1000 and a grace of g steps, it is spent from step 1000 + g
            // on.
            auto spent = [&](const Duelist& d) { return d.emptySince != 0 && now >= d.emptySince + grace; };
            // One empty gun does not end the duel, since the other player may go on shooting until
            // the clock runs out.
            if (now >= endsAt_ || (spent(duelists_[0]) && spent(duelists_[1]))) {
                const int64_t a = duelists_[0].score, b = duelists_[1].score;
                finish(a == b ? -1 : (a > b ? 0 : 1), false);
            }
            break;
        }
        case State::Ended:
            if (offerEnds_ != 0 && now >= offerEnds_) {
                for (uint16_t chair = 0; chair < kDuelists; ++chair)
                    if (duelists_[chair].wantsRematch) refuseRematch(chair);
                clearRematch();
            }
            break;
        default: break;
    }
}

// Settles first, then pays from what was settled. With a stake of 500, a winner gets 1000 when
// both stakes were settled but 500 when only one was; on a draw each settled chair gets its own
// 500.
void PkContest::finish(int winner, bool forfeit) {
    room::TableHost& host = table_.host();
    const int64_t duel = duel_;
    // Each stake leaves the store's held state once; only a stake that did is paid out.
    int settled = 0;
    bool settledOf[kDuelists] = {false, false};
    for (uint16_t chair = 0; chair < kDuelists; ++chair) {
        const uint32_t userId = duelists_[chair].userId;
        if (userId == 0) continue;
        // Without a store there is no held state to consult, so the stake counts as settled.
        const bool done = host.contestStore() == nullptr ||
                          host.recordInTurn([&](ContestStore& s) { return s.settleStake(duel, userId); });
        settledOf[chair] = done;
        settled += done;
        // Clearing the id makes another pass skip this chair, so its stake is not settled twice.
        duelists_[chair].userId = 0;
    }
    if (staked_ > 0) {
        if (winner >= 0)
            host.applyMoney(static_cast<uint16_t>(winner), staked_ * settled, 0, forfeit ? "pk forfeit win" : "pk win");
        else
            for (uint16_t chair = 0; chair < kDuelists; ++chair)
                if (settledOf[chair]) host.applyMoney(chair, staked_, 0, "pk draw");
    }
    table_.moneyMoved();
    // The winner's chair goes first in the record; on a draw chair 0 does.
    const uint16_t first = winner == 1 ? 1 : 0;
    const uint16_t second = first == 0 ? 1 : 0;
    CMD_S_PK_END end;
    end.wFirstChair = first;
    end.wSecondChair = second;
    end.nFirstScore = static_cast<int32_t>(duelists_[first].score);
    end.nSecondScore = static_cast<int32_t>(duelists_[second].score);
    // Checked after the payout, so a winner can stake again out of the winnings. A forfeit rules
    // out a rematch.
    const bool again = !forfeit && bothPlaying() && canStake(0) && canStake(1);
    end.wRematchState = again ? 0 : kNoRematch;
    table_.sendToAll(end, true);
    state_ = State::Ended;
    clearRematch();
}

void PkContest::onPlayerLeave(uint16_t chair) {
    if (chair >= kDuelists) return;
    const uint16_t other = chair == 0 ? 1 : 0;
    switch (state_) {
        case State::Staking:
        case State::Counting:
        // finish leaves the state at Ended, and the assignment at the bottom then turns it into
        // Waiting, so that a new pair can start by getting ready.
        case State::Running: finish(other, true); break;
        case State::Ended:
            if (duelists_[other].wantsRematch) refuseRematch(other);
            break;
        default: break;
    }
    clearRematch();
    state_ = State::Waiting;
}

bool PkContest::onRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) {
    // True means the record belongs to this contest, even when it is then ignored for its chair,
    // state or size; false leaves it to others.
    if (sub != SUB_C_PK_REQ && sub != SUB_C_PK_REQ_RESP) return false;
    if (chair >= kDuelists || state_ != State::Ended) return true;
    if (sub == SUB_C_PK_REQ) {
        askRematch(chair);
        return true;
    }
    CMD_C_PK_REQ_RESP answer;
    if (!ReadRecord(data, size, answer)) return true;
    const uint16_t other = chair == 0 ? 1 : 0;
    if (answer.wAnswer == kRematchAccepted) {
        // Accepting is the same as asking: if the other player has asked, the duel starts; if not,
        // this becomes a new offer. An answer with any other value is a refusal.
        askRematch(chair);
    } else if (duelists_[other].wantsRematch) {
        refuseRematch(other);
        clearRematch();
    }
    return true;
}

void PkContest::askRematch(uint16_t chair) {
    const uint16_t other = chair == 0 ? 1 : 0;
    // Gold may have changed since the duel ended, so both stakes are checked again before a wish
    // is noted.
    if (!bothPlaying() || !canStake(0) || !canStake(1)) {
        refuseRematch(chair);
        return;
    }
    duelists_[chair].wantsRematch = true;
    if (duelists_[other].wantsRematch) {
        table_.sendToAll(CMD_S_PK_REQ_RESULT{kRematchAccepted});
        // The offer is closed before startDuel, so an attempt that falls back to Waiting leaves no
        // deadline behind.
        clearRematch();
        startDuel();
        return;
    }
    // Asking again neither repeats the offer nor extends its deadline.
    if (offerEnds_ != 0) return;
    offerEnds_ = table_.steps() + TableOutlet::stepsOf(settings_.pkRematchSeconds);
    table_.sendTo(other, CMD_S_PK_REQ{static_cast<uint16_t>(settings_.pkRematchSeconds)});
}

void PkContest::refuseRematch(uint16_t chair) { table_.sendTo(chair, CMD_S_PK_REQ_RESULT{kRematchRefused}); }

void PkContest::clearRematch() {
    for (Duelist& d : duelists_) d.wantsRematch = false;
    offerEnds_ = 0;
}

// Returns the bullets left, or -1 when the chair may not shoot. A shot costs at least 1 and at
// most what is left: with 30 bullets, a multiple of 50 spends 30 and returns 0.
int64_t PkContest::spendShot(uint16_t chair, int32_t multiple) {
    if (chair >= kDuelists || state_ != State::Running) return -1;
    Duelist& d = duelists_[chair];
    if (d.bullets <= 0) return -1;
    d.bullets -= std::min<int64_t>(std::max(multiple, 1), d.bullets);
    // Set once per duel, because later shots are turned away above.
    if (d.bullets == 0) d.emptySince = table_.steps();
    return d.bullets;
}

int64_t PkContest::addScore(uint16_t chair, int64_t won) {
    if (chair >= kDuelists) return 0;
    // Catches outside Running add nothing, so the score reported by finish stays as it was.
    if (state_ == State::Running) duelists_[chair].score += won;
    return duelists_[chair].score;
}

float PkContest::progress() const {
    const int64_t total = duelists_[0].score + duelists_[1].score;
    // Chair 0's share of both scores: 300 against 100 gives 0.75. Before anyone scores the bar
    // stands in the middle, which also avoids dividing by zero.
    return total > 0 ? static_cast<float>(static_cast<double>(duelists_[0].score) / static_cast<double>(total)) : 0.5f;
}

}  // namespace kelp::server::game
