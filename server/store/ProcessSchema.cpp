/*
 * Holds the SQL that creates the tables shared by the processes: address leases, logon tickets and
 * room registrations.
 */
#include "server/store/ProcessSchema.h"

namespace kelp::server {

// Running it again leaves existing tables as they are. The accounts table must come first, as
// PostgreSQL rejects a reference to a missing table. The primary keys of the two logon tables are
// the conflict targets of LogonStore's upserts, so changing a key means changing those statements
// too.
const char* const kProcessTables = R"sql(
-- Addresses that logged on as a user and may act for that account until expires_at (seconds
-- since the epoch); a user keeps its few newest addresses.
CREATE TABLE IF NOT EXISTS logon_leases(
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  address TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  PRIMARY KEY(user_id, address));

-- The keyed digest of the password text the user's last logon answer carried: a room logon
-- (in any process of the store) is checked against it without a slow hash.
CREATE TABLE IF NOT EXISTS logon_tickets(
  user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id),
  digest TEXT NOT NULL,
  expires_at INTEGER NOT NULL);

-- Which process serves each room of the room list ("fishing-0"), where the clients reach it and
-- how many play in it; its heartbeat raises beats, and a room whose beats stand still has no
-- live process.
CREATE TABLE IF NOT EXISTS room_servers(
  room_key TEXT PRIMARY KEY,
  process TEXT NOT NULL,
  host TEXT NOT NULL,
  port INTEGER NOT NULL,
  online INTEGER NOT NULL,
  tables_running INTEGER NOT NULL,
  beats INTEGER NOT NULL);
)sql";

}  // namespace kelp::server
