// The framed packet every connection carries: an 8-byte little-endian header (kind, check code,
// size, main, sub) followed by the payload, and the limits that sender and receiver both respect.
#pragma once

#include <cstdint>

namespace kelp::net {

inline constexpr int kHeaderSize = 8;
inline constexpr int kMaxPacketSize = 16384;
inline constexpr int kMaxPayloadSize = kMaxPacketSize - kHeaderSize;  // 16 376
// Bit of the kind byte that marks bytes 4 onward as enciphered.
inline constexpr unsigned char kCipherMode = 1;

// Offsets of the header fields.
inline constexpr int kKindOffset = 0;
inline constexpr int kCheckOffset = 1;
inline constexpr int kSizeOffset = 2;
inline constexpr int kMainOffset = 4;
inline constexpr int kSubOffset = 6;

// Heartbeat, in both directions, without payload.
inline constexpr int kHeartbeatMain = 400;
inline constexpr int kHeartbeatSub = 1;
// Main command of room game records: also a sign of life for the time-out detector.
inline constexpr int kGameMain = 200;

inline uint16_t readLe16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline void writeLe16(unsigned char* p, unsigned value) {
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

// Whether a size field describes a packet the receive path accepts.
inline bool isValidPacketSize(int size) {
    return size >= kHeaderSize && size <= kMaxPacketSize;
}

}  // namespace kelp::net
