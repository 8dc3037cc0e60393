// The server's store behind one interface with two back ends: a SQLite file (or ":memory:") for one
// process, and a PostgreSQL database ("postgresql://…") that several server processes share.
// Prepared statements, transactions and the schema's migrations look the same on both; failures
// are return values, and the last error text is kept for the log.
//
// Writing a store that runs on both:
// - Placeholders are ?1, ?2, … (PostgreSQL is handed $1, $2, …). A parameter takes its type from
//   where it stands: compare or assign it to a column; a bare `SELECT ?1` needs a CAST.
// - Upserts are INSERT … ON CONFLICT(…) DO UPDATE / DO NOTHING (never INSERT OR IGNORE or
//   REPLACE), the stored row named by its table in DO UPDATE (SET count = items.count + 1);
//   COALESCE, not IFNULL; RETURNING gives what an INSERT or UPDATE made (a new row's id).
// - Tables are written in SQLite's words and made through execSchema(): INTEGER is 64 bits on
//   both, and an `INTEGER PRIMARY KEY` (with or without AUTOINCREMENT) numbers new rows itself.
// - Transactions only through transaction() (or begin / commit / rollback), never BEGIN in SQL.
//   On PostgreSQL a failed statement spoils the rest of its transaction: return false at once.
// - Other processes change the same rows: change what they may change with one conditional
//   statement (gold = gold + ?2 WHERE gold + ?2 >= 0; an insert that may conflict; taken = 1
//   WHERE taken = 0) and check changes() or the rows RETURNING gave, never read first and write after.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelp::server {

class Database;

namespace detail {
// One prepared statement of a back end.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual void bindInt(int index, int64_t value) = 0;
    virtual void bindText(int index, std::string_view text) = 0;
    // 0 row, 1 done, 2 error (Statement::Step).
    virtual int step() = 0;
    // Ends the run and clears the bindings.
    virtual void reset() = 0;
    virtual int64_t columnInt(int column) const = 0;
    virtual std::string columnText(int column) const = 0;
    virtual bool columnIsNull(int column) const = 0;
};
}  // namespace detail

class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    explicit Statement(std::unique_ptr<detail::StatementImpl> impl) : impl_(std::move(impl)) {}

    bool valid() const { return impl_ != nullptr; }

    // Bind by 1-based index; the statement is reset first when a previous run is pending. An
    // index left unbound is NULL.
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

    std::unique_ptr<detail::StatementImpl> impl_;
    bool used_ = false;
};

class Database {
public:
    enum class Kind { SQLite, PostgreSQL };

    // True for "postgresql://…" and "postgres://…".
    static bool isPostgresUrl(std::string_view target);
    // What the target may show in a log line or an error: a URL without its password.
    static std::string describe(const std::string& target);
    // Opens (creating) a SQLite file, a private in-memory database for ":memory:", or connects
    // to the PostgreSQL database of a URL.
    static std::unique_ptr<Database> open(const std::string& target, std::string* error);
    virtual ~Database() = default;

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Kind kind() const { return kind_; }

    virtual bool exec(std::string_view sql) = 0;
    // Runs table and index definitions written in SQLite's words (see the top of this file).
    virtual bool execSchema(std::string_view sql) = 0;
    virtual Statement prepare(std::string_view sql) = 0;
    virtual std::string lastError() const = 0;
    // The id the last insert into a table with an INTEGER PRIMARY KEY gave its row (prefer RETURNING).
    virtual int64_t lastInsertId() = 0;
    // Rows changed by the last statement.
    virtual int changes() const = 0;

    // Whether a transaction is open on this connection.
    virtual bool inTransaction() const = 0;
    // Inside the schema's transaction: waits for any other process migrating the same store.
    virtual bool lockSchema() { return true; }

    // Called when a transaction is about to begin while another one is open (the grouped money
    // changes of the loop's turn): it ends the open one, so that the new one commits on its own.
    void setOpenTransactionCloser(std::function<void()> closer) { closer_ = std::move(closer); }
    // Told how long each commit took (seconds) and whether it went through.
    using CommitObserver = std::function<void(double seconds, bool committed)>;
    void setCommitObserver(CommitObserver observer) { commitObserver_ = std::move(observer); }

    // A write transaction of this connection: begin, then commit or rollback. begin() does not
    // end an open one (transaction() does).
    bool begin();
    bool commit();
    void rollback();

    // Begins (ending an open transaction first), runs `body`, and commits; rolls back when
    // `body` returns false or the commit fails.
    template <typename Body>
    bool transaction(Body&& body) {
        if (closer_ && inTransaction()) closer_();
        if (!begin()) return false;
        if (!body()) {
            rollback();
            return false;
        }
        if (commit()) return true;
        rollback();
        return false;
    }

protected:
    explicit Database(Kind kind) : kind_(kind) {}
    // The back end's BEGIN (a write transaction that waits for the others) and COMMIT (false
    // when nothing was committed).
    virtual bool beginWrite() = 0;
    virtual bool commitWrite() { return exec("COMMIT"); }

private:
    Kind kind_;
    std::function<void()> closer_;
    CommitObserver commitObserver_;
};

}  // namespace kelp::server
