// Background mode: the receive thread answers heartbeats itself and queues only the packets that
// must not be lost, each once; the engine parses them when the game returns.
#include <gtest/gtest.h>

#include "app/GlobalState.h"
#include "net/CSocketEngine.h"
#include "loopback.h"

using namespace nettest;

namespace {

class BackgroundTest : public LoopbackTest {
protected:
    void TearDown() override {
        GlobalState::getInstance()->inBackground = 0;
        LoopbackTest::TearDown();
    }
};

}  // namespace

TEST_F(BackgroundTest, ReceiveThreadAnswersHeartbeatsAndQueuesOnlyKeptPackets) {
    LoopbackPeer peer;
    RecordingSink sink;
    CSocketEngine engine;
    engine.setSocketEngineSink(&sink);
    ASSERT_TRUE(engine.connect("127.0.0.1", peer.port()));
    PeerConnection conn = peer.accept();

    GlobalState::getInstance()->inBackground = 1;
    ASSERT_TRUE(conn.sendBytes(concat({packet(400, 1), packet(300, 253, 12, 1), packet(1, 100, 40),
                                       packet(300, 255, 4, 2), packet(200, 142, 30, 3), packet(200, 141, 8),
                                       packet(300, 254)})));
    // Answered by the receive thread: nothing on the main thread runs until the pump below.
    auto answer = conn.receive();
    EXPECT_EQ(answer.main, 400);
    EXPECT_EQ(answer.sub, 1);

    GlobalState::getInstance()->inBackground = 0;
    ASSERT_TRUE(conn.sendBytes(packet(1, 1)));  // a foreground packet after the return, as a marker
    ASSERT_TRUE(pumpUntil([&] { return sink.count("read 1/1") > 0; }));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"link", "read 300/253", "read 300/255", "read 200/142", "read 1/1"}));
    EXPECT_EQ(sink.packets[0].payload.size(), 12u);
    EXPECT_EQ(sink.packets[2].payload[29], static_cast<unsigned char>(3 + 29));
    EXPECT_FALSE(conn.hasPending()) << "the engine did not answer the heartbeat a second time";
}
