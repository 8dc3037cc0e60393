// CoTimer: the millisecond clock and a simple interval timer, read from the engine's clock so that
// tests drive them with a manual clock.
#pragma once

#include <cstdint>

class CoTimer {
public:
    // Wall-clock milliseconds since the epoch.
    static long long getCurrentTime();
    // Low 32 bits of the monotonic millisecond clock, which intervals and time-outs are measured
    // on (a wall-clock change must not fake or hide an elapsed interval).
    static uint32_t getTickCount();

    explicit CoTimer(int interval = 0) { init(interval); }
    void init(int interval);
    // Whether `interval` milliseconds have passed since init (unsigned 32-bit difference).
    bool isTimeUp() const;
    int getElapsed() const;

private:
    uint32_t startTime = 0;
    int interval = 0;
};
