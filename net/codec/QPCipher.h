// QPCipher: the packet header accessors and the byte-mapping cipher over bytes 4 onward, plus the
// connection-validation packet. Static functions over caller-owned buffers; nothing allocates.
// buildPacket / decipherPacket are the whole-packet steps that the socket engine and the server use.
#pragma once

#include <cstdint>

class QPCipher {
public:
    // Enciphers the packet at buf in place: bytes 4 .. size-1 through the send table, byte 1 set to
    // the check code of their plaintext, bit 0 of byte 0 set.
    static void encryptBuffer(unsigned char* buf, int size);
    // Deciphers bytes pos+4 .. pos+size-1 through the receive table. The kind byte is left as it was.
    static void decryptBuffer(unsigned char* buf, int pos, int size);

    static int getCipherMode() { return 1; }
    static int getCipher(const unsigned char* buf, int pos) { return buf[pos]; }
    static int getCipherCode(const unsigned char* buf, int pos) { return buf[pos + 1]; }
    static int getPackSize(const unsigned char* buf, int pos) { return read16(buf + pos + 2); }
    static int getMainCommand(const unsigned char* buf, int pos) { return read16(buf + pos + 4); }
    static int getSubConmmand(const unsigned char* buf, int pos) { return read16(buf + pos + 6); }

    // Writes size, main and sub (low 16 bits of each) at offsets 2, 4 and 6; bytes 0, 1 and the
    // payload are untouched.
    static void setPackInfo(unsigned char* buf, int size, int main, int sub);

    // Builds the 136-byte validation packet (main 0, sub 2, the shared text as UTF-16LE) at buf,
    // enciphered. The integer is not used.
    static void tcpValidate(unsigned char* buf, int unused);

private:
    static int read16(const unsigned char* p) { return p[0] | (p[1] << 8); }
};

namespace kelp::net {

inline constexpr int kValidationPacketSize = 136;
inline constexpr int kValidationMain = 0;
inline constexpr int kValidationSub = 2;

// Builds an enciphered packet (main, sub, payload) at out. Returns its size, or -1 when the payload
// is negative in size or the packet would exceed kMaxPacketSize or `capacity` (nothing is written).
int buildPacket(unsigned char* out, int capacity, int main, int sub, const void* payload, int payloadSize);

// Deciphers a whole received packet in place if its kind byte has the cipher bit; plaintext
// packets are left as they are.
void decipherPacket(unsigned char* packet, int size);

// Whether the check code of a plaintext (or deciphered) packet matches its bytes 4 onward: their
// 8-bit sum plus the check code is 0.
bool checkCodeMatches(const unsigned char* packet, int size);

}  // namespace kelp::net
