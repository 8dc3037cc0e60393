// What one connection has yet to send: its own packets, copied in back to back, and packets
// shared with other connections (a broadcast, a user's record that every newcomer gets), held by
// reference. The connection writes as much of it as the socket takes in one gathered call. A
// shared packet costs the queue a slot, not its size, so a burst of broadcasts to a crowded room
// takes little memory per reader.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace kelp::server {

using SharedPacket = std::shared_ptr<const std::vector<unsigned char>>;

class SendQueue {
public:
    // What a shared packet is reckoned to hold of the queue's own memory.
    static constexpr size_t kSharedSlotBytes = 32;

    // Room at the end for `size` bytes of this connection's own; the caller writes them there
    // before anything else touches the queue.
    unsigned char* appendOwned(size_t size);
    // Takes back the last `size` bytes appended (a packet that could not be built).
    void dropOwned(size_t size);
    void appendShared(SharedPacket packet);

    // Bytes waiting to go on the wire.
    size_t wireBytes() const { return wireBytes_; }
    // Memory the queue holds: its own bytes and a slot per shared packet.
    size_t heldBytes() const { return ownedBytes_ + sharedCount_ * kSharedSlotBytes; }
    bool empty() const { return wireBytes_ == 0; }

    // Describes up to `max` pieces of what waits, in order, for one gathered write; valid until
    // the queue changes.
    size_t gather(iovec* pieces, size_t max) const;
    // The first `bytes` went out.
    void consume(size_t bytes);
    void clear();

private:
    struct Segment {
        SharedPacket shared;              // or:
        std::vector<unsigned char> owned;  // packets of this connection, back to back
        const unsigned char* data() const { return shared ? shared->data() : owned.data(); }
        size_t size() const { return shared ? shared->size() : owned.size(); }
    };

    std::deque<Segment> segments_;
    size_t frontWritten_ = 0;           // bytes of the first segment already on the wire
    std::vector<unsigned char> spare_;  // an owned segment's buffer, kept for the next one
    size_t wireBytes_ = 0;
    size_t ownedBytes_ = 0;
    size_t sharedCount_ = 0;
};

}  // namespace kelp::server
