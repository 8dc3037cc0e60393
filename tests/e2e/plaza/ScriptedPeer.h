// A scripted plaza for the answers kelp-server never gives (other addresses, short or odd-sized
// records): the shared loopback peer, whose accepted connection reads the client's packets and
// sends hand-made ones, and a builder for those records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/codec/PacketAide.h"
#include "tests/support/LoopbackPeer.h"

namespace e2e {

using testsupport::Bytes;

// Little-endian record building for the scripted answers.
class RecordBuilder {
public:
    RecordBuilder& byte(unsigned v) { return raw({static_cast<unsigned char>(v)}); }
    RecordBuilder& u16(unsigned v) { return raw({static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}); }
    RecordBuilder& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    RecordBuilder& i64(int64_t v) {
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<unsigned char>(static_cast<uint64_t>(v) >> (8 * i)));
        return *this;
    }
    RecordBuilder& text(const std::string& utf8, int units) {
        Bytes field(static_cast<size_t>(2 * units));
        PacketAide out(field.data(), 0, static_cast<int>(field.size()));
        out.writeString(utf8, units);
        return raw(field);
    }
    RecordBuilder& zeros(size_t n) { return raw(Bytes(n, 0)); }
    RecordBuilder& raw(const Bytes& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    Bytes bytes_;
};

// The scripted plaza is the shared loopback peer.
using ScriptedPeer = testsupport::LoopbackPeer;
using testsupport::PeerConnection;
using testsupport::PeerPacket;

}  // namespace e2e
