/*
 * Turns the ordered bytes of one connection into JSON lines. bytes() feeds a direction's
 * reassembler, which calls packet() for each whole packet. Both directions share the classifier
 * but have their own stream state: `fed` counts the bytes the stream has passed, gaps included,
 * and `consumed` marks where the next packet starts. A size the reassembler rejects ends framing
 * in that direction for good, and later bytes are just counted. close() comes last, after the
 * remaining bytes and gaps.
 */
#include "tools/dump/ConnectionDecoder.h"

#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"
#include "tools/dump/Fields.h"
#include "tools/dump/RecordCatalog.h"

#include <cmath>

namespace kelp::dump {

ConnectionDecoder::ConnectionDecoder(int id, std::string client, std::string server, ConnectionKind known,
                                     LineSink& sink)
    : id_(id), client_(std::move(client)), server_(std::move(server)), classifier_(known), sink_(sink) {}

// Shows the kind known at the moment of the call, so lines written before the classifier settles
// can differ from later ones.
Json ConnectionDecoder::base(double time, const Direction* direction) const {
    Json line;
    line["t"] = std::round(time * 1e6) / 1e6;
    line["conn"] = id_;
    line["kind"] = kindName(kind());
    if (direction != nullptr) line["dir"] = directionName(*direction);
    return line;
}

void ConnectionDecoder::open(double time) {
    Json line = base(time, nullptr);
    line["event"] = "open";
    line["client"] = client_;
    line["server"] = server_;
    sink_.line(line);
}

void ConnectionDecoder::bytes(Direction direction, const unsigned char* data, int size, double time) {
    if (data == nullptr || size <= 0) return;
    Stream& s = stream(direction);
    if (s.unframed) {
        s.unframedBytes += static_cast<uint64_t>(size);
        return;
    }
    // The reassembler deciphers packets in place; the caller's bytes (a proxy forwards them) stay.
    scratch_.assign(data, data + size);
    const auto result = s.reassembler.feed(scratch_.data(), size, [&](unsigned char* p, int n) {
        packet(direction, p, n, time);
        s.consumed += static_cast<uint64_t>(n);
        return true;
    });
    // Must run before remember() and the update of `fed`: badSize needs the last bytes and the
    // count from before this chunk.
    if (result == net::PacketReassembler::Result::BadSize) badSize(direction, s, data, size, time);
    remember(s, data, size);
    s.fed += static_cast<uint64_t>(size);
}

void ConnectionDecoder::packet(Direction direction, unsigned char* p, int size, double time) {
    // The flag and the check byte are read first because deciphering works on the packet in place.
    const bool enciphered = (p[net::kKindOffset] & net::kCipherMode) != 0;
    const unsigned char check = p[net::kCheckOffset];
    net::decipherPacket(p, size);
    bool checkOk = true;
    if (enciphered) {
        // The check byte and the deciphered bytes from kMainOffset on must add up to a multiple of
        // 256: 0xF0 with bytes totalling 0x110 gives 0x200, which passes.
        unsigned sum = check;
        for (int i = net::kMainOffset; i < size; ++i) sum += p[i];
        checkOk = (sum & 0xFF) == 0;
    }
    const int main = net::readLe16(p + net::kMainOffset);
    const int sub = net::readLe16(p + net::kSubOffset);
    const unsigned char* payload = p + net::kHeaderSize;
    const int payloadSize = size - net::kHeaderSize;

    // Comes before decoding, so the record that reveals the kind is itself decoded as that kind.
    classifier_.observe(direction, main, sub, payloadSize);
    DecodedRecord record = decodeRecord(kind(), direction, main, sub, payload, payloadSize);

    Json line = base(time, &direction);
    line["main"] = main;
    line["sub"] = sub;
    if (record.name != nullptr) line["name"] = record.name;
    switch (record.status) {
        case DecodedRecord::Status::Ok: line["status"] = "ok"; break;
        case DecodedRecord::Status::Malformed: line["status"] = "malformed"; break;
        case DecodedRecord::Status::Unknown: line["status"] = "unknown"; break;
    }
    line["size"] = payloadSize;
    if (!enciphered) line["plain"] = true;
    if (!checkOk) line["check"] = "bad";
    if (record.status == DecodedRecord::Status::Ok)
        line["fields"] = std::move(record.fields);
    else
        line["hex"] = fields::hexOf(payload, payloadSize);
    sink_.line(line);
}

void ConnectionDecoder::badSize(Direction direction, Stream& s, const unsigned char* chunk, int size,
                                double time) {
    // Every byte before the bad header went out in whole packets, so it starts at `consumed`; at
    // most three of its bytes can come from earlier chunks (the reassembler held them).
    unsigned char header[4] = {};
    const uint64_t start = s.consumed;
    for (int i = 0; i < 4; ++i) {
        // With fed 10 and consumed 8, offsets 8 and 9 come from recent[1] and recent[2], and
        // offsets 10 and 11 from chunk[0] and chunk[1]. A byte beyond the chunk stays zero.
        const uint64_t at = start + static_cast<uint64_t>(i);
        if (at >= s.fed) {
            const uint64_t inChunk = at - s.fed;
            if (inChunk < static_cast<uint64_t>(size)) header[i] = chunk[inChunk];
        } else if (s.fed - at <= 3) {
            header[i] = s.recent[3 - (s.fed - at)];
        }
    }
    s.unframed = true;
    // Counts from the bad header on: with those numbers and a 20-byte chunk, 10 + 20 - 8 = 22.
    // bytes() adds later chunks and close() reports the sum.
    s.unframedBytes = s.fed + static_cast<uint64_t>(size) - start;
    Json line = base(time, &direction);
    line["event"] = "bad-size";
    line["size"] = net::readLe16(header + net::kSizeOffset);
    line["header"] = fields::hexOf(header, 4);
    sink_.line(line);
}

void ConnectionDecoder::remember(Stream& s, const unsigned char* chunk, int size) {
    // A chunk shorter than three bytes shifts the older ones along, so the three kept can span
    // several chunks.
    for (int i = size > 3 ? size - 3 : 0; i < size; ++i) {
        s.recent[0] = s.recent[1];
        s.recent[1] = s.recent[2];
        s.recent[2] = chunk[i];
    }
}

// Reports and drops a packet that was begun but not completed. `consumed` catches up with `fed`,
// so the next byte fed counts as the start of a packet.
void ConnectionDecoder::reportHeld(Direction direction, Stream& s, double time) {
    const int held = s.reassembler.held();
    if (held <= 0) return;
    s.reassembler.reset();
    s.consumed = s.fed;
    Json line = base(time, &direction);
    line["event"] = "truncated";
    line["bytes"] = held;
    sink_.line(line);
}

void ConnectionDecoder::gap(Direction direction, uint64_t count, double time) {
    if (count == 0) return;
    Stream& s = stream(direction);
    // The held bytes are reported before the counters move past the hole, since the packet they
    // began can no longer be completed.
    reportHeld(direction, s, time);
    s.fed += count;
    s.consumed = s.fed;
    Json line = base(time, &direction);
    line["event"] = "gap";
    line["bytes"] = count;
    sink_.line(line);
}

void ConnectionDecoder::close(double time, const std::string& reason) {
    for (Direction direction : {Direction::ClientToServer, Direction::ServerToClient}) {
        Stream& s = stream(direction);
        reportHeld(direction, s, time);
        if (s.unframedBytes > 0) {
            Json line = base(time, &direction);
            line["event"] = "unframed";
            line["bytes"] = s.unframedBytes;
            sink_.line(line);
            s.unframedBytes = 0;
        }
    }
    Json line = base(time, nullptr);
    line["event"] = "close";
    line["reason"] = reason;
    sink_.line(line);
}

}  // namespace kelp::dump
