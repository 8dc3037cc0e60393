// The socket engine over real loopback connections: reassembly across chunks, heartbeats, refused
// packets and bad sizes, reconnects, connection failures, the largest packet, and peer closes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "app/MTNotification.h"
#include "net/CSocketEngine.h"
#include "net/MTSocketQueue.h"
#include "loopback.h"

using namespace nettest;

namespace {

// Members are destroyed in reverse order, so the engine goes before the sink it points to. Keep
// the sink declared ahead of the engine.
struct Connected {
    LoopbackPeer peer;
    RecordingSink sink;
    std::unique_ptr<CSocketEngine> engine = std::make_unique<CSocketEngine>();
    PeerConnection conn;

    // The sink is set before connect() so that the link event is recorded. connect() can return
    // before accept() is called because the kernel completes the handshake for a listening socket.
    Connected() {
        engine->setSocketEngineSink(&sink);
        EXPECT_TRUE(engine->connect("127.0.0.1", peer.port()));
        conn = peer.accept();
        EXPECT_TRUE(conn.valid());
    }
};

// Waits until the receive thread has queued something (one more chunk), without delivering it.
bool waitQueued(size_t atLeast = 1) {
    // The empty pump replaces the default CSocket::post(), which would deliver the very events
    // this is waiting to see queued.
    return pumpUntil([&] { return MTSocketQueue::shared()->pendingCount() >= atLeast; }, kDeadlineMs, [] {});
}

// Locals of a test body, a Connected included, are destroyed before TearDown runs, so the
// inherited check for leftover receive threads sees the engines already gone.
class SocketEngineTest : public LoopbackTest {};

}  // namespace

