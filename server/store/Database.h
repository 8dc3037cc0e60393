// A thin owner of one SQLite connection and its prepared statements. Failures are return values;
// the last error text is kept for the log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kelp::server {

class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return stmt_ != nullptr; }

    // Bind by 1-based index; the statement is reset first when a previous run is pending.
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view text);
    Step step();
    // Runs to completion; true when it finished without error.
    bool run();
    void reset();

    int64_t columnInt(int column) const;
    std::string columnText(int column) const;
    bool columnIsNull(int column) const;

private:
    void resetIfUsed();

    sqlite3_stmt* stmt_ = nullptr;
    bool used_ = false;
};

class Database {
public:
    // Opens (creating) the file, or a private in-memory database for ":memory:".
    static std::unique_ptr<Database> open(const std::string& path, std::string* error);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool exec(std::string_view sql);
    Statement prepare(std::string_view sql);
    std::string lastError() const;
    int64_t lastInsertId() const;
    // Rows changed by the last statement.
    int changes() const;

    // Whether a transaction is open on this connection.
    bool inTransaction() const;
    // Called when a transaction is about to begin while another one is open (the grouped money
    // changes of the loop's turn): it ends the open one, so that the new one commits on its own.
    void setOpenTransactionCloser(std::function<void()> closer) { closer_ = std::move(closer); }

    // BEGIN IMMEDIATE ... COMMIT, or ROLLBACK when `body` returns false or the commit fails.
    template <typename Body>
    bool transaction(Body&& body) {
        if (closer_ && inTransaction()) closer_();
        if (!exec("BEGIN IMMEDIATE")) return false;
        if (!body()) {
            exec("ROLLBACK");
            return false;
        }
        if (exec("COMMIT")) return true;
        exec("ROLLBACK");
        return false;
    }

    sqlite3* handle() const { return db_; }

private:
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::function<void()> closer_;
};

}  // namespace kelp::server
