// PacketAide: the little-endian record reader/writer, a cursor over a caller-owned byte buffer.
// Built with a limit (bounded mode, what every record parser uses) it never touches a byte at or
// past the limit: a read or write that would cross it does nothing, yields zero and marks the
// cursor failed, so a short record is refused instead of over-read. Without a limit the caller
// sizes the buffer (requests built in the engine-sized zeroed buffers).
#pragma once

#include <cstdint>
#include <string>

class PacketAide {
public:
    // Unbounded cursor at `position`.
    PacketAide(unsigned char* buffer, int position);
    // Bounded cursor over bytes [0, limit) of buffer.
    PacketAide(unsigned char* buffer, int position, int limit);
    // A bounded reader over a received payload (readers never write through it).
    static PacketAide reader(const void* data, int size);

    void setPosition(int position) { position_ = position; }
    int getPosition() const { return position_; }
    unsigned char* getBuffer() const { return buffer_; }

    // False once any read or write did not fit; stays false.
    bool ok() const { return ok_; }
    // Bytes left before the limit (unbounded: a large number).
    int remaining() const { return limit_ - position_; }
    // Whether `bytes` more fit; marks the cursor failed when they do not.
    bool require(int bytes);

    unsigned readByte();
    unsigned read2Byte();
    unsigned read4Byte();
    long long read8Byte();
    float readFloat();
    void read4Bytes(unsigned int* dst, int count);
    void readBytes(void* dst, int count);
    // A field of `count` UTF-16LE units, converted up to its first zero unit into UTF-8.
    std::string readString(int count);
    void skip(int count);

    void writeByte(unsigned value);
    void write2Byte(unsigned value);
    void write4Byte(unsigned value);
    void write8Byte(long long value);
    void writeFloat(float value);
    void write4Bytes(const unsigned int* src, int count);
    void writeBytes(const void* src, int count);
    // UTF-8 text as a field of exactly `count` UTF-16LE units: cut, or padded with zero units.
    void writeString(const std::string& text, int count);

private:
    // Whether [position, position + bytes) lies inside the buffer; marks failure otherwise.
    bool fits(int bytes);

    unsigned char* buffer_;
    int position_;
    int limit_;
    bool ok_ = true;
};
