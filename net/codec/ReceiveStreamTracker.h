// What a receive thread does with each chunk it reads. In the foreground every chunk goes whole to
// the main thread. In the background the thread frames the stream itself: heartbeats are answered
// on the spot, the packets that must not be lost are forwarded with their own bytes (still
// enciphered) once each, and the rest is dropped. Packet boundaries are tracked in both modes, so a
// switch in the middle of a packet still gives the main thread's engine a stream of whole packets:
// the rest of a packet whose start went to the engine follows it raw, and a packet begun in the
// background is handed over whole-so-far when the foreground returns.
#pragma once

#include "net/codec/PacketFormat.h"

namespace kelp::net {

class ReceiveStreamTracker {
public:
    class Actions {
    public:
        virtual ~Actions() = default;
        // Bytes for the main thread's engine, in stream order.
        virtual void forward(const unsigned char* bytes, int size) = 0;
        // A heartbeat arrived in the background: answer it now.
        virtual void answerHeartbeat() = 0;
        // A whole packet was forwarded in the background (for the log).
        virtual void keptInBackground(int /*main*/, int /*sub*/) {}
        // A packet other than a heartbeat was dropped in the background (for the log).
        virtual void droppedInBackground(int /*main*/, int /*sub*/) {}
    };

    // Takes one chunk as it came off the socket.
    void process(const unsigned char* data, int size, bool background, Actions& actions);

    // The packets that are queued for the main thread even in the background.
    static bool keptInBackground(int main, int sub);

    // Whether a bad size field was seen: from then on every byte is forwarded raw, and the engine,
    // seeing the same size, closes the connection.
    bool broken() const { return broken_; }

private:
    void finishHeldPacket(Actions& actions);

    unsigned char header_[4] = {};
    unsigned char held_[kMaxPacketSize];  // a packet begun in the background, so far
    int position_ = 0;                    // bytes of the current packet seen
    int packetSize_ = 0;                  // its size, once its size field has been seen
    bool engineHasStart_ = true;          // whether the current packet's start went to the engine
    bool broken_ = false;
};

}  // namespace kelp::net
