// The SQLite back end of Database: one connection to a file (write-ahead log, foreign keys on) or
// to a private in-memory database.
#pragma once

#include "server/store/Database.h"

struct sqlite3;

namespace kelp::server {

class SqliteDatabase : public Database {
public:
    static std::unique_ptr<Database> open(const std::string& path, std::string* error);
    ~SqliteDatabase() override;

    bool exec(std::string_view sql) override;
    bool execSchema(std::string_view sql) override { return exec(sql); }
    Statement prepare(std::string_view sql) override;
    std::string lastError() const override;
    int64_t lastInsertId() override;
    int changes() const override;
    bool inTransaction() const override;

protected:
    bool beginWrite() override { return exec("BEGIN IMMEDIATE"); }

private:
    explicit SqliteDatabase(sqlite3* db) : Database(Kind::SQLite), db_(db) {}
    sqlite3* db_;
};

}  // namespace kelp::server
