// Captures the tests write with libpcap's dump functions: TCP put back in order by sequence number
// (split and merged segments, retransmissions, segments out of order, a wrap of the sequence
// numbers), losses reported as gaps, connections whose start the capture missed, and the link
// types of loopback and host captures.
#include "DumpTestSupport.h"

#include "tests/support/TempDir.h"
#include "tools/dump/CaptureFile.h"
#include "tools/dump/TcpReassembly.h"

using namespace dumptest;
using kelp::dump::PortHints;

namespace {

constexpr auto C2S = Direction::ClientToServer;
constexpr auto S2C = Direction::ServerToClient;

const Endpoint kClient{"127.0.0.1", 40001};
const Endpoint kRoomServer{"127.0.0.1", 9300};

Bytes bullet(uint32_t bullet) {
    kelp::CMD_S_CREATE_BULLET r;
    r.dwBulletID = bullet;
    return packet(200, kelp::SUB_S_CREATE_BULLET, kelp::WriteRecord(r));
}

Bytes slice(const Bytes& b, size_t from, size_t to) { return Bytes(b.begin() + from, b.begin() + to); }

// Reads a saved capture; the lines and whether it read.
struct Read {
    CollectedLines lines;
    bool ok = false;
    std::string error;
};

void readCapture(const CaptureBuilder& capture, Read& out, PortHints hints = {}) {
    testsupport::TempDir dir("kelp-dump");
    const std::string path = dir.file("capture.pcap");
    ASSERT_TRUE(capture.save(path));
    out.ok = kelp::dump::dumpCaptureFile(path, hints, out.lines, &out.error);
}

std::vector<uint32_t> bulletIds(const CollectedLines& lines, const std::string& name) {
    std::vector<uint32_t> ids;
    for (const Json& r : lines.records())
        if (r.value("name", "") == name) ids.push_back(r["fields"]["dwBulletID"].get<uint32_t>());
    return ids;
}

}  // namespace

TEST(DumpCapture, StreamsArePutBackInOrderWhateverTheSegmentsDo) {
    CaptureBuilder capture;
    Conversation tcp(capture, kClient, kRoomServer);
    tcp.handshake();
    // Two packets in one segment, then one packet over three segments.
    tcp.send(C2S, concat({roomLogon(9), fire(1)}));
    const Bytes two = fire(2);
    tcp.send(C2S, slice(two, 0, 3));
    tcp.send(C2S, slice(two, 3, 11));
    tcp.send(C2S, slice(two, 11, two.size()));
    // A retransmission of the last segment and one overlapping the two before it.
    tcp.sendAt(C2S, tcp.seq(C2S) - static_cast<uint32_t>(two.size() - 11), slice(two, 11, two.size()));
    tcp.sendAt(C2S, tcp.seq(C2S) - static_cast<uint32_t>(two.size() - 2), slice(two, 2, two.size()));
    // Three packets whose segments arrive last first; the server answers in between.
    const Bytes later = concat({fire(3), fire(4), fire(5)});
    const uint32_t start = tcp.seq(C2S);
    const size_t third = fire(3).size();
    tcp.sendAt(C2S, start + static_cast<uint32_t>(2 * third), slice(later, 2 * third, later.size()));
    tcp.send(S2C, concat({bullet(1), bullet(2)}));
    tcp.sendAt(C2S, start + static_cast<uint32_t>(third), slice(later, third, 2 * third));
    tcp.sendAt(C2S, start, slice(later, 0, third));
    tcp.skip(C2S, later.size());
    tcp.finish();

    Read read;
    readCapture(capture, read);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(bulletIds(read.lines, "CMD_C_FIRE"), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(bulletIds(read.lines, "CMD_S_CREATE_BULLET"), (std::vector<uint32_t>{1, 2}));
    for (const Json& r : read.lines.records()) {
        EXPECT_EQ(r["status"], "ok") << r.dump();
        EXPECT_EQ(r["kind"], "room");
    }
    const auto opens = read.lines.events("open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]["client"], "127.0.0.1:40001");
    EXPECT_EQ(opens[0]["server"], "127.0.0.1:9300");
    EXPECT_EQ(read.lines.events("close")[0]["reason"], "fin");
    EXPECT_TRUE(read.lines.events("gap").empty());
    // Times count from the capture's first segment.
    EXPECT_EQ(opens[0]["t"], 0.0);
}

TEST(DumpCapture, LostBytesAreReportedAsGapsAndReadingGoesOn) {
    CaptureBuilder capture;
    Conversation tcp(capture, kClient, kRoomServer);
    tcp.handshake();
    tcp.send(C2S, roomLogon(1));
    // A segment the capture never saw, then more: reported when the connection ends.
    const Bytes lost = fire(10);
    tcp.skip(C2S, lost.size());
    tcp.send(C2S, fire(11));
    // A segment cut short by the snapshot length: the rest of it is a gap at once.
    tcp.send(S2C, bullet(20), 12);
    tcp.send(S2C, bullet(21));
    tcp.reset(C2S);

    Read read;
    readCapture(capture, read);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(bulletIds(read.lines, "CMD_C_FIRE"), std::vector<uint32_t>{11});
    EXPECT_EQ(bulletIds(read.lines, "CMD_S_CREATE_BULLET"), std::vector<uint32_t>{21});
    const auto gaps = read.lines.events("gap");
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0]["dir"], "s>c");
    EXPECT_EQ(gaps[0]["bytes"], bullet(20).size() - 12);
    EXPECT_EQ(gaps[1]["dir"], "c>s");
    EXPECT_EQ(gaps[1]["bytes"], lost.size());
    // The 12 bytes of the cut packet that were kept are reported too.
    const auto truncated = read.lines.events("truncated");
    ASSERT_EQ(truncated.size(), 1u);
    EXPECT_EQ(truncated[0]["bytes"], 12);
    EXPECT_EQ(read.lines.events("close")[0]["reason"], "reset");
}

