// One connection's byte streams into record lines: reassembly over any split, records that cannot
// be read shown as such, framing faults reported, the kind found from the records, and lines that
// are always one line of valid UTF-8 with numbers as numbers.
#include "DumpTestSupport.h"

#include "tools/dump/ConnectionDecoder.h"

using namespace dumptest;
using kelp::dump::ConnectionDecoder;
using kelp::dump::ConnectionKind;

namespace {

constexpr auto C2S = Direction::ClientToServer;
constexpr auto S2C = Direction::ServerToClient;

// The id 7 is what the text lines print as "#7". lines has to be declared before decoder, since
// members are built in declaration order and decoder takes it in its constructor. The kind starts
// as Unknown, so it has to be found from the records.
struct Fixture {
    CollectedLines lines;
    ConnectionDecoder decoder{7, "127.0.0.1:50000", "127.0.0.1:8300", ConnectionKind::Unknown, lines};
};

}  // namespace

TEST(DumpStream, PacketsSplitAnywhereOrMergedGiveTheSameRecords) {
    const Bytes stream = concat({roomLogon(42), fire(10, 1, 0.5f), fire(11, 2, -1.25f), packet(400, 1)});
    std::vector<size_t> everyByte;
    // Starts at 1 and stops before the full size: a cut at 0 would give an empty chunk, and the
    // end is added to each list of cuts below.
    for (size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);
    // Whole, byte by byte, and cut at awkward places: inside the first header, inside the second
    // packet's size field, right after a packet.
    const std::vector<std::vector<size_t>> cuts = {{}, everyByte, {3}, {160}, {158, 183, 184}};
    for (const auto& cutList : cuts) {
        Fixture f;
        size_t from = 0;
        std::vector<size_t> points = cutList;
        // With the end as the last point, an empty list of cuts gives one chunk with the whole
        // stream, and the tail after the last cut is always delivered.
        points.push_back(stream.size());
        for (size_t to : points) {
            // Each chunk is the half-open range from..to, so no byte is sent twice or skipped. For
            // {158, 183, 184} the second chunk ends one byte short of the first shot, 158 + 8 + 18
            // = 184, and the third chunk is that single byte.
            f.decoder.bytes(C2S, stream.data() + from, static_cast<int>(to - from), 0.0);
            from = to;
        }
        const auto names = f.lines.names();
        EXPECT_EQ(names, (std::vector<std::string>{"SUB_GR_LOGON_USERID", "CMD_C_FIRE", "CMD_C_FIRE", "HEARTBEAT"}))
            << cutList.size() << " cuts";
        // Two records have this name; the values checked are those of fire(10, 1, 0.5f), so the
        // lookup has to give the earlier one.
        const Json second = f.lines.find("CMD_C_FIRE");
        ASSERT_FALSE(second.is_null());
        EXPECT_EQ(second["fields"]["wChairID"], 1);
        // 0.5 is exact in both float and double, so a plain comparison works here; a value such as
        // 0.3 would need the care taken in the UTF-8 case below.
        EXPECT_EQ(second["fields"]["fAngle"], 0.5);
        EXPECT_EQ(second["fields"]["dwBulletID"], 10);
        EXPECT_EQ(second["kind"], "room");
        EXPECT_EQ(second["dir"], "c>s");
    }
}

