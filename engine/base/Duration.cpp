#include "engine/base/Duration.h"

#include <charconv>

namespace engine {

namespace {
double interpret(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0.0;
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);  // shortest round trip
    if (ec != std::errc()) return seconds;
    double decimal = seconds;
    std::from_chars(text, end, decimal);
    // Significant digits of the mantissa ("0.016666668" has 8, "2.5e-05" has 2).
    int digits = 0;
    bool leading = true;
    for (const char* p = text; p < end && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9') continue;
        if (leading && *p == '0') continue;
        leading = false;
        ++digits;
    }
    if (digits > 6) {
        double n = std::round(1.0 / seconds);
        if (n >= 1 && n <= 1e6 && static_cast<float>(1.0 / n) == seconds) return 1.0 / n;
    }
    return decimal;
}
}  // namespace

double intendedSeconds(float seconds) {
    // Every frame asks about the same dt: remember the last answer.
    thread_local float lastIn = 0;
    thread_local double lastOut = 0;
    if (seconds == lastIn) return lastOut;
    lastOut = interpret(seconds);
    lastIn = seconds;
    return lastOut;
}

}  // namespace engine
