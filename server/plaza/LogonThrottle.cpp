/*
 * Keeps a failure count and a blocking time per pair of account and address. Callers ask blocked
 * before checking a password and report the outcome through failed or succeeded; a success erases
 * the history.
 */
#include "server/plaza/LogonThrottle.h"

#include <algorithm>

namespace kelp::server::plaza {

std::string LogonThrottle::keyOf(const std::string& account, const std::string& address) {
    std::string key = address;
    key.push_back('\n');  // neither an address nor a key of ours holds one
    key += account;
    return key;
}

bool LogonThrottle::blocked(const std::string& account, const std::string& address, int64_t nowMs) const {
    auto it = entries_.find(keyOf(account, address));
    return it != entries_.end() && nowMs < it->second.blockedUntilMs;
}

void LogonThrottle::failed(const std::string& account, const std::string& address, int64_t nowMs) {
    if (entries_.size() >= kMaxEntries) forgetStale(nowMs);
    Entry& entry = entries_[keyOf(account, address)];
    if (nowMs - entry.lastFailureMs >= rules_.forgetAfterMs) entry.failures = 0;
    entry.lastFailureMs = nowMs;
    ++entry.failures;
    // With the default rules the fifth failure gives over = 1 and 1000 ms, the seventh over = 3
    // and 4000 ms. Doubling stops once the maximum is reached, so a long run of failures cannot
    // overflow.
    const int over = entry.failures - rules_.freeFailures + 1;
    if (over <= 0) return;
    int64_t backOff = rules_.firstBackOffMs;
    for (int i = 1; i < over && backOff < rules_.maxBackOffMs; ++i) backOff *= 2;
    entry.blockedUntilMs = nowMs + std::min(backOff, rules_.maxBackOffMs);
}

void LogonThrottle::succeeded(const std::string& account, const std::string& address) {
    entries_.erase(keyOf(account, address));
}

// Runs only when the table is full. The first pass spares unblocked entries younger than a minute;
// the second drops those too.
void LogonThrottle::forgetStale(int64_t nowMs) {
    std::erase_if(entries_, [&](const auto& entry) {
        return nowMs >= entry.second.blockedUntilMs && nowMs - entry.second.lastFailureMs >= 60 * 1000;
    });
    // Still full of live entries: those not waiting out a back-off go.
    if (entries_.size() >= kMaxEntries)
        std::erase_if(entries_, [&](const auto& entry) { return nowMs >= entry.second.blockedUntilMs; });
}

}  // namespace kelp::server::plaza
