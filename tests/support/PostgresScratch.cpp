/*
 * Gives a test its own schema through short-lived connections, one for each statement: the
 * constructor creates the schema and builds a URL that selects it, and the destructor drops it.
 * The members are filled only after CREATE SCHEMA succeeds, so an empty url_ means not ready and
 * an empty schema_ leaves nothing to drop.
 */
#include "tests/support/PostgresScratch.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace testsupport {
namespace {

bool run(const std::string& url, const std::string& sql, std::string* error) {
    PGconn* conn = PQconnectdb(url.c_str());
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(conn, sql.c_str());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!ok && error) *error = PQerrorMessage(conn);
    PQfinish(conn);
    return ok;
}

}  // namespace

PostgresScratch::PostgresScratch() {
    const char* cluster = std::getenv("KELP_TEST_POSTGRES_URL");
    if (!cluster || !*cluster) {
        why_ = "no PostgreSQL cluster for the tests (KELP_TEST_POSTGRES_URL is not set; the test command starts one)";
        return;
    }
    static std::atomic<int> made{0};
    const std::string schema = "kelp_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    std::string error;
    if (!run(cluster, "CREATE SCHEMA " + schema, &error)) {
        why_ = "the PostgreSQL cluster for the tests does not answer: " + error;
        return;
    }
    cluster_ = cluster;
    schema_ = schema;
    const std::string base(cluster);
    // A cluster URL that already has a query, such as one ending in ?a=b, gets &options=..., and
    // one without gets ?options=...; %3D is the encoded equals sign inside the option's value.
    url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

PostgresScratch::~PostgresScratch() {
    if (!schema_.empty()) run(cluster_, "DROP SCHEMA " + schema_ + " CASCADE", nullptr);
}

}  // namespace testsupport