TEST_F(SocketEngineTest, TwoPacketsInOneChunkArriveInOrderInOnePump) {
    Connected c;
    EXPECT_EQ(c.sink.events, std::vector<std::string>{"link"});
    ASSERT_TRUE(c.conn.sendBytes(concat({packet(3, 104, 8, 1), packet(1, 100, 20, 2)})));
    ASSERT_TRUE(waitQueued());
    // The game's pump drains the socket queue before anything else.
    MTNotification::shared()->post(0);
    // Only one pump has run, so both packets must come out of that single call.
    ASSERT_EQ(c.sink.packets.size(), 2u);
    EXPECT_EQ(c.sink.packets[0].sub, 104);
    EXPECT_EQ(c.sink.packets[0].payload, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(c.sink.packets[1].main, 1);
    EXPECT_EQ(c.sink.packets[1].payload.size(), 20u);
}

TEST_F(SocketEngineTest, PacketAcrossThreeChunksIsDeliveredOnceWhenComplete) {
    Connected c;
    const Bytes p = packet(300, 7, 100, 9);
    // The packet is 108 bytes and goes out as 3, 57 and 48. The first cut falls between the two
    // size bytes. Waiting and pumping after each piece keeps TCP from merging it with the next.
    const size_t cuts[] = {3, 60};
    size_t at = 0;
    for (size_t cut : cuts) {
        ASSERT_TRUE(c.conn.sendBytes(Bytes(p.begin() + static_cast<long>(at), p.begin() + static_cast<long>(cut))));
        at = cut;
        ASSERT_TRUE(waitQueued());
        CSocket::post();
        EXPECT_TRUE(c.sink.packets.empty());
    }
    ASSERT_TRUE(c.conn.sendBytes(Bytes(p.begin() + static_cast<long>(at), p.end())));
    ASSERT_TRUE(pumpUntil([&] { return !c.sink.packets.empty(); }));
    ASSERT_EQ(c.sink.packets.size(), 1u);
    EXPECT_EQ(c.sink.packets[0].payload[99], static_cast<unsigned char>(9 + 99));
}

TEST_F(SocketEngineTest, HeartbeatIsAnsweredAtOnceAndNeverReachesTheOwner) {
    Connected c;
    // The heartbeat goes first: once 1/5 has reached the sink, the heartbeat has already been
    // handled, so a single recorded packet shows that it was held back.
    ASSERT_TRUE(c.conn.sendBytes(concat({packet(400, 1), packet(1, 5)})));
    ASSERT_TRUE(pumpUntil([&] { return !c.sink.packets.empty(); }));
    auto answer = c.conn.receive();
    EXPECT_EQ(answer.main, 400);
    EXPECT_EQ(answer.sub, 1);
    EXPECT_TRUE(answer.payload.empty());
    ASSERT_EQ(c.sink.packets.size(), 1u);
    EXPECT_EQ(c.sink.packets[0].main, 1);
}

TEST_F(SocketEngineTest, RefusedPacketClosesBeforeTheRestOfItsChunk) {
    Connected c;
    c.sink.refuse.insert({1, 2});
    ASSERT_TRUE(c.conn.sendBytes(concat({packet(1, 1), packet(1, 2), packet(1, 3)})));
    ASSERT_TRUE(pumpUntil([&] { return c.sink.count("shut") > 0; }));
    // The sink records a packet before answering, so the refused 1/2 is listed while 1/3 from the
    // same chunk is not.
    EXPECT_EQ(c.sink.events, (std::vector<std::string>{"link", "read 1/1", "read 1/2", "shut"}));
    EXPECT_FALSE(c.engine->isAlive());
    EXPECT_TRUE(c.conn.closedByClient());
}

TEST_F(SocketEngineTest, SizeFieldOutsideTheLimitsClosesTheConnection) {
    for (unsigned bad : {0u, 7u, 16385u}) {
        SCOPED_TRACE(bad);
        Connected c;
        // The valid packet in front shows that data ahead of the bad header is still delivered
        // before the shut.
        ASSERT_TRUE(c.conn.sendBytes(concat({packet(1, 1), headerWithSize(bad), Bytes(32, 0)})));
        ASSERT_TRUE(pumpUntil([&] { return c.sink.count("shut") > 0; }));
        EXPECT_EQ(c.sink.events, (std::vector<std::string>{"link", "read 1/1", "shut"}));
        EXPECT_TRUE(c.conn.closedByClient());
    }
}

TEST_F(SocketEngineTest, LargestPayloadFillsTheMaximumPacketBothWays) {
    Connected c;
    Bytes payload(kelp::net::kMaxPayloadSize);
    // The pattern i * 7 repeats only every 256 bytes, so lost or shifted bytes show up in the
    // comparison.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<unsigned char>(i * 7);
    EXPECT_TRUE(c.engine->send(200, 9, payload.data(), static_cast<int>(payload.size())));
    auto got = c.conn.receive();
    EXPECT_EQ(got.main, 200);
    EXPECT_EQ(got.payload, payload);

    // Nothing larger is built (and the caller hears so): the next packet on the wire is the one after it.
    Bytes tooBig(kelp::net::kMaxPayloadSize + 1);
    EXPECT_FALSE(c.engine->send(200, 10, tooBig.data(), static_cast<int>(tooBig.size())));
    EXPECT_TRUE(c.engine->send(1, 1, nullptr, 0));
    // Receiving 1/1 next shows that the refused 200/10 put no bytes on the wire, not even a
    // header.
    EXPECT_EQ(c.conn.receive().sub, 1);

    ASSERT_TRUE(c.conn.sendBytes(packet(200, 11, kelp::net::kMaxPayloadSize, 3)));
    ASSERT_TRUE(pumpUntil([&] { return !c.sink.packets.empty(); }));
    EXPECT_EQ(c.sink.packets[0].payload.size(), static_cast<size_t>(kelp::net::kMaxPayloadSize));
    // 3 + 16375 = 16378, which is stored as 250 after wrapping at 256.
    EXPECT_EQ(c.sink.packets[0].payload[16375], static_cast<unsigned char>(3 + 16375));
}

TEST_F(SocketEngineTest, ASendTheSocketCouldNotMakeReportsFalse) {
    Connected c;
    EXPECT_TRUE(c.engine->send(1, 1, nullptr, 0));
    c.conn.reset();
    ASSERT_TRUE(waitQueued());  // the receive thread saw the reset; the engine has not been told yet
    // The engine must still count itself alive here; otherwise the send below would fail for being
    // closed and not because of the socket.
    ASSERT_TRUE(c.engine->isAlive());
    EXPECT_FALSE(c.engine->send(1, 2, nullptr, 0));
}

TEST_F(SocketEngineTest, PeerCloseGivesOneShutAfterTheDataBeforeIt) {
    Connected c;
    ASSERT_TRUE(c.conn.sendBytes(packet(1, 1)));
    c.conn.close();
    ASSERT_TRUE(pumpUntil([&] { return c.sink.count("shut") > 0; }));
    EXPECT_EQ(c.sink.events, (std::vector<std::string>{"link", "read 1/1", "shut"}));
    EXPECT_FALSE(c.engine->isAlive());
    // With the receive threads gone nothing more can be queued, so one further post() would bring
    // out a second shut if there were one.
    ASSERT_TRUE(CSocket::waitForReceiveThreads(kDeadlineMs));
    CSocket::post();
    EXPECT_EQ(c.sink.count("shut"), 1);
}

TEST_F(SocketEngineTest, ReconnectTakesANewSocketIDAndDropsTheOldEvents) {
    Connected c;
    const int firstID = c.engine->getSocket().getSocketID();
    ASSERT_TRUE(c.conn.sendBytes(packet(1, 1)));
    // The chunk with 1/1 must be queued but undelivered when the engine reconnects, or there would
    // be no old event to drop.
    ASSERT_TRUE(waitQueued());

    LoopbackPeer second;
    ASSERT_TRUE(c.engine->connect("127.0.0.1", second.port()));
    PeerConnection conn2 = second.accept();
    // Connecting an open engine closes the old link first, so the owner hears shut before the
    // second link. Both are reported without a pump.
    EXPECT_EQ(c.sink.events, (std::vector<std::string>{"link", "shut", "link"}));
    EXPECT_GT(c.engine->getSocket().getSocketID(), firstID);
    EXPECT_TRUE(c.conn.closedByClient());

    // The old connection's chunk and close are still queued or on their way: none reaches the owner.
    ASSERT_TRUE(conn2.sendBytes(packet(1, 2)));
    ASSERT_TRUE(pumpUntil([&] { return !c.sink.packets.empty(); }));
    // One more pump gives late events of the old connection a chance to show up before the final
    // comparison.
    CSocket::post();
    EXPECT_EQ(c.sink.events, (std::vector<std::string>{"link", "shut", "link", "read 1/2"}));
}

TEST_F(SocketEngineTest, DisconnectDeliversNothingFurtherAndEndsTheThreadPromptly) {
    Connected c;
    ASSERT_TRUE(c.conn.sendBytes(packet(1, 1)));
    ASSERT_TRUE(waitQueued());
    EXPECT_TRUE(c.engine->disconnect());
    // The shut is reported inside disconnect() itself, and the 1/1 chunk still in the queue is not
    // delivered ahead of it.
    EXPECT_EQ(c.sink.events, (std::vector<std::string>{"link", "shut"}));
    EXPECT_TRUE(CSocket::waitForReceiveThreads(kDeadlineMs));
    CSocket::post();
    EXPECT_EQ(c.sink.events, (std::vector<std::string>{"link", "shut"}));
    EXPECT_FALSE(c.engine->send(1, 1, nullptr, 0)) << "sending while closed does nothing";
    c.engine->disconnect();
    EXPECT_EQ(c.sink.count("shut"), 1) << "a closed engine's disconnect is silent";
}

TEST_F(SocketEngineTest, OwnerMayDestroyTheEngineInsideARead) {
    Connected c;
    // The engine is destroyed while its own read call is still on the stack, so after the sink
    // returns, the delivery code must not touch the engine again.
    c.sink.onRead = [&](int, int sub) {
        if (sub == 2) c.engine.reset();
    };
    ASSERT_TRUE(c.conn.sendBytes(concat({packet(1, 1), packet(1, 2), packet(1, 3)})));
    ASSERT_TRUE(pumpUntil([&] { return c.engine == nullptr; }));
    // Neither 1/3 nor a shut follows: a destroyed engine tells its owner nothing more, though its
    // socket is closed.
    EXPECT_EQ(c.sink.events, (std::vector<std::string>{"link", "read 1/1", "read 1/2"}));
    EXPECT_TRUE(c.conn.closedByClient());
}

TEST_F(SocketEngineTest, ConnectionFailuresReportOnceAndStartNoThread) {
    int closedPort;
    {
        LoopbackPeer gone;
        closedPort = gone.port();
    }
    struct Case {
        const char* host;
        int port;
    };
    // "bad..host" has an empty label: the resolver refuses it at once, without asking a name server.
    for (const Case& target : {Case{"bad..host", 8300}, Case{"127.0.0.1", closedPort}, Case{"127.0.0.1", 70000}}) {
        SCOPED_TRACE(target.host);
        RecordingSink sink;
        CSocketEngine engine;
        engine.setSocketEngineSink(&sink);
        EXPECT_FALSE(engine.connect(target.host, target.port));
        EXPECT_EQ(sink.events, std::vector<std::string>{"error 1025"});
        EXPECT_EQ(CSocket::runningReceiveThreads(), 0);
        EXPECT_EQ(engine.getSocket().getSocketID(), -1);
        EXPECT_FALSE(engine.isAlive());
    }
}

TEST_F(SocketEngineTest, APeerThatNeverAnswersFailsTheConnectAfterItsTimeOut) {
    // A listener whose accept queue is full: the kernel drops further handshakes unanswered.
    LoopbackPeer full(0);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(full.port()));
    // The peer never accepts this connection, so it keeps its place in the accept queue until the
    // filler is closed at the end.
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    RecordingSink sink;
    CSocketEngine engine;
    engine.setSocketEngineSink(&sink);
    // The time-out has to be set before connect(), which blocks the caller until it succeeds or
    // gives up.
    engine.getSocket().setConnectTimeOut(200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine.connect("127.0.0.1", full.port()));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(sink.events, std::vector<std::string>{"error 1025"});
    EXPECT_EQ(CSocket::runningReceiveThreads(), 0);
    // Bounded by the time-out, far from the kernel's own two minutes of retries.
    EXPECT_LT(waited, std::chrono::seconds(10));
    ::close(filler);
}

