// A schema of its own on the test command's PostgreSQL cluster (KELP_TEST_POSTGRES_URL) for one
// test, dropped with everything in it when the object goes; url() reaches the cluster with that
// schema as the search path, so tests and suites running side by side never share a table.
// Without a cluster, ready() is false and skipReason() says why in one line.
#pragma once

#include <string>

namespace testsupport {

class PostgresScratch {
public:
    PostgresScratch();
    ~PostgresScratch();
    PostgresScratch(const PostgresScratch&) = delete;
    PostgresScratch& operator=(const PostgresScratch&) = delete;

    bool ready() const { return !url_.empty(); }
    const std::string& url() const { return url_; }
    const std::string& skipReason() const { return why_; }

private:
    std::string cluster_;
    std::string schema_;
    std::string url_;
    std::string why_;
};

}  // namespace testsupport
