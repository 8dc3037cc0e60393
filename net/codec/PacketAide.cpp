/*
 * A cursor over a buffer that the caller owns, reading and writing little-endian fields. Every
 * access passes through fits(), which clears ok_ when the bytes are not there; the position then
 * stays put and a read yields zero or an empty string. A failure does not block later, smaller
 * accesses, so a caller should look at the status after the whole sequence and not trust single
 * values.
 */
#include "net/codec/PacketAide.h"

#include <climits>
#include <cstring>

#include "net/codec/TextField.h"

PacketAide::PacketAide(unsigned char* buffer, int position)
    : buffer_(buffer), position_(position), limit_(INT_MAX) {}

PacketAide::PacketAide(unsigned char* buffer, int position, int limit)
    : buffer_(buffer), position_(position), limit_(limit < 0 ? 0 : limit) {}

PacketAide PacketAide::reader(const void* data, int size) {
    // The cast drops const only to share the class with writers, so a reader must not be written
    // through. Null data gets a limit of 0.
    return PacketAide(static_cast<unsigned char*>(const_cast<void*>(data)), 0, data ? size : 0);
}

bool PacketAide::fits(int bytes) {
    // Counts that cannot be right (negative, or overflowing when scaled) are refused like a short buffer.
    if (bytes >= 0 && position_ >= 0 && position_ <= limit_ && bytes <= limit_ - position_) return true;
    ok_ = false;
    return false;
}

bool PacketAide::require(int bytes) {
    // Checks ahead without moving the position; a failure still clears ok_.
    return fits(bytes);
}

namespace {

uint64_t loadLe(const unsigned char* p, int width) {
    uint64_t value = 0;
    // Starts at the highest byte: 34 12 in hex gives 0x12, then 0x1234.
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

void storeLe(unsigned char* p, uint64_t value, int width) {
    // Bits above the width are dropped: 0x51234 stored in 2 bytes becomes 34 12.
    for (int i = 0; i < width; ++i, value >>= 8) p[i] = static_cast<unsigned char>(value);
}

}  // namespace

unsigned PacketAide::readByte() {
    if (!fits(1)) return 0;
    return buffer_[position_++];
}

unsigned PacketAide::read2Byte() {
    if (!fits(2)) return 0;
    auto value = static_cast<unsigned>(loadLe(buffer_ + position_, 2));
    position_ += 2;
    return value;
}

unsigned PacketAide::read4Byte() {
    if (!fits(4)) return 0;
    auto value = static_cast<unsigned>(loadLe(buffer_ + position_, 4));
    position_ += 4;
    return value;
}

long long PacketAide::read8Byte() {
    if (!fits(8)) return 0;
    auto value = static_cast<long long>(loadLe(buffer_ + position_, 8));
    position_ += 8;
    return value;
}

float PacketAide::readFloat() {
    uint32_t bits = read4Byte();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PacketAide::read4Bytes(unsigned int* dst, int count) {
    // The -1 makes fits() refuse a bad count before the multiplication can overflow. The array is
    // checked as a whole, so dst is either filled or left untouched.
    if (!fits(count < 0 || count > INT_MAX / 4 ? -1 : count * 4)) return;
    for (int i = 0; i < count; ++i) dst[i] = read4Byte();
}

void PacketAide::readBytes(void* dst, int count) {
    if (!fits(count)) return;
    if (count > 0) std::memcpy(dst, buffer_ + position_, static_cast<size_t>(count));
    position_ += count;
}

std::string PacketAide::readString(int count) {
    if (!fits(count < 0 || count > INT_MAX / 2 ? -1 : count * 2)) return {};
    std::string text = kelp::net::decodeTextField(buffer_ + position_, count);
    // count is in 2-byte units, and the full field is consumed however short the text is: a count
    // of 16 moves 32 bytes.
    position_ += count * 2;
    return text;
}

void PacketAide::skip(int count) {
    if (fits(count)) position_ += count;
}

void PacketAide::writeByte(unsigned value) {
    if (!fits(1)) return;
    buffer_[position_++] = static_cast<unsigned char>(value);
}

void PacketAide::write2Byte(unsigned value) {
    if (!fits(2)) return;
    storeLe(buffer_ + position_, value, 2);
    position_ += 2;
}

void PacketAide::write4Byte(unsigned value) {
    if (!fits(4)) return;
    storeLe(buffer_ + position_, value, 4);
    position_ += 4;
}

void PacketAide::write8Byte(long long value) {
    if (!fits(8)) return;
    storeLe(buffer_ + position_, static_cast<uint64_t>(value), 8);
    position_ += 8;
}

void PacketAide::writeFloat(float value) {
    uint32_t bits;
    // Copies the bit pattern, so the float travels unconverted as a 4-byte integer.
    std::memcpy(&bits, &value, sizeof bits);
    write4Byte(bits);
}

void PacketAide::write4Bytes(const unsigned int* src, int count) {
    if (!fits(count < 0 || count > INT_MAX / 4 ? -1 : count * 4)) return;
    for (int i = 0; i < count; ++i) write4Byte(src[i]);
}

void PacketAide::writeBytes(const void* src, int count) {
    if (!fits(count)) return;
    // A zero count skips the copy, so src may be null then.
    if (count > 0) std::memcpy(buffer_ + position_, src, static_cast<size_t>(count));
    position_ += count;
}

void PacketAide::writeString(const std::string& text, int count) {
    if (!fits(count < 0 || count > INT_MAX / 2 ? -1 : count * 2)) return;
    kelp::net::encodeTextField(text, buffer_ + position_, count);
    // Moves by the field's width, not the text's length, so the next field keeps its fixed offset.
    position_ += count * 2;
}
