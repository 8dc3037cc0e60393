#include "net/codec/QPCipher.h"

#include <cstring>

#include "net/codec/CipherTables.h"
#include "net/codec/PacketFormat.h"

using namespace kelp::net;

namespace {

// The 8-bit sum of bytes [begin, end). A plain loop that the compiler vectorises (this file is
// built with full optimisation, see CMakeLists.txt).
unsigned char byteSum(const unsigned char* begin, const unsigned char* end) {
    // Summed in eight bits, the width the check code keeps, so the vector lanes are bytes too.
    unsigned char sum = 0;
    for (const unsigned char* p = begin; p < end; ++p) sum = static_cast<unsigned char>(sum + *p);
    return sum;
}

// Maps bytes [begin, end) through the table in place.
void mapInPlace(unsigned char* begin, unsigned char* end, const unsigned char* table) {
    for (unsigned char* p = begin; p < end; ++p) *p = table[*p];
}

}  // namespace

void QPCipher::encryptBuffer(unsigned char* buf, int size) {
    unsigned char sum = 0;
    if (size > kMainOffset) {
        // The check code is summed in its own pass: folded into the lookup loop, the running sum
        // would make every byte wait for the one before it.
        sum = byteSum(buf + kMainOffset, buf + size);
        mapInPlace(buf + kMainOffset, buf + size, kSendTable.data());
    }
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

bool checkCodeMatches(const unsigned char* packet, int size) {
    if (size < kHeaderSize) return false;
    const unsigned char sum = byteSum(packet + kMainOffset, packet + size);
    return static_cast<unsigned char>(sum + packet[kCheckOffset]) == 0;
}

}  // namespace kelp::net
