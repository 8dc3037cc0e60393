/*
 * Drives a Scheduler by hand, one update call per simulated frame, and checks on which frame, how
 * often and in what order it calls back. Every test builds its own scheduler, so timers cannot
 * leak from one test to the next although they share a target address. The callbacks capture test
 * locals by reference and write counters or lists, which the test reads between updates. Time
 * passes only through the dt given to update, so the expected tick numbers are plain divisions by
 * the 0.025 s frame.
 */
#include "engine/scene/Scheduler.h"

#include "tests/engine/scene/DirectorFixture.h"

#include <cmath>
#include <thread>

using namespace engine;
using enginetest::kFrame;

namespace {
// A fresh scheduler and a loop over update. Tests whose callbacks need the current tick number run
// their own loop instead, because ticks does not expose its counter.
struct Ticker {
    Scheduler scheduler;
    void ticks(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) scheduler.update(dt);
    }
};
// Only the address is used, as the key that timers are filed under; the value is never read.
int owner;  // a timer target
}  // namespace

TEST(Scheduler, IntervalsStayExactOverManyFrames) {
    // (interval, ticks of 0.025 s, expected firings): 60 s at 1 s, 0.5 s and 0.1 s intervals.
    struct Case { float interval; int ticks; int fired; };
    // 2400 ticks of 0.025 s make 60 s. The last case needs 3600 firings in 2400 ticks, so some
    // updates must fire it twice. Neither 0.025 nor 0.1 is exact in binary, so rounding that added
    // up over the minute would show here as a count that is off by one.
    for (Case c : {Case{1.0f, 2400, 60}, Case{0.5f, 2400, 120}, Case{0.1f, 2400, 600}, Case{1.0f / 60, 2400, 3600}}) {
        Ticker t;
        int fired = 0;
        t.scheduler.schedule([&](float) { ++fired; }, &owner, c.interval, false, "tick");
        t.ticks(c.ticks);
        EXPECT_EQ(fired, c.fired) << "interval " << c.interval;
    }
}

TEST(Scheduler, FirstFiringComesOnTheExactTick) {
    Ticker t;
    // The callbacks read tick by reference, so they record the number of the update that ran them.
    // Counting starts at 1, which leaves 0 to mean "never fired".
    int onceAt = 0, delayedAt = 0, tick = 0;
    std::vector<int> repeatedAt;
    t.scheduler.scheduleOnce([&](float) { onceAt = tick; }, &owner, 3.0f, false, "once");
    // Delay 0.5 s, then every 0.25 s, 2 repeats: 3 firings at 0.5, 0.75 and 1.0 s.
    t.scheduler.schedule([&](float) { repeatedAt.push_back(tick); }, &owner, 0.25f, 2, 0.5f, false, "rep");
    // The delay replaces the first interval: 0.1 s is 4 ticks, and the 1 s interval counts only
    // from there. The test on delayedAt keeps the first firing and ignores the later ones.
    t.scheduler.schedule([&](float) { if (!delayedAt) delayedAt = tick; }, &owner, 1.0f, Scheduler::kRepeatForever,
                         0.1f, false, "delayed");
    for (tick = 1; tick <= 200; ++tick) t.scheduler.update(kFrame);
    EXPECT_EQ(onceAt, 120);
    EXPECT_EQ(repeatedAt, (std::vector<int>{20, 30, 40}));
    EXPECT_EQ(delayedAt, 4);
    // Timers with a finite count drop out by themselves after their last firing; the endless one
    // stays.
    EXPECT_FALSE(t.scheduler.isScheduled("once", &owner));
    EXPECT_FALSE(t.scheduler.isScheduled("rep", &owner));
    EXPECT_TRUE(t.scheduler.isScheduled("delayed", &owner));
}

TEST(Scheduler, ShortIntervalsFireSeveralTimesInALongFrame) {
    Ticker t;
    std::vector<float> steps;
    t.scheduler.schedule([&](float dt) { steps.push_back(dt); }, &owner, 0.01f, false, "fast");
    // 0.035 s holds three whole intervals of 0.01 s and leaves 0.005 s, which has to be carried
    // into the next update.
    t.ticks(1, 0.035f);
    EXPECT_EQ(steps.size(), 3u);
    t.ticks(1, 0.005f);  // 0.005 left over + 0.005
    EXPECT_EQ(steps.size(), 4u);

    Ticker everyFrame;
    std::vector<float> dts;
    // An interval of 0 means once per update, whatever its length, and the callback gets that
    // frame's own dt.
    everyFrame.scheduler.schedule([&](float dt) { dts.push_back(dt); }, &owner, 0.0f, false, "frame");
    everyFrame.ticks(1, 0.025f);
    everyFrame.ticks(1, 0.05f);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_FLOAT_EQ(dts[1], 0.05f);
}

