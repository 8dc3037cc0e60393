// The field cursors behind every record reader and writer of game/protocol. A reader
// stays inside the bytes it was given: once a field does not fit, it and every later field read
// as 0, so a shorter "at most n" record yields zeros for what it lacks and never a shifted field.
#pragma once

#include "game/protocol/RecordSize.h"
#include "net/codec/PacketAide.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kelp::record_fields {

class Reader {
public:
    Reader(const void* data, int size) : aide_(PacketAide::reader(data, size)) {}

    uint8_t u8() { return aide_.ok() ? static_cast<uint8_t>(aide_.readByte()) : 0; }
    uint16_t u16() { return aide_.ok() ? static_cast<uint16_t>(aide_.read2Byte()) : 0; }
    uint32_t u32() { return aide_.ok() ? aide_.read4Byte() : 0; }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() { return aide_.ok() ? aide_.read8Byte() : 0; }
    float f32() { return aide_.ok() ? aide_.readFloat() : 0.0f; }
    // A run of bytes kept as they are; zeros when it is not all there.
    void bytes(void* out, int count) {
        std::memset(out, 0, static_cast<size_t>(count));
        if (aide_.ok()) aide_.readBytes(out, count);
        if (!aide_.ok()) std::memset(out, 0, static_cast<size_t>(count));
    }
    // Up to `count` bytes of whatever is left (a text whose record may be cut short); the rest zero.
    int partialBytes(void* out, int count) {
        std::memset(out, 0, static_cast<size_t>(count));
        if (!aide_.ok()) return 0;
        int take = std::clamp(aide_.remaining(), 0, count);
        aide_.readBytes(out, take);
        return take;
    }
    void skip(int count) {
        if (aide_.ok()) aide_.skip(count);
    }

private:
    PacketAide aide_;
};

template <int N>
class Writer {
public:
    Writer() : aide_(out_.data(), 0, N) { out_.fill(0); }

    void u8(uint8_t v) { aide_.writeByte(v); }
    void u16(uint16_t v) { aide_.write2Byte(v); }
    void u32(uint32_t v) { aide_.write4Byte(v); }
    void i32(int32_t v) { aide_.write4Byte(static_cast<uint32_t>(v)); }
    void i64(int64_t v) { aide_.write8Byte(v); }
    void f32(float v) { aide_.writeFloat(v); }
    void bytes(const void* in, int count) { aide_.writeBytes(in, count); }
    void skip(int count) { aide_.setPosition(aide_.getPosition() + count); }  // left zero

    RecordBytes<N> done() const { return out_; }

private:
    RecordBytes<N> out_;
    PacketAide aide_;
};

// Reads a record of rule `rule`: false when the size is refused, else `fill(reader)` runs.
template <typename Fill>
bool readChecked(SizeRule rule, const void* data, int size, Fill&& fill) {
    if (!rule.Accepts(size)) return false;
    Reader in(data, size);
    fill(in);
    return true;
}

}  // namespace kelp::record_fields
