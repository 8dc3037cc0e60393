/*
 * Derives each wait from a stored deadline, which frameDone moves on.
 */
#include "platform/desktop/shell/FramePacer.h"

#include <cmath>

namespace kelp::shell {

int64_t FramePacer::millisToWait(int64_t nowMs) const {
    if (fast_) return 0;
    const double wait = nextDue_ - static_cast<double>(nowMs);
    // Rounded up, so 24.2 ms waits 25 and the loop does not wake early.
    return wait > 0 ? static_cast<int64_t>(std::ceil(wait)) : 0;
}

void FramePacer::frameDone(int64_t nowMs) {
    const double now = static_cast<double>(nowMs);
    nextDue_ += intervalMs_;
    // With 25 ms frames the backlog is dropped once it exceeds 100 ms.
    if (now - nextDue_ > kMaxLagFrames * intervalMs_) nextDue_ = now + intervalMs_;
}

}  // namespace kelp::shell
