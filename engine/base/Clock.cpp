/*
 * Reads time from the standard library clocks, lets a manual clock be moved by hand, and keeps the
 * process-wide choice in one atomic pointer, where null stands for the system clock.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace {
std::atomic<Clock*> installedClock{nullptr};
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

double SystemClock::wallSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::monotonicMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ManualClock::advanceMillis(int64_t ms) {
    if (ms <= 0) return;
    mono_.fetch_add(ms);
    double wall = wall_.load();
    // A failed exchange reloads wall, so the sum is redone on the newest value and a concurrent
    // setWallSeconds is not overwritten.
    while (!wall_.compare_exchange_weak(wall, wall + static_cast<double>(ms) / 1000.0)) {
    }
}

void ManualClock::advanceSeconds(double seconds) {
    if (!(seconds > 0)) return;
    // Rounds to the nearest millisecond: 0.0166 s moves 17 ms, 0.0004 s moves nothing.
    advanceMillis(static_cast<int64_t>(seconds * 1000.0 + 0.5));
}

Clock& currentClock() {
    Clock* c = installedClock.load();
    return c ? *c : SystemClock::instance();
}

Clock* setCurrentClock(Clock* c) {
    Clock* previous = installedClock.exchange(c);
    return previous ? previous : &SystemClock::instance();
}

}  // namespace engine
