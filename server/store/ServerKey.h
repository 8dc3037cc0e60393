// The server's secret key, from which every visitor's password is derived. It lives in a key file
// of its own beside the database (created with mode 0600, refused when others may read it), so a
// copy of the database alone derives nothing. A key an older server kept in the database moves to
// the file on first start, so that visitors keep their passwords, and leaves the database.
#pragma once

#include <string>

namespace kelp::server {

class Database;

// Where the key of the database at `databasePath` lives; empty for ":memory:" (a throw-away
// database gets a throw-away key).
std::string keyFileFor(const std::string& databasePath);

// The key as 64 hexadecimal characters: read from `keyFile`, or made there on first use; kept in
// memory only when `keyFile` is empty. Empty with a reason on failure (a key file others may read,
// a damaged key file, a folder that cannot be written).
std::string loadServerKey(Database& db, const std::string& keyFile, std::string* error);

}  // namespace kelp::server