TEST(DumpStream, RecordsThatCannotBeReadAreShownWithTheirBytes) {
    Fixture f;
    const Bytes shortFire(17, 0xAB);  // CMD_C_FIRE is 18 bytes
    // The logon settles the connection as a room, which the "room" in the text lines below depends
    // on. The two temporaries are separate but equally long, and both live until the call has
    // returned.
    f.decoder.bytes(C2S, roomLogon(1).data(), static_cast<int>(roomLogon(1).size()), 0.0);
    const Bytes stream = concat({packet(200, kelp::SUB_C_FIRE, shortFire), packet(77, 9, Bytes{1, 2, 3}),
                                 packet(200, kelp::SUB_S_CATCH_FISH, Bytes(272, 0))});
    f.decoder.bytes(C2S, stream.data(), static_cast<int>(stream.size()), 1.5);
    const auto records = f.lines.records();
    // The logon is records[0], so the three packets under test are records 1 to 3. A short or
    // unknown packet does not stop the framing, because its header still gives its length.
    ASSERT_EQ(records.size(), 4u);

    EXPECT_EQ(records[1]["status"], "malformed");
    EXPECT_EQ(records[1]["name"], "CMD_C_FIRE");
    EXPECT_EQ(records[1]["size"], 17);
    std::string hex;
    for (int i = 0; i < 17; ++i) hex += "ab";
    // The hex holds the payload alone, 17 bytes as 34 digits, without the 8 header bytes.
    EXPECT_EQ(records[1]["hex"], hex);
    // Fixes the order of a text line: time with six decimals, connection id, kind, direction,
    // main/sub, name, status, size, bytes. An unknown record has no name, so there its status
    // follows the numbers directly.
    EXPECT_EQ(kelp::dump::textLine(records[1]),
              "1.500000 #7 room c>s 200/501 CMD_C_FIRE MALFORMED size=17 hex=" + records[1]["hex"].get<std::string>());

    EXPECT_EQ(records[2]["status"], "unknown");
    EXPECT_FALSE(records[2].contains("name"));
    EXPECT_EQ(records[2]["main"], 77);
    EXPECT_EQ(records[2]["sub"], 9);
    EXPECT_EQ(records[2]["hex"], "010203");
    EXPECT_EQ(kelp::dump::textLine(records[2]), "1.500000 #7 room c>s 77/9 UNKNOWN size=3 hex=010203");

    // A server record sent by the client is not a client record.
    EXPECT_EQ(records[3]["status"], "unknown");
}

TEST(DumpStream, FramingFaultsAreReportedNotSwallowed) {
    {
        // A size field outside 8 … 16 384, its header split over two chunks: the records before it
        // are printed, the bad header is shown, and the bytes after it are counted at the close.
        Fixture f;
        const Bytes good = fire(1);
        // The size field is bytes 2 and 3, little-endian: 04 00 is 4, less than the 8 bytes of the
        // header itself.
        const Bytes bad = {0x01, 0x00, 0x04, 0x00, 9, 9, 9, 9, 9, 9};
        const Bytes stream = concat({good, bad});
        // The first chunk ends after 26 + 2 bytes, just before the bad packet's size field, so the
        // fault can only be found once the second chunk is joined to the first.
        const int cut = static_cast<int>(good.size()) + 2;
        f.decoder.bytes(C2S, stream.data(), cut, 0.0);
        f.decoder.bytes(C2S, stream.data() + cut, static_cast<int>(stream.size()) - cut, 0.0);
        // A well-formed packet after the fault must not be decoded: a stream whose length field is
        // wrong gives no sure place to start again. That is why the names below hold one shot and
        // not two.
        f.decoder.bytes(C2S, good.data(), static_cast<int>(good.size()), 0.0);
        f.decoder.close(1.0, "fin");
        EXPECT_EQ(f.lines.names(), std::vector<std::string>{"CMD_C_FIRE"});
        const auto badSize = f.lines.events("bad-size");
        ASSERT_EQ(badSize.size(), 1u);
        EXPECT_EQ(badSize[0]["size"], 4);
        EXPECT_EQ(badSize[0]["header"], "01000400");
        const auto unframed = f.lines.events("unframed");
        ASSERT_EQ(unframed.size(), 1u);
        // The count takes in the bad packet from its first header byte as well as the good one
        // after it: 10 + 26 = 36.
        EXPECT_EQ(unframed[0]["bytes"], bad.size() + good.size());
    }
    {
        // A packet cut off by the end of the connection, and a gap in the capture: both reported,
        // and framing starts again after the gap.
        Fixture f;
        const Bytes p = fire(5, 3, 1.0f);
        // Ten of the 26 bytes: a full header and two bytes of payload, so the length is known but
        // the packet never completes.
        f.decoder.bytes(S2C, p.data(), 10, 0.0);
        f.decoder.gap(S2C, 100, 0.1);
        // The other direction carries a whole packet while the server's side is broken off, which
        // shows that the two directions are framed apart from each other.
        f.decoder.bytes(C2S, p.data(), static_cast<int>(p.size()), 0.2);
        // Five bytes are less than a header, so no length is known yet; the close still has to
        // report them as truncated.
        f.decoder.bytes(C2S, p.data(), 5, 0.3);
        f.decoder.close(0.4, "reset");
        const auto truncated = f.lines.events("truncated");
        ASSERT_EQ(truncated.size(), 2u);
        EXPECT_EQ(truncated[0]["dir"], "s>c");
        EXPECT_EQ(truncated[0]["bytes"], 10);
        EXPECT_EQ(truncated[1]["dir"], "c>s");
        EXPECT_EQ(truncated[1]["bytes"], 5);
        ASSERT_EQ(f.lines.events("gap").size(), 1u);
        EXPECT_EQ(f.lines.events("gap")[0]["bytes"], 100);
        EXPECT_EQ(f.lines.names(), std::vector<std::string>{"CMD_C_FIRE"});
        EXPECT_EQ(f.lines.events("close")[0]["reason"], "reset");
    }
}

