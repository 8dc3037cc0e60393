/*
 * Cuts a socket's byte stream into packets while passing the bytes on. position_, packetSize_ and
 * the first four header bytes survive between calls, so process() must see each chunk once and in
 * order. A packet's bytes take one of two routes, raw as part of a run of the chunk or collected
 * in held_, and engineHasStart_ records which. finishHeldPacket() settles what becomes of a packet
 * that was completed in held_.
 */
#include "net/codec/ReceiveStreamTracker.h"

#include <cstring>

#include "net/codec/CipherTables.h"

namespace kelp::net {

bool ReceiveStreamTracker::keptInBackground(int main, int sub) {
    return (main == 300 && (sub == 253 || sub == 255)) || (main == kGameMain && sub == 142);
}

void ReceiveStreamTracker::process(const unsigned char* data, int size, bool background, Actions& actions) {
    if (!data || size <= 0) return;
    int offset = 0;
    int runBegin = 0;  // start of the raw bytes not yet forwarded
    auto flushRun = [&](int end) {
        if (end > runBegin) actions.forward(data + runBegin, end - runBegin);
        runBegin = end;
    };

    while (offset < size && !broken_) {
        if (position_ == 0) {
            // The route is chosen only at a packet's first byte, so a packet already going out raw
            // stays raw when the background begins.
            engineHasStart_ = !background;
        } else if (!background && !engineHasStart_) {
            flushRun(offset);
            // With 10 bytes of a 24-byte packet held, those 10 go out here and the other 14 follow
            // raw from the chunk.
            actions.forward(held_, position_);
            engineHasStart_ = true;
        }
        const int target = position_ < 4 ? 4 : packetSize_;
        const int take = target - position_ < size - offset ? target - position_ : size - offset;
        for (int i = 0; i < take && position_ + i < 4; ++i) header_[position_ + i] = data[offset + i];
        if (!engineHasStart_) {
            flushRun(offset);
            std::memcpy(held_ + position_, data + offset, static_cast<size_t>(take));
            // Moving runBegin past the held bytes keeps them from being forwarded raw as well.
            runBegin = offset + take;
        }
        position_ += take;
        offset += take;

        if (position_ == 4) {
            packetSize_ = readLe16(header_ + kSizeOffset);
            if (!isValidPacketSize(packetSize_)) {
                broken_ = true;
                // Held bytes are no longer part of the run, so they go out here; the final
                // flushRun() sends the rest.
                if (!engineHasStart_) actions.forward(held_, position_);
                break;
            }
        }
        if (position_ >= 4 && position_ == packetSize_) {
            if (!engineHasStart_) finishHeldPacket(actions);
            position_ = 0;
            packetSize_ = 0;
        }
    }
    flushRun(size);
}

void ReceiveStreamTracker::finishHeldPacket(Actions& actions) {
    // Only the command words are deciphered to classify the packet; the bytes that are kept go on
    // enciphered, as they arrived.
    unsigned char command[4];
    const bool enciphered = held_[kKindOffset] & kCipherMode;
    for (int i = 0; i < 4; ++i) {
        unsigned char b = held_[kMainOffset + i];
        command[i] = enciphered ? kRecvTable[b] : b;
    }
    const int main = readLe16(command);
    const int sub = readLe16(command + 2);
    if (main == kHeartbeatMain && sub == kHeartbeatSub) {
        actions.answerHeartbeat();
    } else if (keptInBackground(main, sub)) {
        actions.keptInBackground(main, sub);
        actions.forward(held_, packetSize_);
    } else {
        actions.droppedInBackground(main, sub);
    }
}

}  // namespace kelp::net
