/*
 * Holds the SQL of the account services as one script, which createSchema runs as a single
 * migration after the base tables.
 */
#include "server/store/ServiceSchema.h"

namespace kelp::server {

// The user_id columns refer to accounts, so that table must exist before rows are written here.
// Numbering months as year * 12 + month - 1 makes neighbours differ by one across a year's end:
// December 2024 is 24299 and January 2025 is 24300. The CHECK on items makes a statement fail
// rather than leave a negative count. AUTOINCREMENT keeps the id of a deleted mail from being
// given to a later one. A database already past this migration does not run it again, so later
// changes to these tables need an entry of their own.
const char* const kAccountServiceTables = R"sql(
-- Wrong bank passwords of an account, counted per hour (hour = seconds since the epoch / 3600).
CREATE TABLE IF NOT EXISTS bank_password_failures(
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  hour INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(user_id, hour));

-- A player's mailbox. kind: 1 match, 2 promotion, 3 reward, 4 daily rank, 5-7 welcome.
-- attachment_kind: 0 none, 1 gold, 2 phone credit, 3 treasure map; taken once, in the
-- transaction that pays it.
CREATE TABLE IF NOT EXISTS mails(
  mail_id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  kind INTEGER NOT NULL,
  sender TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  attachment_kind INTEGER NOT NULL DEFAULT 0,
  attachment_amount INTEGER NOT NULL DEFAULT 0,
  number INTEGER NOT NULL DEFAULT 0,
  match_rank INTEGER NOT NULL DEFAULT 0,
  match_players INTEGER NOT NULL DEFAULT 0,
  is_read INTEGER NOT NULL DEFAULT 0,
  taken INTEGER NOT NULL DEFAULT 0,
  sent_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS mails_by_user ON mails(user_id, mail_id);

-- The ranking of a match mail, in rank order.
CREATE TABLE IF NOT EXISTS mail_rankings(
  mail_id INTEGER NOT NULL REFERENCES mails(mail_id),
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY(mail_id, position));

-- Daily sign-in: the last day signed (a day number of the server's zone), the run of days in a
-- row up to it, and the days signed in the month of `month` (year * 12 + month - 1).
CREATE TABLE IF NOT EXISTS sign_ins(
  user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id),
  last_day INTEGER NOT NULL,
  run INTEGER NOT NULL,
  month INTEGER NOT NULL,
  month_days INTEGER NOT NULL);

-- The backpack: skill items and the like by item id, and every change of them.
CREATE TABLE IF NOT EXISTS items(
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  item_id INTEGER NOT NULL,
  count INTEGER NOT NULL CHECK(count >= 0),
  PRIMARY KEY(user_id, item_id));

CREATE TABLE IF NOT EXISTS item_log(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  item_id INTEGER NOT NULL,
  change INTEGER NOT NULL,
  reason TEXT NOT NULL,
  at INTEGER NOT NULL);
)sql";

}  // namespace kelp::server
