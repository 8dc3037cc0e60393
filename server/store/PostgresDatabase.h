// The PostgreSQL back end of Database (libpq): one connection, its prepared statements named by
// a counter, the schema's SQLite words read as PostgreSQL's, and a connection that broke taken
// up again before the next transaction (its statements prepared anew). A transaction that was
// open when the connection broke fails to its end; nothing of it is ever reported committed.
#pragma once

#include "server/store/Database.h"

#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

struct pg_conn;
struct pg_result;

namespace kelp::server {

class PostgresStatement;

class PostgresDatabase : public Database {
public:
    static std::unique_ptr<Database> connect(const std::string& url, std::string* error);
    ~PostgresDatabase() override;

    bool exec(std::string_view sql) override;
    bool execSchema(std::string_view sql) override;
    Statement prepare(std::string_view sql) override;
    std::string lastError() const override { return error_; }
    int64_t lastInsertId() override;
    int changes() const override { return changes_; }
    bool inTransaction() const override;
    bool lockSchema() override;

    // SQLite's ?N placeholders as $N; schema text with INTEGER as BIGINT and INTEGER PRIMARY KEY
    // as an identity column.
    static std::string placeholders(std::string_view sql);
    static std::string schemaWords(std::string_view sql);

    // ---- For the statements ----
    pg_conn* connection() { return conn_; }
    // Takes the error text and the rows changed of a finished command; false when it failed.
    bool note(pg_result* result);
    // Makes sure the connection is usable before a statement runs outside a transaction.
    void reviveIfBroken();
    void forget(PostgresStatement* statement, const std::string& name);
    void remember(PostgresStatement* statement) { statements_.insert(statement); }
    std::string nextStatementName() { return "k" + std::to_string(++statementNumber_); }

protected:
    bool beginWrite() override;
    bool commitWrite() override;

private:
    explicit PostgresDatabase(pg_conn* conn) : Database(Kind::PostgreSQL), conn_(conn) {}
    static void configure(pg_conn* conn);
    bool run(const std::string& sql);
    void dropForgotten();

    pg_conn* conn_;
    std::string error_;
    int changes_ = 0;
    uint64_t statementNumber_ = 0;
    // A transaction of ours is open (or was, when the connection broke): no reconnecting then.
    bool writing_ = false;
    std::chrono::steady_clock::time_point lastRevival_{};
    std::unordered_set<PostgresStatement*> statements_;
    // Statements gone while their deallocation could not run (inside a failed transaction).
    std::vector<std::string> forgotten_;
};

}  // namespace kelp::server
