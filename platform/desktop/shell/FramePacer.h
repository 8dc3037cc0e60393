// Frame pacing for the host loop: frames are due at fixed deadlines one interval apart (the
// Director's 0.025 s), so that the rate holds however long each frame's work takes. A loop that
// falls more than a few frames behind starts afresh from now instead of rushing to catch up.
// With fast ticking nothing waits. Times are monotonic milliseconds.
#pragma once

#include <cstdint>

namespace kelp::shell {

class FramePacer {
public:
    // Behind by more than this many intervals, the loop drops the backlog.
    static constexpr int kMaxLagFrames = 4;

    FramePacer(double intervalSeconds, bool fast) : intervalMs_(intervalSeconds * 1000.0), fast_(fast) {}

    // The first frame is due now.
    void start(int64_t nowMs) { nextDue_ = static_cast<double>(nowMs); }
    // The interval may change between frames (the Director's animation interval).
    void setInterval(double intervalSeconds) { intervalMs_ = intervalSeconds * 1000.0; }
    // How long to wait before the next frame is due (0 when it is, and always 0 when fast).
    int64_t millisToWait(int64_t nowMs) const;
    // The frame due has been made: the next one is due an interval later.
    void frameDone(int64_t nowMs);

    double nextDueMs() const { return nextDue_; }

private:
    double intervalMs_;
    bool fast_;
    double nextDue_ = 0;
};

}  // namespace kelp::shell
