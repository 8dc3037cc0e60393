/*
 * Reads wall seconds and monotonic milliseconds through two replaceable sources, and derives day
 * numbers from the wall time.
 */
#include "server/core/ServerClock.h"

#include <chrono>

namespace kelp::server {
namespace {

int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ServerClock::ServerClock() : wall_(systemSeconds), monotonic_(steadyMilliseconds) {}

ServerClock::ServerClock(Source wallSeconds, Source monotonicMilliseconds)
    : wall_(wallSeconds ? std::move(wallSeconds) : Source(systemSeconds)),
      monotonic_(monotonicMilliseconds ? std::move(monotonicMilliseconds) : Source(steadyMilliseconds)) {}

int64_t ServerClock::dayNumber(int64_t offsetSeconds) const {
    int64_t local = nowSeconds() + offsetSeconds;
    int64_t day = local / 86400;
    // Division truncates toward zero, so times before the epoch need rounding down: -1 / 86400
    // gives 0, but that second lies in day -1; -86400 divides evenly and stays -1.
    if (local < 0 && local % 86400 != 0) --day;
    return day;
}

}  // namespace kelp::server
