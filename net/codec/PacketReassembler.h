// Reassembly of a received byte stream into whole packets. Chunks of any size arrive in order;
// complete packets are handed out in place (inside the chunk, or inside the reassembler's own
// 16 384-byte buffer for a packet that spans chunks), so nothing is allocated per packet. Only the
// unfinished tail of one packet is ever held, so no write goes past the buffer whatever the peer
// sends; a size field outside 8 … 16 384 ends the stream.
#pragma once

#include <cstring>

#include "net/codec/PacketFormat.h"

namespace kelp::net {

class PacketReassembler {
public:
    enum class Result {
        Complete,  // the chunk was consumed; an unfinished packet may be held for the next one
        Stopped,   // the handler asked to stop; nothing was touched after its call
        BadSize,   // a size field outside 8 … 16 384: the stream cannot be framed any further
    };

    // Feeds one chunk. onPacket(unsigned char* packet, int size) is called for each complete
    // packet in order and may modify the packet's bytes (decipher them in place); it returns false
    // to stop. After Stopped or BadSize the caller resets (or drops) the reassembler.
    template <class OnPacket>
    Result feed(unsigned char* data, int size, OnPacket&& onPacket);

    void reset() { held_ = 0; }
    // Bytes of an unfinished packet held for the next chunk.
    int held() const { return held_; }

private:
    unsigned char buffer_[kMaxPacketSize];
    int held_ = 0;
};

template <class OnPacket>
PacketReassembler::Result PacketReassembler::feed(unsigned char* data, int size, OnPacket&& onPacket) {
    if (!data || size <= 0) return Result::Complete;
    int offset = 0;
    if (held_ > 0) {
        // Finish the packet begun in earlier chunks: first its size field, then the rest.
        if (held_ < 4) {
            int take = 4 - held_ < size ? 4 - held_ : size;
            std::memcpy(buffer_ + held_, data, static_cast<size_t>(take));
            held_ += take;
            offset += take;
            if (held_ < 4) return Result::Complete;
        }
        const int need = readLe16(buffer_ + kSizeOffset);
        if (!isValidPacketSize(need)) {
            held_ = 0;
            return Result::BadSize;
        }
        int take = need - held_ < size - offset ? need - held_ : size - offset;
        std::memcpy(buffer_ + held_, data + offset, static_cast<size_t>(take));
        held_ += take;
        offset += take;
        if (held_ < need) return Result::Complete;
        held_ = 0;
        if (!onPacket(buffer_, need)) return Result::Stopped;
    }
    while (size - offset >= 4) {
        const int need = readLe16(data + offset + kSizeOffset);
        if (!isValidPacketSize(need)) return Result::BadSize;
        if (size - offset < need) break;
        if (!onPacket(data + offset, need)) return Result::Stopped;
        offset += need;
    }
    held_ = size - offset;
    if (held_ > 0) std::memcpy(buffer_, data + offset, static_cast<size_t>(held_));
    return Result::Complete;
}

}  // namespace kelp::net