TEST(DumpStream, CheckCodeAndPlaintextAreMarked) {
    Fixture f;
    Bytes wrongCheck = fire(1);
    // Changes only a header byte, so the size, command and payload stay readable: the record is
    // expected to decode as "ok" and carry the bad check as a separate mark.
    wrongCheck[1] ^= 0x5A;
    Bytes plain(8 + 18, 0);
    // One byte is enough for the size, as 8 + 18 = 26 is below 256; the high byte stays zero. The
    // first two header bytes are left at zero too.
    plain[2] = static_cast<unsigned char>(plain.size());
    plain[4] = 200;  // main 200 little-endian
    // The sub command is split little-endian: 501 is 0x01F5, so byte 6 gets 0xF5 and byte 7 gets
    // 0x01.
    plain[6] = kelp::SUB_C_FIRE & 0xFF;
    plain[7] = kelp::SUB_C_FIRE >> 8;
    const Bytes stream = concat({wrongCheck, plain});
    f.decoder.bytes(C2S, stream.data(), static_cast<int>(stream.size()), 0.0);
    const auto records = f.lines.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["check"], "bad");
    EXPECT_EQ(records[0]["status"], "ok");
    EXPECT_NE(kelp::dump::textLine(records[0]).find(" BAD_CHECK"), std::string::npos);
    EXPECT_FALSE(records[1].contains("check"));
    EXPECT_EQ(records[1]["plain"], true);
    EXPECT_EQ(records[1]["name"], "CMD_C_FIRE");
}

TEST(DumpStream, TheKindComesFromTheFirstRecordThatTellsOrFromAPortOption) {
    struct Case {
        const char* what;
        Direction direction;
        Bytes first;
        ConnectionKind known;
        ConnectionKind expected;
    };
    // The same numbers can mean different things, so payload size decides as well: 3/4 with no
    // payload is the balancer, with 5 bytes a room's stand-up. A kind given by port may still turn
    // from plaza to balancer, but a room stays a room.
    const Case cases[] = {
        {"room logon (150 bytes)", C2S, roomLogon(1), ConnectionKind::Unknown, ConnectionKind::Room},
        {"game-id logon (168 bytes)", C2S, packet(1, 1, Bytes(168, 0)), ConnectionKind::Unknown, ConnectionKind::Plaza},
        {"balancer request", C2S, packet(3, 4), ConnectionKind::Unknown, ConnectionKind::Balancer},
        {"stand-up (3/4 of 5 bytes)", C2S, packet(3, 4, Bytes(5, 0)), ConnectionKind::Unknown, ConnectionKind::Room},
        {"game server request", C2S, packet(3, 8, Bytes(12, 0)), ConnectionKind::Unknown, ConnectionKind::Plaza},
        {"balancer answer", S2C, packet(3, 104, Bytes(8, 0)), ConnectionKind::Unknown, ConnectionKind::Balancer},
        {"cannon table", S2C, packet(1, 103, Bytes(772, 0)), ConnectionKind::Unknown, ConnectionKind::Room},
        {"heartbeat tells nothing", C2S, packet(400, 1), ConnectionKind::Unknown, ConnectionKind::Unknown},
        {"a plaza port that is the balancer", C2S, packet(3, 4), ConnectionKind::Plaza, ConnectionKind::Balancer},
        {"a plaza port stays plaza", C2S, packet(3, 8, Bytes(12, 0)), ConnectionKind::Plaza, ConnectionKind::Plaza},
        {"a room port stays room", C2S, packet(3, 4), ConnectionKind::Room, ConnectionKind::Room},
    };
    for (const Case& c : cases) {
        CollectedLines lines;
        ConnectionDecoder decoder(1, "c", "s", c.known, lines);
        decoder.bytes(c.direction, c.first.data(), static_cast<int>(c.first.size()), 0.0);
        EXPECT_EQ(decoder.kind(), c.expected) << c.what;
        // Once settled, later records do not move it.
        const Bytes other = c.expected == ConnectionKind::Room ? packet(3, 8, Bytes(12, 0)) : roomLogon(2);
        decoder.bytes(C2S, other.data(), static_cast<int>(other.size()), 0.0);
        // The heartbeat case is left out, because its connection is still open to being settled by
        // the room logon just sent.
        if (c.expected != ConnectionKind::Unknown) {
            EXPECT_EQ(decoder.kind(), c.expected) << c.what << " (later)";
        }
    }
}

