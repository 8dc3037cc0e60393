// Bad input closes only the connection that sent it; connection limits and idle time-outs;
// packets split across writes.
#include "ServerFixture.h"
#include "net/codec/QPCipher.h"

namespace kelp::server::test {
namespace {

using RobustnessTest = ServerFixture;

Bytes rawHeader(uint16_t size, uint16_t main, uint16_t sub) {
    return {0, 0, static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
            static_cast<unsigned char>(main), static_cast<unsigned char>(main >> 8),
            static_cast<unsigned char>(sub), static_cast<unsigned char>(sub >> 8)};
}

// A well-formed balancer request whose check code is off by one.
Bytes wrongCheckCode() {
    Bytes packet(8);
    net::buildPacket(packet.data(), 8, 3, 4, nullptr, 0);
    ++packet[1];
    return packet;
}

TEST_F(RobustnessTest, BadInputClosesOnlyThatConnection) {
    startServer();
    LogonAnswer user = registerAccount("bystander", "pw");
    auto bystander = connected();
    ASSERT_TRUE(bystander->request(300, 277, userIdRecord(user.userId)));

    struct Case {
        const char* what;
        Bytes raw;            // sent as it is when not empty
        uint16_t main, sub;   // otherwise a well-formed packet with this payload
        Bytes payload;
    };
    const Case cases[] = {
        {"size field below 8", rawHeader(5, 3, 4), 0, 0, {}},
        {"size field of 0", rawHeader(0, 3, 4), 0, 0, {}},
        {"size field above 16384", rawHeader(16385, 3, 4), 0, 0, {}},
        {"wrong check code", wrongCheckCode(), 0, 0, {}},
        {"account logon one byte short", {}, 1, 2, Bytes(233, 0)},
        {"account logon one byte long", {}, 1, 2, Bytes(235, 0)},
        {"refresh of five bytes", {}, 300, 302, Bytes(5, 0)},
        {"balancer with a payload", {}, 3, 4, Bytes(1, 0)},
        {"unknown main command", {}, 77, 1, {}},
        {"unknown sub command", {}, 3, 99, {}},
        {"validation packet of the wrong size", {}, 0, 2, Bytes(12, 0)},
    };
    for (const auto& c : cases) {
        auto client = connected();
        ASSERT_TRUE(c.raw.empty() ? client->send(c.main, c.sub, c.payload) : client->sendRaw(c.raw)) << c.what;
        EXPECT_FALSE(client->receive()) << c.what << ": no answer";
        EXPECT_TRUE(client->closedByServer()) << c.what;
        auto answer = bystander->request(300, 277, userIdRecord(user.userId));
        ASSERT_TRUE(answer) << "bystander after " << c.what;
        EXPECT_EQ(answer->sub, 278);
    }
}

TEST_F(RobustnessTest, PacketsSplitAcrossWritesAreReassembled) {
    startServer();
    Bytes packet(8);
    net::buildPacket(packet.data(), 8, 3, 4, nullptr, 0);
    auto byteByByte = connected();
    for (unsigned char b : packet) ASSERT_TRUE(byteByByte->sendRaw({b}));
    auto answer = byteByByte->receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sub, 104);

    // A logon record whose header and body arrive apart.
    Bytes record = visitorLogon("split-machine");
    Bytes logon(record.size() + 8);
    net::buildPacket(logon.data(), static_cast<int>(logon.size()), 1, 5, record.data(), static_cast<int>(record.size()));
    auto halves = connected();
    ASSERT_TRUE(halves->sendRaw(Bytes(logon.begin(), logon.begin() + 11)));
    ASSERT_TRUE(halves->sendRaw(Bytes(logon.begin() + 11, logon.end())));
    auto success = halves->receive();
    ASSERT_TRUE(success);
    EXPECT_EQ(success->sub, 100);
}

TEST_F(RobustnessTest, ConnectionsPerAddressAreLimited) {
    ServerOptions options = baseOptions();
    options.plazaLimits.maxPerAddress = 2;
    startServer(std::move(options));
    auto first = connected();
    auto second = connected();
    auto third = connected();
    EXPECT_TRUE(third->closedByServer());
    ASSERT_TRUE(second->request(3, 4));
    EXPECT_TRUE(second->closedByServer());
    // The freed place is taken by the next connection.
    auto fourth = connected();
    auto answer = fourth->request(3, 4);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sub, 104);
    ASSERT_TRUE(first->request(3, 6));
}

// On the steady clock: the connection that said nothing for 30 s goes, the one that spoke within
// them stays.
TEST_F(RobustnessTest, SilentConnectionsAreClosedAfterTheIdleTimeOut) {
    startServer();
    LogonAnswer user = registerAccount("talker", "pw");
    auto silent = connected();
    auto talker = connected();
    // Answered, so both connections were accepted before the clock moves.
    ASSERT_TRUE(talker->request(300, 277, userIdRecord(user.userId)));
    advanceSteady(20s);
    ASSERT_TRUE(talker->request(300, 277, userIdRecord(user.userId)));
    advanceSteady(11s);
    EXPECT_TRUE(silent->closedByServer());
    auto answer = talker->request(300, 277, userIdRecord(user.userId));
    ASSERT_TRUE(answer) << "the talking connection was closed too";
    EXPECT_EQ(answer->sub, 278);
    EXPECT_EQ(logCount("closed (idle time-out)"), 1u);
}

// A room listener with a 1 s idle time-out: a player who answers its heartbeats stays, a silent
// one goes and leaves the room.
TEST_F(RobustnessTest, RoomListenersCloseSilentPlayersAfterTheirIdleTimeOut) {
    ServerOptions options = baseOptions();
    options.roomLimits.idleTimeout = 1s;
    startServer(std::move(options));
    RoomPlayer silent = enterRoom("silent");
    RoomPlayer talker = enterRoom("talker");
    ASSERT_TRUE(readUntil(*silent.client, 3, 100)) << "the talker's arrival";
    advanceSteady(600ms);
    ASSERT_TRUE(talker.client->send(400, 1));
    // The table list is answered, so the heartbeat before it has been read.
    ASSERT_TRUE(talker.client->send(300, 15));
    ASSERT_TRUE(readUntil(*talker.client, 300, 11));
    advanceSteady(600ms);
    EXPECT_TRUE(silent.client->closedByServer());
    // The talker hears that the silent player left, and is still served.
    for (;;) {
        auto packet = talker.client->receive();
        ASSERT_TRUE(packet) << "the silent player's leaving never came";
        if (packet->main == 3 && packet->sub == 102 && le32(packet->payload, 0) == silent.account.userId) break;
    }
    ASSERT_TRUE(talker.client->send(300, 15));
    EXPECT_TRUE(readUntil(*talker.client, 300, 11));
}

}  // namespace
}  // namespace kelp::server::test
