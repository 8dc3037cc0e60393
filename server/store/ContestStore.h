// The contests and side services of the tables in SQLite: the entries of match tries with their
// fees and scores, the stakes of PK duels held until they are paid out (a stake still held when
// the server starts is given back), the day's task progress and claims, and the relief claims
// of each day. The table writes them in the money ledger's turn, in the same transaction as the
// money they go with. Used from the event loop only.
#pragma once

#include "server/store/AccountStore.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kelp::server {

// The tables, one migration of the schema: it only adds tables and indexes.
extern const char* const kContestTables;

struct TaskProgress {
    int32_t taskId = 0;
    int32_t caught[3] = {0, 0, 0};
    bool claimed = false;
};

struct HeldStake {
    int64_t duel = 0;
    uint32_t userId = 0;
    int64_t amount = 0;
};

class ContestStore {
public:
    explicit ContestStore(Database& db);

    // ---- Match tries ----
    // The entry of a try (its fee is moved by the caller in the same turn); the entry's id, 0 on failure.
    int64_t addMatchEntry(uint32_t userId, int32_t roomId, int64_t round, int64_t fee, int64_t now);
    bool setMatchScore(int64_t entry, int64_t score);

    // ---- PK stakes ----
    // A new duel number (one above any duel stored).
    int64_t nextDuel();
    bool holdStake(int64_t duel, uint32_t userId, int64_t amount);
    // The stake leaves the held state once: false when it was not held (already settled).
    bool settleStake(int64_t duel, uint32_t userId);
    std::vector<HeldStake> heldStakes();
    // Gives back every stake still held (a duel the server did not finish), each in the
    // transaction that marks it; how many were given back.
    int refundHeldStakes(AccountStore& accounts, int64_t now);

    // ---- Daily tasks ----
    // The task of the day the player is on (the first unclaimed one stored), if any is stored.
    std::optional<TaskProgress> currentTask(uint32_t userId, int64_t day);
    bool saveTask(uint32_t userId, int64_t day, const TaskProgress& task);
    // Marks the task claimed once: false when it already was (or is not stored).
    bool claimTask(uint32_t userId, int64_t day, int32_t taskId);
    // Tasks claimed that day.
    int claimedTasks(uint32_t userId, int64_t day);

    // ---- The relief fund ----
    int reliefClaims(uint32_t userId, int64_t day);
    bool addReliefClaim(uint32_t userId, int64_t day);

private:
    Database& db_;
};

}  // namespace kelp::server
