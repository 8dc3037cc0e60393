#include "server/store/Database.h"

#include "server/store/PostgresDatabase.h"
#include "server/store/SqliteDatabase.h"

#include <chrono>

namespace kelp::server {

void Statement::resetIfUsed() {
    if (!used_ || !impl_) return;
    impl_->reset();
    used_ = false;
}

Statement& Statement::bind(int index, int64_t value) {
    resetIfUsed();
    if (impl_) impl_->bindInt(index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    resetIfUsed();
    if (impl_) impl_->bindText(index, text);
    return *this;
}

Statement::Step Statement::step() {
    if (!impl_) return Step::Error;
    used_ = true;
    switch (impl_->step()) {
        case 0: return Step::Row;
        case 1: return Step::Done;
        default: return Step::Error;
    }
}

bool Statement::run() {
    Step result;
    do {
        result = step();
    } while (result == Step::Row);
    bool ok = result == Step::Done;
    reset();
    return ok;
}

void Statement::reset() {
    if (!impl_) return;
    impl_->reset();
    used_ = false;
}

int64_t Statement::columnInt(int column) const { return impl_ ? impl_->columnInt(column) : 0; }

std::string Statement::columnText(int column) const { return impl_ ? impl_->columnText(column) : std::string(); }

bool Statement::columnIsNull(int column) const { return !impl_ || impl_->columnIsNull(column); }

bool Database::isPostgresUrl(std::string_view target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

std::string Database::describe(const std::string& target) {
    if (!isPostgresUrl(target)) return target;
    // scheme://user:password@host… → scheme://user@host…
    const size_t authority = target.find("://") + 3;
    const size_t at = target.find('@', authority);
    const size_t slash = target.find('/', authority);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return target;
    const size_t colon = target.find(':', authority);
    if (colon == std::string::npos || colon > at) return target;
    return target.substr(0, colon) + target.substr(at);
}

std::unique_ptr<Database> Database::open(const std::string& target, std::string* error) {
    if (isPostgresUrl(target)) return PostgresDatabase::connect(target, error);
    return SqliteDatabase::open(target, error);
}

bool Database::begin() { return beginWrite(); }

bool Database::commit() {
    const auto started = std::chrono::steady_clock::now();
    const bool committed = commitWrite();
    if (commitObserver_)
        commitObserver_(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), committed);
    return committed;
}

void Database::rollback() { exec("ROLLBACK"); }

}  // namespace kelp::server
