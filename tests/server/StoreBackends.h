// The two back ends the store tests run on: a SQLite file of the test's own and a schema of the
// test's own on the test command's PostgreSQL cluster. A suite is parameterised by StoreBackend
// and asks a StoreTarget for what to open; without a cluster the PostgreSQL cases skip.
#pragma once

#include "tests/support/PostgresScratch.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelp::server::test {

enum class StoreBackend { SQLite, PostgreSQL };

inline void PrintTo(StoreBackend backend, std::ostream* out) {
    *out << (backend == StoreBackend::SQLite ? "SQLite" : "PostgreSQL");
}

inline std::string storeBackendName(const ::testing::TestParamInfo<StoreBackend>& info) {
    return info.param == StoreBackend::SQLite ? "SQLite" : "PostgreSQL";
}

#define KELP_ON_BOTH_STORES(suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, \
                             ::testing::Values(::kelp::server::test::StoreBackend::SQLite, \
                                               ::kelp::server::test::StoreBackend::PostgreSQL), \
                             ::kelp::server::test::storeBackendName)

class StoreTarget {
public:
    explicit StoreTarget(StoreBackend backend) {
        if (backend == StoreBackend::PostgreSQL) {
            scratch_ = std::make_unique<testsupport::PostgresScratch>();
            target_ = scratch_->url();
        } else {
            dir_ = std::make_unique<testsupport::TempDir>("kelp-store");
            target_ = dir_->file("kelp.db");
        }
    }
    // False when the back end cannot be had here (no PostgreSQL cluster); reason() says why.
    bool available() const { return !target_.empty(); }
    const std::string& reason() const {
        static const std::string none;
        return scratch_ ? scratch_->skipReason() : none;
    }
    // What Database::open and --db take.
    const std::string& target() const { return target_; }

private:
    std::unique_ptr<testsupport::TempDir> dir_;
    std::unique_ptr<testsupport::PostgresScratch> scratch_;
    std::string target_;
};

}  // namespace kelp::server::test
