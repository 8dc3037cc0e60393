/*
 * Reads the engine's clock and measures intervals as differences of 32-bit ticks.
 */
#include "net/CoTimer.h"

#include <cmath>

#include "engine/base/Clock.h"

long long CoTimer::getCurrentTime() {
    return static_cast<long long>(std::floor(engine::currentClock().wallSeconds() * 1000.0));
}

uint32_t CoTimer::getTickCount() {
    return static_cast<uint32_t>(engine::currentClock().monotonicMillis());
}

void CoTimer::init(int ms) {
    startTime = getTickCount();
    interval = ms;
}

bool CoTimer::isTimeUp() const {
    // Survives a wrap of the counter: from 4294967290 to 10 gives 16 elapsed milliseconds. An
    // interval of 0 is up at once.
    return getTickCount() - startTime >= static_cast<uint32_t>(interval);
}

int CoTimer::getElapsed() const {
    return static_cast<int>(getTickCount() - startTime);
}
