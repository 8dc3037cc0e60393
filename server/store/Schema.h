// The server's tables, created on start when they are missing.
#pragma once

namespace kelp::server {

class Database;

inline constexpr int kSchemaVersion = 4;

// Creates every table and index that does not exist yet and brings an older database up to
// kSchemaVersion; false when the database refuses.
bool createSchema(Database& db);

}  // namespace kelp::server