TEST(DumpCapture, AConnectionWithoutItsStartIsNamedByPortOptionOrTheLowerPort) {
    auto build = [](CaptureBuilder& capture) {
        Conversation tcp(capture, kClient, kRoomServer);
        // No handshake: the capture began in the middle; the server speaks first.
        tcp.send(S2C, packet(400, 1));
        tcp.send(C2S, packet(3, 4, Bytes(5, 0)));  // a stand-up
    };
    {
        CaptureBuilder capture;
        build(capture);
        Read read;
        readCapture(capture, read);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.lines.events("open")[0]["server"], "127.0.0.1:9300");
        EXPECT_EQ(read.lines.names(), (std::vector<std::string>{"HEARTBEAT", "SUB_GR_USER_STANDUP"}));
        EXPECT_EQ(read.lines.events("close")[0]["reason"], "end of capture");
    }
    {
        // The port option names the higher port the room's.
        CaptureBuilder capture;
        Conversation tcp(capture, Endpoint{"127.0.0.1", 50000}, Endpoint{"127.0.0.1", 60000});
        tcp.send(C2S, packet(3, 4));
        Read read;
        PortHints hints;
        hints.room = {60000};
        readCapture(capture, read, hints);
        EXPECT_EQ(read.lines.events("open")[0]["server"], "127.0.0.1:60000");
        // On a room connection an empty 3/4 is a stand-up too short to read, not the balancer's request.
        ASSERT_EQ(read.lines.records().size(), 1u);
        EXPECT_EQ(read.lines.records()[0]["name"], "SUB_GR_USER_STANDUP");
        EXPECT_EQ(read.lines.records()[0]["status"], "malformed");
        EXPECT_EQ(read.lines.records()[0]["kind"], "room");
    }
}

TEST(DumpCapture, LoopbackAndHostLinkTypesReadAlike) {
    struct Case {
        int linkType;
        Endpoint client;
        Endpoint server;
    };
    const Case cases[] = {
        {DLT_EN10MB, kClient, kRoomServer},
        {DLT_LINUX_SLL2, kClient, kRoomServer},
        {DLT_NULL, kClient, kRoomServer},
        {DLT_RAW, Endpoint{"::1", 40001}, Endpoint{"::1", 9300}},
    };
    for (const Case& c : cases) {
        CaptureBuilder capture(c.linkType);
        Conversation tcp(capture, c.client, c.server);
        tcp.handshake();
        tcp.send(C2S, concat({roomLogon(5), fire(7)}));
        tcp.finish();
        Read read;
        readCapture(capture, read);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.lines.names(), (std::vector<std::string>{"SUB_GR_LOGON_USERID", "CMD_C_FIRE"})) << c.linkType;
        EXPECT_EQ(read.lines.events("open")[0]["server"], c.server.text()) << c.linkType;
    }
    EXPECT_EQ(Endpoint({"::1", 9300}).text(), "[::1]:9300");
}

TEST(DumpCapture, AHoleThatNeverFillsIsGivenUpOnceTooMuchWaitsBehindIt) {
    kelp::dump::TcpReassembly stream;
    uint64_t delivered = 0;
    std::vector<uint64_t> gaps;
    const auto deliver = [&](const unsigned char*, int size) { delivered += static_cast<uint64_t>(size); };
    const auto gap = [&](uint64_t missing) { gaps.push_back(missing); };
    const Bytes piece(64 * 1024, 0x5A);
    stream.start(0xFFFFFFF0u);
    stream.segment(0xFFFFFFF0u, piece.data(), 100, deliver, gap);
    // 7 bytes never arrive; what follows waits, up to the limit.
    uint32_t sequence = 0xFFFFFFF0u + 107;
    while (gaps.empty() && delivered < 8 * kelp::dump::TcpReassembly::kMaxWaiting) {
        stream.segment(sequence, piece.data(), piece.size(), deliver, gap);
        sequence += static_cast<uint32_t>(piece.size());
        if (!gaps.empty()) break;
        EXPECT_EQ(delivered, 100u);
    }
    EXPECT_EQ(gaps, std::vector<uint64_t>{7});
    EXPECT_EQ(stream.waiting(), 0u);
    EXPECT_EQ(delivered, 100 + static_cast<uint64_t>(sequence - (0xFFFFFFF0u + 107)));
    // From then on, in-order segments go straight through.
    stream.segment(sequence, piece.data(), 10, deliver, gap);
    EXPECT_EQ(stream.waiting(), 0u);
}