TEST(DumpStream, LinesAreValidUtf8WithNumbersAsNumbersAndTextOnOneLine) {
    Fixture f;
    kelp::CMD_C_MESSAGE_BY_ME chat;
    chat.wChairID = 3;
    // Not UTF-8: a lone continuation byte and a cut-off sequence, and a newline and a quote.
    std::memcpy(chat.szText, "hi\xFF \"x\"\n\xE6\x97", 10);
    kelp::CMD_S_CREATE_FISH fish;
    // Widened to double, 0.3f is about 0.3000000119, so the lines have to print the shortest text
    // that stands for the float for "0.3" to come out.
    fish.fSpeed = 0.3f;
    fish.fOffsetX = std::numeric_limits<float>::quiet_NaN();
    fish.nGroupID = -1;
    const Bytes stream = concat({packet(200, kelp::SUB_C_MESSAGE_BY_ME, kelp::WriteRecord(chat))});
    f.decoder.bytes(C2S, stream.data(), static_cast<int>(stream.size()), 0.0);
    const Bytes down = packet(200, kelp::SUB_S_CREATE_FISH, kelp::WriteRecord(fish));
    f.decoder.bytes(S2C, down.data(), static_cast<int>(down.size()), 0.0);
    const auto records = f.lines.records();
    ASSERT_EQ(records.size(), 2u);

    for (const Json& record : records) {
        const std::string json = kelp::dump::jsonLine(record);
        const std::string text = kelp::dump::textLine(record);
        EXPECT_EQ(json.find('\n'), std::string::npos);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        // nlohmann's parser refuses text that is not valid UTF-8.
        Json back;
        ASSERT_NO_THROW(back = Json::parse(json)) << json;
    }
    // In a text line a text with spaces, quotes or control characters is a JSON string.
    const std::string chatText = kelp::dump::textLine(records[0]);
    ASSERT_NE(chatText.find("szText=\""), std::string::npos) << chatText;
    // Parses everything after the 7 characters of "szText=", so the text has to be the last field
    // on the line. The lone FF and the cut-off pair E6 97 each become one replacement character,
    // EF BF BD.
    EXPECT_EQ(Json::parse(chatText.substr(chatText.find("szText=") + 7)), "hi\xEF\xBF\xBD \"x\"\n\xEF\xBF\xBD");
    EXPECT_NE(kelp::dump::textLine(records[1]).find(" fSpeed=0.3 "), std::string::npos);
    const Json chatBack = Json::parse(kelp::dump::jsonLine(records[0]));
    EXPECT_EQ(chatBack["fields"]["szText"], "hi\xEF\xBF\xBD \"x\"\n\xEF\xBF\xBD");
    const Json fishBack = Json::parse(kelp::dump::jsonLine(records[1]));
    EXPECT_TRUE(fishBack["fields"]["fSpeed"].is_number_float());
    EXPECT_EQ(kelp::dump::jsonLine(fishBack["fields"]["fSpeed"]), "0.3");
    // JSON has no number for NaN, so it is written as a string and the line stays parseable.
    EXPECT_EQ(fishBack["fields"]["fOffsetX"], "nan");
    EXPECT_EQ(fishBack["fields"]["nGroupID"], -1);
    EXPECT_TRUE(fishBack["fields"]["dwFishID"].is_number_unsigned());
}
