#include "net/codec/QPCipher.h"

#include <cstdint>
#include <cstring>

#include "net/codec/CipherTables.h"
#include "net/codec/PacketFormat.h"

using namespace kelp::net;

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Adds two words byte by byte, modulo 256 in each byte (no carry between bytes).
inline uint64_t addBytes(uint64_t a, uint64_t b) {
    return ((a & ~kHighBits) + (b & ~kHighBits)) ^ ((a ^ b) & kHighBits);
}

// Maps the eight bytes of a word through the table.
inline uint64_t mapBytes(uint64_t word, const unsigned char* table) {
    uint64_t out = 0;
    for (int shift = 0; shift < 64; shift += 8)
        out |= static_cast<uint64_t>(table[(word >> shift) & 0xFF]) << shift;
    return out;
}

// Maps bytes [begin, end) through the table in place, eight at a time (one load and one store per
// word instead of per byte), and returns the 8-bit sum of the bytes as they were.
unsigned char mapInPlace(unsigned char* begin, unsigned char* end, const unsigned char* table) {
    uint64_t lanes = 0;  // eight running byte sums
    unsigned char* p = begin;
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        lanes = addBytes(lanes, word);
        word = mapBytes(word, table);
        std::memcpy(p, &word, 8);
    }
    unsigned sum = 0;
    for (int shift = 0; shift < 64; shift += 8) sum += static_cast<unsigned>(lanes >> shift) & 0xFF;
    for (; p < end; ++p) {
        sum += *p;
        *p = table[*p];
    }
    return static_cast<unsigned char>(sum);
}

}  // namespace

void QPCipher::encryptBuffer(unsigned char* buf, int size) {
    unsigned char sum = 0;
    if (size > kMainOffset) sum = mapInPlace(buf + kMainOffset, buf + size, kSendTable.data());
    buf[kCheckOffset] = static_cast<unsigned char>(0u - sum);
    buf[kKindOffset] |= kCipherMode;
}

void QPCipher::decryptBuffer(unsigned char* buf, int pos, int size) {
    if (size > kMainOffset) mapInPlace(buf + pos + kMainOffset, buf + pos + size, kRecvTable.data());
}

void QPCipher::setPackInfo(unsigned char* buf, int size, int main, int sub) {
    writeLe16(buf + kSizeOffset, static_cast<unsigned>(size));
    writeLe16(buf + kMainOffset, static_cast<unsigned>(main));
    writeLe16(buf + kSubOffset, static_cast<unsigned>(sub));
}

void QPCipher::tcpValidate(unsigned char* buf, int /*unused*/) {
    buf[kKindOffset] = 0;
    for (int i = 0; i < kValidationTextLength; ++i) {
        // Each character byte followed by its sign extension (0 for the ASCII text).
        auto c = static_cast<signed char>(kValidationText[i]);
        buf[kHeaderSize + 2 * i] = static_cast<unsigned char>(c);
        buf[kHeaderSize + 2 * i + 1] = c < 0 ? 0xFF : 0x00;
    }
    setPackInfo(buf, kValidationPacketSize, kValidationMain, kValidationSub);
    encryptBuffer(buf, kValidationPacketSize);
}

namespace kelp::net {

int buildPacket(unsigned char* out, int capacity, int main, int sub, const void* payload, int payloadSize) {
    if (payloadSize < 0 || payloadSize > kMaxPayloadSize) return -1;
    const int size = payloadSize + kHeaderSize;
    if (size > capacity) return -1;
    out[kKindOffset] = 0;
    QPCipher::setPackInfo(out, size, main, sub);
    if (payloadSize > 0) std::memmove(out + kHeaderSize, payload, static_cast<size_t>(payloadSize));
    QPCipher::encryptBuffer(out, size);
    return size;
}

void decipherPacket(unsigned char* packet, int size) {
    if (packet[kKindOffset] & kCipherMode) QPCipher::decryptBuffer(packet, 0, size);
}

}  // namespace kelp::net
