// The heartbeat detector and CoTimer on a manual clock: a watched connection that stays silent
// for its time-out is reported exactly once; a sign of life just before the limit prevents it.
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "net/CSocketEngine.h"
#include "net/CoTimer.h"
#include "net/SocketDetector.h"
#include "loopback.h"

using namespace nettest;

namespace {

class DetectorTest : public LoopbackTest {
protected:
    // Lets the detector look at the clock (two whole passes), then delivers what it reported.
    void settle() {
        ASSERT_TRUE(SocketDetector::getInstance()->waitForPasses(2, kDeadlineMs));
        CSocket::post();
    }

    engine::ManualClock clock{1'700'000'000.0, 0xFFFFF000LL};  // near a 32-bit wrap of the low bits
    engine::ScopedClock scoped{clock};
};

}  // namespace

TEST_F(DetectorTest, SilenceOfTheTimeOutIsReportedExactlyOnce) {
    LoopbackPeer peer;
    RecordingSink sink;
    CSocketEngine engine;
    engine.setSocketEngineSink(&sink);
    ASSERT_TRUE(engine.connect("127.0.0.1", peer.port()));
    PeerConnection conn = peer.accept();

    engine.setDetectable(true);
    engine.setTimeOut(4000);
    engine.onBeginHeartBeat();
    EXPECT_EQ(conn.receive().main, 400) << "watching starts with a heartbeat";

    clock.advanceMillis(3999);
    settle();
    EXPECT_TRUE(sink.errors.empty());

    // A heartbeat 3999 ms after the last sign of life starts the count again.
    ASSERT_TRUE(conn.sendBytes(packet(400, 1)));
    ASSERT_TRUE(pumpUntil([&] { return conn.hasPending(); }));
    EXPECT_EQ(conn.receive().main, 400);
    clock.advanceMillis(3999);
    settle();
    EXPECT_TRUE(sink.errors.empty());

    // As does a game record (main 200).
    ASSERT_TRUE(conn.sendBytes(packet(200, 100)));
    ASSERT_TRUE(pumpUntil([&] { return !sink.packets.empty(); }));
    clock.advanceMillis(3999);
    settle();
    EXPECT_TRUE(sink.errors.empty());

    clock.advanceMillis(1);
    ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
    EXPECT_EQ(sink.errors, std::vector<int>{1024});
    EXPECT_TRUE(engine.isAlive()) << "a time-out is reported, not acted on";

    clock.advanceMillis(60000);
    settle();
    EXPECT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(SocketDetector::getInstance()->watchedCount(), 0u);
}

TEST_F(DetectorTest, WatchingAgainKeepsOneEntryThatSignsOfLifeRefresh) {
    // The room session starts the heartbeat more than once on one connection (table list, game set-up).
    LoopbackPeer peer;
    RecordingSink sink;
    CSocketEngine engine;
    engine.setSocketEngineSink(&sink);
    ASSERT_TRUE(engine.connect("127.0.0.1", peer.port()));
    PeerConnection conn = peer.accept();
    engine.setDetectable(true);
    engine.setTimeOut(4000);
    engine.onBeginHeartBeat();
    engine.onBeginHeartBeat();
    EXPECT_EQ(conn.receive().main, 400);
    EXPECT_EQ(conn.receive().main, 400);
    EXPECT_EQ(SocketDetector::getInstance()->watchedCount(), 1u);

    clock.advanceMillis(3000);
    ASSERT_TRUE(conn.sendBytes(packet(400, 1)));
    ASSERT_TRUE(pumpUntil([&] { return conn.hasPending(); }));
    EXPECT_EQ(conn.receive().main, 400);
    clock.advanceMillis(3000);
    settle();
    EXPECT_TRUE(sink.errors.empty()) << "a live connection must not time out";

    clock.advanceMillis(1000);
    ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
    EXPECT_EQ(sink.errors, std::vector<int>{1024});
}

TEST_F(DetectorTest, DisconnectStopsWatching) {
    LoopbackPeer peer;
    RecordingSink sink;
    {
        CSocketEngine engine;
        engine.setSocketEngineSink(&sink);
        ASSERT_TRUE(engine.connect("127.0.0.1", peer.port()));
        engine.setDetectable(true);
        engine.setTimeOut(4000);
        engine.onBeginHeartBeat();
        EXPECT_EQ(SocketDetector::getInstance()->watchedCount(), 1u);
    }
    EXPECT_EQ(SocketDetector::getInstance()->watchedCount(), 0u);
    clock.advanceMillis(5000);
    settle();
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(DetectorTest, UpdateAndRemovalActOnTheFirstEntryOfADescriptor) {
    SocketDetector* detector = SocketDetector::getInstance();
    detectData entry;
    entry.descriptor = -77;  // no real socket: the reports go nowhere
    entry.timeOutMs = 2000;
    entry.lastActive = SocketDetector::now();
    detector->push(entry);
    entry.timeOutMs = 1000;
    detector->push(entry);
    detector->update(-78);  // not watched: nothing changes

    clock.advanceMillis(900);
    detector->update(-77);  // refreshes the first only
    clock.advanceMillis(100);
    settle();
    // The second (1000 ms of silence) is gone; the first (100 ms since its refresh) stays.
    EXPECT_EQ(detector->watchedCount(), 1u);
    detector->pop(-77);
    EXPECT_EQ(detector->watchedCount(), 0u);
}

TEST_F(DetectorTest, SilenceAcrossAWrapOfTheClockIsStillReported) {
    // The clock's low 32 bits wrap 4096 ms after the entry is made; the silence goes on past its limit.
    SocketDetector* detector = SocketDetector::getInstance();
    detectData entry;
    entry.descriptor = -79;  // no real socket: the report goes nowhere
    entry.timeOutMs = 4000;
    entry.lastActive = SocketDetector::now();
    detector->push(entry);

    clock.advanceMillis(3999);
    settle();
    EXPECT_EQ(detector->watchedCount(), 1u);
    clock.advanceMillis(1001);
    settle();
    EXPECT_EQ(detector->watchedCount(), 0u) << "5000 ms of silence across the wrap must time out";
    detector->pop(-79);
}

TEST(CoTimer, MeasuresOnTheEngineClock) {
    engine::ManualClock clock(1'700'000'000.5, 0xFFFFFFF0LL);
    engine::ScopedClock scoped(clock);
    EXPECT_EQ(CoTimer::getCurrentTime(), 1'700'000'000'500LL);

    CoTimer immediate(0);
    EXPECT_TRUE(immediate.isTimeUp());
    EXPECT_EQ(immediate.getElapsed(), 0);

    CoTimer timer(100);
    clock.advanceMillis(99);  // across the wrap of the low 32 bits
    EXPECT_FALSE(timer.isTimeUp());
    EXPECT_EQ(timer.getElapsed(), 99);
    clock.advanceMillis(1);
    EXPECT_TRUE(timer.isTimeUp());
}
