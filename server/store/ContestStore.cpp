#include "server/store/ContestStore.h"

namespace kelp::server {

const char* const kContestTables = R"sql(
CREATE TABLE IF NOT EXISTS match_entries(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  room_id INTEGER NOT NULL,
  round INTEGER NOT NULL,
  fee INTEGER NOT NULL,
  score INTEGER,
  at INTEGER NOT NULL);

-- state 0 held, 1 paid out with the duel's end, 2 given back to its player.
CREATE TABLE IF NOT EXISTS pk_stakes(
  duel INTEGER NOT NULL,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  amount INTEGER NOT NULL,
  state INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(duel, user_id));

CREATE TABLE IF NOT EXISTS task_progress(
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  day INTEGER NOT NULL,
  task_id INTEGER NOT NULL,
  caught1 INTEGER NOT NULL DEFAULT 0,
  caught2 INTEGER NOT NULL DEFAULT 0,
  caught3 INTEGER NOT NULL DEFAULT 0,
  claimed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(user_id, day, task_id));

CREATE TABLE IF NOT EXISTS relief_claims(
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  day INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(user_id, day));
)sql";

ContestStore::ContestStore(Database& db) : db_(db) {}

int64_t ContestStore::addMatchEntry(uint32_t userId, int32_t roomId, int64_t round, int64_t fee, int64_t now) {
    auto insert = db_.prepare("INSERT INTO match_entries(user_id, room_id, round, fee, at) VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!insert.bind(1, int64_t{userId}).bind(2, int64_t{roomId}).bind(3, round).bind(4, fee).bind(5, now).run()) return 0;
    return db_.lastInsertId();
}

bool ContestStore::setMatchScore(int64_t entry, int64_t score) {
    auto update = db_.prepare("UPDATE match_entries SET score = ?2 WHERE id = ?1");
    return update.bind(1, entry).bind(2, score).run() && db_.changes() == 1;
}

int64_t ContestStore::nextDuel() {
    auto read = db_.prepare("SELECT COALESCE(MAX(duel), 0) + 1 FROM pk_stakes");
    return read.step() == Statement::Step::Row ? read.columnInt(0) : 0;
}

bool ContestStore::holdStake(int64_t duel, uint32_t userId, int64_t amount) {
    auto insert = db_.prepare("INSERT INTO pk_stakes(duel, user_id, amount) VALUES(?1, ?2, ?3)");
    return insert.bind(1, duel).bind(2, int64_t{userId}).bind(3, amount).run();
}

bool ContestStore::settleStake(int64_t duel, uint32_t userId) {
    auto update = db_.prepare("UPDATE pk_stakes SET state = 1 WHERE duel = ?1 AND user_id = ?2 AND state = 0");
    return update.bind(1, duel).bind(2, int64_t{userId}).run() && db_.changes() == 1;
}

std::vector<HeldStake> ContestStore::heldStakes() {
    std::vector<HeldStake> held;
    auto read = db_.prepare("SELECT duel, user_id, amount FROM pk_stakes WHERE state = 0 ORDER BY duel, user_id");
    while (read.step() == Statement::Step::Row)
        held.push_back({read.columnInt(0), static_cast<uint32_t>(read.columnInt(1)), read.columnInt(2)});
    return held;
}

int ContestStore::refundHeldStakes(AccountStore& accounts, int64_t now) {
    int refunded = 0;
    for (const HeldStake& stake : heldStakes()) {
        const bool done = db_.transaction([&] {
            auto mark = db_.prepare("UPDATE pk_stakes SET state = 2 WHERE duel = ?1 AND user_id = ?2 AND state = 0");
            if (!mark.bind(1, stake.duel).bind(2, int64_t{stake.userId}).run() || db_.changes() != 1) return false;
            AccountStore::Balance balance;
            return accounts.changeMoneyInTransaction(stake.userId, {stake.amount, 0, 0}, "pk stake back", now, balance) ==
                   AccountStore::Changed::Done;
        });
        refunded += done;
    }
    return refunded;
}

std::optional<TaskProgress> ContestStore::currentTask(uint32_t userId, int64_t day) {
    auto read = db_.prepare(
        "SELECT task_id, caught1, caught2, caught3, claimed FROM task_progress WHERE user_id = ?1 AND day = ?2 "
        "AND claimed = 0 ORDER BY task_id LIMIT 1");
    read.bind(1, int64_t{userId}).bind(2, day);
    if (read.step() != Statement::Step::Row) return std::nullopt;
    TaskProgress task;
    task.taskId = static_cast<int32_t>(read.columnInt(0));
    for (int i = 0; i < 3; ++i) task.caught[i] = static_cast<int32_t>(read.columnInt(1 + i));
    task.claimed = read.columnInt(4) != 0;
    return task;
}

bool ContestStore::saveTask(uint32_t userId, int64_t day, const TaskProgress& task) {
    auto write = db_.prepare(
        "INSERT INTO task_progress(user_id, day, task_id, caught1, caught2, caught3) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT(user_id, day, task_id) DO UPDATE SET caught1 = ?4, caught2 = ?5, caught3 = ?6 WHERE claimed = 0");
    return write.bind(1, int64_t{userId})
        .bind(2, day)
        .bind(3, int64_t{task.taskId})
        .bind(4, int64_t{task.caught[0]})
        .bind(5, int64_t{task.caught[1]})
        .bind(6, int64_t{task.caught[2]})
        .run();
}

bool ContestStore::claimTask(uint32_t userId, int64_t day, int32_t taskId) {
    auto update =
        db_.prepare("UPDATE task_progress SET claimed = 1 WHERE user_id = ?1 AND day = ?2 AND task_id = ?3 AND claimed = 0");
    return update.bind(1, int64_t{userId}).bind(2, day).bind(3, int64_t{taskId}).run() && db_.changes() == 1;
}

int ContestStore::claimedTasks(uint32_t userId, int64_t day) {
    auto read = db_.prepare("SELECT COUNT(*) FROM task_progress WHERE user_id = ?1 AND day = ?2 AND claimed = 1");
    read.bind(1, int64_t{userId}).bind(2, day);
    return read.step() == Statement::Step::Row ? static_cast<int>(read.columnInt(0)) : 0;
}

int ContestStore::reliefClaims(uint32_t userId, int64_t day) {
    auto read = db_.prepare("SELECT count FROM relief_claims WHERE user_id = ?1 AND day = ?2");
    read.bind(1, int64_t{userId}).bind(2, day);
    return read.step() == Statement::Step::Row ? static_cast<int>(read.columnInt(0)) : 0;
}

bool ContestStore::addReliefClaim(uint32_t userId, int64_t day) {
    auto write = db_.prepare(
        "INSERT INTO relief_claims(user_id, day, count) VALUES(?1, ?2, 1) "
        "ON CONFLICT(user_id, day) DO UPDATE SET count = count + 1");
    return write.bind(1, int64_t{userId}).bind(2, day).run();
}

}  // namespace kelp::server
