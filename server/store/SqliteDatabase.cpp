/*
 * Puts the Database and Statement interfaces on top of SQLite's C API. open makes and configures
 * the connection, prepare wraps each compiled statement in an object that finalizes it, and
 * failures come back as false, an invalid Statement or a step code, with the text in lastError.
 */
#include "server/store/SqliteDatabase.h"

#include <sqlite3.h>

namespace kelp::server {
namespace {

// Owns the compiled statement. It must be destroyed before its connection, since sqlite3_close
// refuses to close while statements remain.
class SqliteStatement : public detail::StatementImpl {
public:
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void bindInt(int index, int64_t value) override { sqlite3_bind_int64(stmt_, index, value); }
    void bindText(int index, std::string_view text) override {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before
        // the step.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // 0 is a row, 1 the end, and 2 anything else, including a database still locked after the busy
    // timeout.
    int step() override {
        switch (sqlite3_step(stmt_)) {
            case SQLITE_ROW: return 0;
            case SQLITE_DONE: return 1;
            default: return 2;
        }
    }
    void reset() override {
        sqlite3_reset(stmt_);
        // sqlite3_reset alone keeps the old bindings; clearing them turns a parameter left unbound
        // next time into NULL.
        sqlite3_clear_bindings(stmt_);
    }
    int64_t columnInt(int column) const override { return sqlite3_column_int64(stmt_, column); }
    std::string columnText(int column) const override {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        if (!text) return {};
        return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    bool columnIsNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* stmt_;
};

}  // namespace

std::unique_ptr<Database> SqliteDatabase::open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own locking, so two threads must not use this connection at once.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // after reading it.
        if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    auto database = std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
    if (path != ":memory:") {
        // A crash loses at most the last transactions, never the file.
        database->exec("PRAGMA journal_mode=WAL");
        database->exec("PRAGMA synchronous=NORMAL");
    }
    // SQLite sets this per connection, so it is repeated at every open.
    database->exec("PRAGMA foreign_keys=ON");
    return database;
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

bool SqliteDatabase::exec(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement SqliteDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // SQL that is empty or only a comment compiles without error to a null statement, hence the
    // second test.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return Statement();
    }
    return Statement(std::make_unique<SqliteStatement>(stmt));
}

std::string SqliteDatabase::lastError() const { return sqlite3_errmsg(db_); }

int64_t SqliteDatabase::lastInsertId() { return sqlite3_last_insert_rowid(db_); }

// Counts the latest INSERT, UPDATE or DELETE, so read it right after that statement.
int SqliteDatabase::changes() const { return sqlite3_changes(db_); }

bool SqliteDatabase::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace kelp::server
