/*
 * Covers the time and logging helpers that other code relies on: replacing the clock for a scope,
 * capturing log lines, logging once per key, and turning float durations into doubles. The clock
 * and the log are global state, so the tests use scope objects to install a replacement and to
 * collect output.
 */
#include "engine/base/Clock.h"
#include "engine/base/Duration.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(Clock, ManualClockIsInstalledForAScope) {
    Clock* before = &currentClock();
    {
        // Starts at 100 s wall time and 5 ms monotonic time. Advancing by 250 ms moves both, to
        // 100.25 s and 255 ms. The clock is declared before the scope, so it outlives its own
        // installation.
        ManualClock manual(100.0, 5);
        ScopedClock scope(manual);
        EXPECT_EQ(&currentClock(), &manual);
        manual.advanceMillis(250);
        manual.advanceSeconds(-1);  // ignored: time never goes back
        EXPECT_EQ(currentClock().monotonicMillis(), 255);
        EXPECT_DOUBLE_EQ(currentClock().wallSeconds(), 100.25);
    }
    EXPECT_EQ(&currentClock(), before);
    EXPECT_GT(currentClock().wallSeconds(), 1.6e9);
}

TEST(Log, CaptureSeesFormattedLinesAndLevels) {
    ScopedLogCapture capture;
    logWarn("missing frame %s (%d)", "fish_1.png", 3);
    log(LogLevel::Error, "plain");
    // Far longer than a typical line, to show that formatted text is not cut off.
    std::string longText(2000, 'x');
    logInfo("%s!", longText.c_str());
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Warn);
    EXPECT_EQ(lines[0].text, "missing frame fish_1.png (3)");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[2].text, longText + "!");

    setMinimumLogLevel(LogLevel::Warn);
    logInfo("hidden");
    EXPECT_EQ(capture.count("hidden"), 0);
}

TEST(Log, OncePerKey) {
    ScopedLogCapture capture;
    resetLogOnceKeys();
    EXPECT_TRUE(logOnce("frame:a", LogLevel::Warn, "no frame a"));
    EXPECT_FALSE(logOnce("frame:a", LogLevel::Warn, "no frame a"));
    EXPECT_TRUE(logOnce("frame:b", LogLevel::Warn, "no frame b"));
    EXPECT_EQ(capture.count("no frame a"), 1);
    // The count matches part of a line, so this finds one line for each of the two keys.
    EXPECT_EQ(capture.count("no frame"), 2);
}

TEST(Duration, FloatsReadAsTheValueMeant) {
    // Widening 0.025f to double gives about 0.0250000004, and such errors would add up over many
    // frames. The helper returns the simple value that the float stands for instead.
    EXPECT_EQ(intendedSeconds(0.025f), 0.025);
    EXPECT_EQ(intendedSeconds(0.1f), 0.1);
    // This has no short decimal form, so the exact fraction 1/60 has to be recognised.
    EXPECT_EQ(intendedSeconds(1.0f / 60), 1.0 / 60);
    EXPECT_EQ(intendedSeconds(2.5e-5f), 2.5e-5);
    // Negative, NaN and infinite lengths all become zero.
    EXPECT_EQ(intendedSeconds(-1.0f), 0.0);
    EXPECT_EQ(intendedSeconds(NAN), 0.0);
    EXPECT_EQ(intendedSeconds(INFINITY), 0.0);
    EXPECT_EQ(intendedSeconds(0.123456789f), 0.12345679);  // no simpler reading: the shortest decimal
}
