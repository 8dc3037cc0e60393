#include "platform/desktop/shell/FramePacer.h"

#include <gtest/gtest.h>

using kelp::shell::FramePacer;

namespace {

TEST(FramePacer, FramesAreDueAtFixedDeadlines) {
    FramePacer pacer(0.025, false);
    pacer.start(1000);
    EXPECT_EQ(pacer.millisToWait(1000), 0);  // the first frame at once
    pacer.frameDone(1004);
    EXPECT_EQ(pacer.millisToWait(1004), 21);  // due at 1025 whatever the frame took
    pacer.frameDone(1040);                    // a slow frame: the next one (1050) is still kept
    EXPECT_EQ(pacer.millisToWait(1040), 10);
    pacer.frameDone(1100);                    // 25 ms late: caught up, next due at 1075
    EXPECT_EQ(pacer.millisToWait(1100), 0);
    pacer.frameDone(1400);                    // far behind: start afresh from now
    EXPECT_EQ(pacer.millisToWait(1400), 25);
}

TEST(FramePacer, FractionalIntervalsDoNotDrift) {
    FramePacer pacer(1.0 / 60, false);
    pacer.start(0);
    for (int i = 0; i < 600; ++i) pacer.frameDone(static_cast<int64_t>(pacer.nextDueMs()));
    EXPECT_NEAR(pacer.nextDueMs(), 10000.0, 1e-6);  // 600 frames are ten seconds
}

TEST(FramePacer, FastTickingNeverWaits) {
    FramePacer pacer(0.025, true);
    pacer.start(0);
    pacer.frameDone(0);
    EXPECT_EQ(pacer.millisToWait(0), 0);
}

}  // namespace