TEST_F(SocketEngineTest, AConnectedSocketBlocksInReceiveAsTheThreadExpects) {
    Connected c;
    const int flags = ::fcntl(c.engine->getSocket().getDescriptor(), F_GETFL);
    // With O_NONBLOCK left on, a receive on an idle connection would return at once with an error
    // instead of waiting for data.
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    ASSERT_TRUE(c.conn.sendBytes(packet(1, 1)));
    ASSERT_TRUE(pumpUntil([&] { return !c.sink.packets.empty(); }));
}

TEST_F(SocketEngineTest, PurgeDropsPendingEventsAndTheQueueStaysUsable) {
    Connected c;
    ASSERT_TRUE(c.conn.sendBytes(packet(1, 1)));
    ASSERT_TRUE(waitQueued());
    // The purge throws away the queued chunk but leaves the connection open. 1/1 was a whole
    // packet, so the stream resumes on a packet border and 1/2 can still be framed.
    CSocket::purge();
    CSocket::post();
    EXPECT_TRUE(c.sink.packets.empty());
    ASSERT_TRUE(c.conn.sendBytes(packet(1, 2)));
    ASSERT_TRUE(pumpUntil([&] { return !c.sink.packets.empty(); }));
    EXPECT_EQ(c.sink.packets[0].sub, 2);
}
