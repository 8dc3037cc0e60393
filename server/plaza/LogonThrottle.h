// Wrong passwords per account and address: after a few, that account's further attempts from
// that address wait out a back-off that doubles with every failure, and are refused at once,
// without a hash, with the usual failure record. Unknown accounts are counted the same way, so
// that the answers say nothing about which accounts exist. Runs on the event loop thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace kelp::server::plaza {

struct ThrottleRules {
    int freeFailures = 5;           // the fifth wrong password starts the first back-off
    int64_t firstBackOffMs = 1000;  // doubled with every further failure
    int64_t maxBackOffMs = 15 * 60 * 1000;
    int64_t forgetAfterMs = 60 * 60 * 1000;  // failures this old no longer count
};

class LogonThrottle {
public:
    explicit LogonThrottle(ThrottleRules rules = {}) : rules_(rules) {}

    // True while `account` (a name, a game id or a user id, as the caller keys it) from
    // `address` waits out its back-off.
    bool blocked(const std::string& account, const std::string& address, int64_t nowMs) const;
    void failed(const std::string& account, const std::string& address, int64_t nowMs);
    void succeeded(const std::string& account, const std::string& address);

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        int failures = 0;
        int64_t lastFailureMs = 0;
        int64_t blockedUntilMs = 0;
    };
    // Many names from many addresses: entries are forgotten once they stop mattering.
    static constexpr size_t kMaxEntries = 100000;

    static std::string keyOf(const std::string& account, const std::string& address);
    void forgetStale(int64_t nowMs);

    ThrottleRules rules_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace kelp::server::plaza