TEST(Scheduler, BadIntervalsAndDelaysCountAsZero) {
    Ticker t;
    int a = 0, b = 0;
    t.scheduler.schedule([&](float) { ++a; }, &owner, -1.0f, false, "negative");
    // Zero repeats mean a single firing. With the NaN delay taken as 0 it comes on the first tick,
    // so b stays at 1 over three ticks while the endless timer above reaches 3.
    t.scheduler.schedule([&](float) { ++b; }, &owner, NAN, 0, NAN, false, "nan");
    t.ticks(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
}

TEST(Scheduler, CallbacksMayChangeTheSchedule) {
    Ticker t;
    std::vector<std::string> calls;
    t.scheduler.schedule([&](float) {
        calls.push_back("self");
        // The callback goes on using its captures after this call, so the scheduler must keep the
        // running function alive until it returns.
        t.scheduler.unschedule("self", &owner);  // removes the running timer
        t.scheduler.schedule([&](float) { calls.push_back("added"); }, &owner, 0.0f, false, "added");
    }, &owner, 0.0f, false, "self");
    t.scheduler.schedule([&](float) {
        calls.push_back("restart");
        // Scheduling the running key again restarts it with new settings.
        t.scheduler.schedule([&](float) { calls.push_back("restarted"); }, &owner, 0.05f, false, "restart");
    }, &owner, 0.0f, false, "restart");
    t.ticks(1);
    // Neither new timer runs in the update that created it, not even "added" with its interval of
    // 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "restart"}));
    t.ticks(2);
    // Tick 2 runs "added"; tick 3 runs it again, and then "restarted", whose 0.05 s are two ticks
    // counted from tick 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "restart", "added", "added", "restarted"}));
    EXPECT_EQ(t.scheduler.timerCount(), 2u);
}

TEST(Scheduler, PausedTargetsStandStill) {
    Ticker t;
    int fired = 0, updated = 0;
    t.scheduler.schedule([&](float) { ++fired; }, &owner, 0.1f, false, "t");
    t.scheduler.scheduleUpdate(&owner, 0, false, [&](float) { ++updated; });
    t.ticks(3);
    t.scheduler.pauseTarget(&owner);
    // These 2.5 s would be worth 25 firings if a paused target still gathered time.
    t.ticks(100);
    EXPECT_EQ(updated, 3);
    EXPECT_EQ(fired, 0);
    t.scheduler.resumeTarget(&owner);
    t.ticks(1);  // 0.075 s before the pause + 0.025 s now
    EXPECT_EQ(fired, 1);
}

TEST(Scheduler, UpdatesRunByPriorityBeforeTimers) {
    Ticker t;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;
    // Registered first on purpose: the timer must still run after all the update callbacks.
    t.scheduler.schedule([&](float) { order.push_back("timer"); }, &a, 0.0f, false, "t");
    t.scheduler.scheduleUpdate(&b, 5, false, [&](float) { order.push_back("5"); });
    t.scheduler.scheduleUpdate(&c, -5, false, [&](float) { order.push_back("-5"); });
    t.scheduler.scheduleUpdate(&d, 5, false, [&](float) { order.push_back("5b"); });
    t.scheduler.scheduleUpdate(&a, Scheduler::kPrioritySystem, false, [&](float) { order.push_back("system"); });
    t.ticks(1);
    // Lower numbers run first, and equal priorities keep the order in which they were scheduled,
    // so "5" comes before "5b".
    EXPECT_EQ(order, (std::vector<std::string>{"system", "-5", "5", "5b", "timer"}));
    // Target a has both a timer and an update callback, and this one call removes both.
    t.scheduler.unscheduleAllForTarget(&a);
    order.clear();
    t.ticks(1);
    EXPECT_EQ(order, (std::vector<std::string>{"-5", "5", "5b"}));
}

TEST(Scheduler, FunctionsQueuedFromOtherThreadsRunOnTheNextUpdate) {
    Ticker t;
    int ran = 0;
    std::thread worker([&] { t.scheduler.performInMainThread([&] { ++ran; }); });
    // After the join the function is surely queued, so ran being 0 shows that it waits for update
    // and did not run on the worker.
    worker.join();
    EXPECT_EQ(ran, 0);
    t.ticks(1);
    EXPECT_EQ(ran, 1);
    t.ticks(1);
    EXPECT_EQ(ran, 1);
}

TEST(Scheduler, TimersMadeDuringAFrameStartWithTheNext) {
    // A 0.5 s timer made on tick 1 fires on tick 21, whichever part of the frame made it.
    for (const char* maker : {"update", "queued", "timer"}) {
        Ticker t;
        int tick = 0, firedAt = 0;
        // 0.5 s are 20 ticks. If time counts from the tick after the one that made the timer,
        // those are ticks 2 to 21; counting the making tick too would give 20.
        auto makeTimer = [&] { t.scheduler.scheduleOnce([&](float) { firedAt = tick; }, &owner, 0.5f, false, "once"); };
        const std::string which = maker;
        if (which == "update")
            t.scheduler.scheduleUpdate(&owner, 0, false, [&](float) { if (tick == 1) makeTimer(); });
        else if (which == "timer")
            t.scheduler.scheduleOnce([&](float) { makeTimer(); }, &owner, 0.0f, false, "maker");
        for (tick = 1; tick <= 40; ++tick) {
            // Queued just before the first update, so the function runs inside that update like
            // the other two makers.
            if (which == "queued" && tick == 1) t.scheduler.performInMainThread(makeTimer);
            t.scheduler.update(kFrame);
        }
        EXPECT_EQ(firedAt, 21) << maker;
    }
}

TEST(Scheduler, AnEveryFrameTimerAfterADelayFiresOncePerFrame) {
    Ticker t;
    std::vector<int> firedAt;
    int tick = 0;
    // The 0.5 s delay ends on tick 20. From then on the zero interval gives one firing per update.
    t.scheduler.schedule([&](float) { firedAt.push_back(tick); }, &owner, 0.0f, Scheduler::kRepeatForever, 0.5f, false,
                         "frames");
    for (tick = 1; tick <= 22; ++tick) t.scheduler.update(kFrame);
    EXPECT_EQ(firedAt, (std::vector<int>{20, 21, 22}));
}

TEST(Scheduler, ACallbackThatPausesItsTargetStopsTheCatchUpAndTheTimeStaysOwed) {
    Ticker t;
    int fired = 0;
    t.scheduler.schedule([&](float) {
        if (++fired == 1) t.scheduler.pauseTarget(&owner);
    }, &owner, 0.01f, false, "fast");
    t.ticks(1, 0.035f);  // three firings were due; the first one pauses
    EXPECT_EQ(fired, 1);
    // These 0.1 s pass while paused and must not be added to what is owed, or the last count would
    // be far above 4.
    t.ticks(4);
    EXPECT_EQ(fired, 1);
    t.scheduler.resumeTarget(&owner);
    t.ticks(1, 0.005f);  // 0.025 s left from the long frame + 0.005 s
    EXPECT_EQ(fired, 4);
}

TEST(Scheduler, TargetsComeAndGoOnTheirOwnAndRemovedCallbacksGoAtOnce) {
    Ticker t;
    constexpr int kTargets = 300;
    // Left uninitialised because only the addresses serve, as 300 distinct keys.
    int targets[kTargets];
    std::vector<int> fired;
    // Its use count tells how many callbacks are still alive, which the scheduler's own queries
    // cannot show.
    auto token = std::make_shared<int>(0);  // held by every callback
    for (int i = 0; i < kTargets; ++i) {
        t.scheduler.schedule([&fired, i, token](float) { fired.push_back(i); }, &targets[i], 0.0f, false, "a");
        if (i % 3 == 0) t.scheduler.scheduleUpdate(&targets[i], 0, false, [token](float) {});
    }
    // The callback of target 1 takes target 2 with it when it is destroyed.
    struct Unscheduler {
        Scheduler* scheduler;
        const void* other;
        ~Unscheduler() { if (scheduler) scheduler->unscheduleAllForTarget(other); }
    };
    auto chained = std::make_shared<Unscheduler>(Unscheduler{&t.scheduler, &targets[2]});
    t.scheduler.schedule([chained](float) {}, &targets[1], 0.5f, false, "b");
    chained.reset();

    for (int i = 1; i < kTargets; i += 2) t.scheduler.unscheduleAllForTarget(&targets[i]);
    t.scheduler.unscheduleAllForTarget(&owner);  // never scheduled: nothing happens

    std::vector<int> expected;
    long liveUpdates = 0;
    // The even targets except 2 survive, 149 in all. Update callbacks remain on the multiples of
    // 6, which are 50.
    for (int i = 0; i < kTargets; i += 2) {
        if (i != 2) expected.push_back(i);
        if (i % 3 == 0) ++liveUpdates;
    }
    EXPECT_EQ(t.scheduler.timerCount(), expected.size());
    // One reference here, 149 in timers and 50 in update callbacks make 200. A removed callback
    // kept for later cleanup would still hold its token and raise the count.
    EXPECT_EQ(token.use_count(), 1 + static_cast<long>(expected.size()) + liveUpdates);
    EXPECT_FALSE(t.scheduler.isScheduled("a", &targets[2]));
    // Target 3 had an update callback but is odd, so it was removed; target 6 is even and a
    // multiple of 3, so it keeps its own.
    EXPECT_FALSE(t.scheduler.isUpdateScheduled(&targets[3]));
    EXPECT_TRUE(t.scheduler.isUpdateScheduled(&targets[6]));
    t.ticks(1);
    EXPECT_EQ(fired, expected);  // the survivors, still in the order they were scheduled
}
