// Shared rules for durations and elapsed time. Times arrive as floats (0.025, 1/60) that are not
// exact in binary; they are read as the value the caller meant (see intendedSeconds), accumulate
// in double, and are compared with a small tolerance, so that 2400 frames of 0.025 s make exactly
// 60 s, 60 firings of a 1 s timer and 3600 of a 1/60 s one.
#pragma once

#include <cmath>

namespace engine {

// A microsecond of slack when asking whether an interval has been reached.
inline constexpr double kTimeEpsilon = 1e-6;

// Negative, NaN and infinite durations count as 0.
inline double sanitizeDuration(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

// The double a float duration stands for: its shortest decimal form (0.025f → 0.025), or 1/n when
// it is the float nearest to 1/n (1/60.f → 1.0/60). Bad values give 0.
double intendedSeconds(float seconds);

inline bool reachedTime(double elapsed, double target) { return elapsed >= target - kTimeEpsilon; }

}  // namespace engine
