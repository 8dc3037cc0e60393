// Feeds arbitrary chunk sequences to two socket engines: one straight from the "wire", one through
// the receive thread's stream tracking (foreground or background per chunk), as the client does.
// The sinks read every payload with bounded readers. Unless the stream itself cannot be framed or a
// packet is refused, the tracked engine sees a subsequence of the direct engine's packets (the
// background drops some), and exactly the same packets when every chunk is in the foreground.
//
// Input: byte 0 picks a sub command the first engine's owner refuses (0: none); then chunks of
// [flags][length low][length high][bytes…], flags bit 0 = background.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "net/CSocketEngine.h"
#include "net/codec/PacketAide.h"
#include "net/codec/PacketReassembler.h"
#include "net/codec/ReceiveStreamTracker.h"

namespace {

struct Recorded {
    int main;
    int sub;
    int size;
    uint32_t digest;
};

struct RecordingSink : ISocketEngineSink {
    int refuseSub = -1;
    std::vector<Recorded> packets;
    int shuts = 0;

    void onEventTCPSocketLink() override {}
    void onEventTCPSocketShut() override { ++shuts; }
    void onEventTCPSocketError(int) override {}
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override {
        if (size < 0 || size > 16376) std::abort();
        // Parse the payload as a record would: words, then a text field, all bounded.
        PacketAide in = PacketAide::reader(data, size);
        uint32_t digest = 0;
        while (in.remaining() >= 4) digest = digest * 31 + in.read4Byte();
        PacketAide text = PacketAide::reader(data, size);
        const std::string s = text.readString(size / 2);
        digest ^= static_cast<uint32_t>(s.size());
        if (!in.ok() || !text.ok()) std::abort();
        packets.push_back({main, sub, size, digest});
        return sub != refuseSub;
    }
};

struct ToEngine : kelp::net::ReceiveStreamTracker::Actions {
    CSocketEngine* engine;
    std::vector<unsigned char> scratch;
    void forward(const unsigned char* bytes, int size) override {
        // The queue's copy of the bytes, which the engine deciphers in place.
        scratch.assign(bytes, bytes + size);
        engine->onSocketData(scratch.data(), size);
    }
    void answerHeartbeat() override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refused streams are logged by the engine; at this rate the log would be most of the work.
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    RecordingSink direct;
    RecordingSink tracked;
    tracked.refuseSub = data[0] ? data[0] : -1;
    CSocketEngine directEngine;
    CSocketEngine trackedEngine;
    directEngine.setSocketEngineSink(&direct);
    trackedEngine.setSocketEngineSink(&tracked);
    auto* tracker = new kelp::net::ReceiveStreamTracker();
    auto* probe = new kelp::net::PacketReassembler();  // finds out whether the raw stream frames
    bool framed = true;
    ToEngine actions;
    actions.engine = &trackedEngine;

    bool anyBackground = false;
    size_t at = 1;
    std::vector<unsigned char> chunk;
    while (at + 3 <= size) {
        const bool background = data[at] & 1;
        size_t length = data[at + 1] | (static_cast<size_t>(data[at + 2]) << 8);
        at += 3;
        if (length > size - at) length = size - at;
        if (length > 16384) length = 16384;
        if (length == 0) continue;
        anyBackground |= background;
        chunk.assign(data + at, data + at + length);
        tracker->process(chunk.data(), static_cast<int>(length), background, actions);
        if (framed) {
            std::vector<unsigned char> copy = chunk;
            framed = probe->feed(copy.data(), static_cast<int>(length), [](unsigned char*, int) { return true; }) ==
                     kelp::net::PacketReassembler::Result::Complete;
        }
        directEngine.onSocketData(chunk.data(), static_cast<int>(length));
        at += length;
    }

    const bool refusedAny = [&] {
        for (const Recorded& r : tracked.packets)
            if (r.sub == tracked.refuseSub) return true;
        return false;
    }();
    auto same = [](const Recorded& a, const Recorded& b) {
        return a.main == b.main && a.sub == b.sub && a.size == b.size && a.digest == b.digest;
    };
    if (framed && !refusedAny) {
        size_t j = 0;
        for (const Recorded& t : tracked.packets) {
            while (j < direct.packets.size() && !same(direct.packets[j], t)) ++j;
            if (j == direct.packets.size()) std::abort();  // a packet the wire never carried
            ++j;
        }
    }
    if (!anyBackground && !refusedAny) {
        if (direct.packets.size() != tracked.packets.size()) std::abort();
        for (size_t i = 0; i < direct.packets.size(); ++i)
            if (!same(direct.packets[i], tracked.packets[i])) std::abort();
    }
    delete probe;
    delete tracker;
    return 0;
}
