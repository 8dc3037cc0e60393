// Time sources: wall time (Unix seconds) and a monotonic millisecond clock. Everything reads the
// process-wide current clock, which is the system clock unless a test installs a ManualClock.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double wallSeconds() const = 0;       // seconds since the Unix epoch
    virtual int64_t monotonicMillis() const = 0;  // never goes back
};

class SystemClock : public Clock {
public:
    static SystemClock& instance();
    double wallSeconds() const override;
    int64_t monotonicMillis() const override;
};

// A clock that moves only when told to. Safe to read from other threads while a test advances it.
class ManualClock : public Clock {
public:
    explicit ManualClock(double wallSeconds = 1'700'000'000.0, int64_t monotonicMillis = 0)
        : wall_(wallSeconds), mono_(monotonicMillis) {}

    double wallSeconds() const override { return wall_.load(); }
    int64_t monotonicMillis() const override { return mono_.load(); }

    // Moves both clocks forward together.
    void advanceMillis(int64_t ms);
    void advanceSeconds(double seconds);
    // Sets the wall clock alone (the monotonic clock cannot be set back).
    void setWallSeconds(double seconds) { wall_.store(seconds); }

private:
    std::atomic<double> wall_;
    std::atomic<int64_t> mono_;
};

// The process-wide clock.
Clock& currentClock();
// Installs a clock (null: the system clock again) and returns the previous one. The caller keeps
// ownership and must restore the previous clock before the installed one goes away.
Clock* setCurrentClock(Clock* clock);

// Installs a clock for the life of a scope (a test).
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) : previous_(setCurrentClock(&c)) {}
    ~ScopedClock() { setCurrentClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace engine
