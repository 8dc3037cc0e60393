// The server's tables, created on start when they are missing, and the server's own secret
// (kept in the database so that visitor passwords survive a restart).
#pragma once

#include <string>

namespace kelp::server {

class Database;

inline constexpr int kSchemaVersion = 2;

// Creates every table and index that does not exist yet and brings an older database up to
// kSchemaVersion; false when the database refuses.
bool createSchema(Database& db);

// The random 32-byte secret of this database as 64 hexadecimal characters, made on first use.
// Empty on failure.
std::string serverSecret(Database& db);

}  // namespace kelp::server
