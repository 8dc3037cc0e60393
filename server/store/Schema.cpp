/*
 * Builds the server's tables and raises an existing database step by step to the newest version,
 * all in one transaction. The base tables come first, because they include meta, where the reached
 * version is kept under the key 'schema'. The migrations with a higher number then run in list
 * order, and the last number reached is written back.
 */
#include "server/store/Schema.h"

#include "server/store/Database.h"
#include "server/store/ContestStore.h"
#include "server/store/ServiceSchema.h"
#include "server/store/WeaponStore.h"

#include <cstdlib>

namespace kelp::server {
namespace {

// This runs on every start, and IF NOT EXISTS skips a table that is already there. A column added
// here would therefore reach new databases only; existing ones need a migration. The two partial
// indexes limit uniqueness to the rows their WHERE names: accounts with visitor = 0 may share a
// machine_id, and any number of gift codes may have no owner.
constexpr const char* kTables = R"sql(
CREATE TABLE IF NOT EXISTS meta(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS accounts(
  user_id INTEGER PRIMARY KEY AUTOINCREMENT,
  game_id INTEGER NOT NULL UNIQUE,
  account TEXT NOT NULL UNIQUE,
  nick_name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  bank_password_hash TEXT NOT NULL DEFAULT '',
  face_id INTEGER NOT NULL DEFAULT 0,
  gender INTEGER NOT NULL DEFAULT 0,
  visitor INTEGER NOT NULL DEFAULT 0,
  machine_id TEXT NOT NULL DEFAULT '',
  gold INTEGER NOT NULL DEFAULT 0,
  bank INTEGER NOT NULL DEFAULT 0,
  diamond INTEGER NOT NULL DEFAULT 0,
  max_cannon_multiple INTEGER NOT NULL DEFAULT 1,
  level INTEGER NOT NULL DEFAULT 1,
  experience INTEGER NOT NULL DEFAULT 0,
  vip_level INTEGER NOT NULL DEFAULT 0,
  level_progress INTEGER NOT NULL DEFAULT 0,
  phone_bill INTEGER NOT NULL DEFAULT 0,
  cannon_type INTEGER NOT NULL DEFAULT 0,
  guide_stage INTEGER NOT NULL DEFAULT 0,
  evaluate_state INTEGER NOT NULL DEFAULT 0,
  user_text TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL);

-- One visitor account per machine.
CREATE UNIQUE INDEX IF NOT EXISTS visitor_by_machine ON accounts(machine_id) WHERE visitor = 1;

-- Every change of money, written in the same transaction as the change itself.
CREATE TABLE IF NOT EXISTS money_log(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  reason TEXT NOT NULL,
  gold INTEGER NOT NULL,
  diamond INTEGER NOT NULL,
  phone_bill INTEGER NOT NULL,
  at INTEGER NOT NULL);

-- Rewards that may be taken once per period (a day number, or 0 for once ever).
CREATE TABLE IF NOT EXISTS reward_claims(
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  kind TEXT NOT NULL,
  period INTEGER NOT NULL,
  PRIMARY KEY(user_id, kind, period));

CREATE TABLE IF NOT EXISTS share_counts(
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  day INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(user_id, day));

-- Gift codes: uses_left -1 means any number of players; each player redeems a code once.
CREATE TABLE IF NOT EXISTS gift_codes(
  code INTEGER PRIMARY KEY,
  owner_id INTEGER,
  gold INTEGER NOT NULL,
  diamond INTEGER NOT NULL,
  phone_bill INTEGER NOT NULL,
  uses_left INTEGER NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS gift_code_by_owner ON gift_codes(owner_id) WHERE owner_id IS NOT NULL;

CREATE TABLE IF NOT EXISTS gift_code_uses(
  code INTEGER NOT NULL REFERENCES gift_codes(code),
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  PRIMARY KEY(code, user_id));
)sql";

// Changes after the first version, in order. Each is self-contained: it only adds what it names.
struct Migration {
    // The version the database has once `sql` has run; it must be above 1, the number a new
    // database starts with, or the entry is skipped.
    int version;
    const char* sql;
};
// Numbers must rise down the list: the loop raises its version as it goes, so a lower number after
// a higher one would be skipped. The version recorded comes from this list and not from
// kSchemaVersion, so a new entry means raising both.
const Migration kMigrations[] = {
    {2, kAccountServiceTables},
    {3, kWeaponTables},
    {4, kContestTables},
};

// Gives 0 when the row is missing, and also when its text does not start with a number, in which
// case every migration runs.
int storedVersion(Database& db) {
    auto read = db.prepare("SELECT value FROM meta WHERE key = 'schema'");
    if (read.step() != Statement::Step::Row) return 0;
    return std::atoi(read.columnText(0).c_str());
}

}  // namespace

bool createSchema(Database& db) {
    return db.transaction([&] {
        if (!db.exec(kTables)) return false;
        // A database made now starts at version 1 and takes every migration below.
        auto first = db.prepare("INSERT OR IGNORE INTO meta(key, value) VALUES('schema', '1')");
        // OR IGNORE keeps the version an existing database has already stored.
        if (!first.run()) return false;
        int version = storedVersion(db);
        for (const Migration& migration : kMigrations) {
            // A database at version 2 skips the first entry, runs 3 and 4 and ends at 4. One
            // already above the whole list runs nothing and keeps its number.
            if (migration.version <= version) continue;
            if (!db.exec(migration.sql)) return false;
            version = migration.version;
        }
        auto record = db.prepare("UPDATE meta SET value = ?1 WHERE key = 'schema'");
        return record.bind(1, std::to_string(version)).run();
    });
}

}  // namespace kelp::server
