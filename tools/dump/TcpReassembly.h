// One direction of a captured TCP connection put back in order by sequence numbers: segments in
// order are handed on at once, later ones wait for the hole before them to fill, retransmitted and
// overlapping bytes are handed on once. A hole that never fills (a segment the capture lost) is
// reported as a gap when too much waits behind it or when the stream ends.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kelp::dump {

class TcpReassembly {
public:
    using Deliver = std::function<void(const unsigned char* data, int size)>;
    using Gap = std::function<void(uint64_t missing)>;

    // Bytes that may wait behind a hole before it is given up as lost.
    static constexpr std::size_t kMaxWaiting = 4u << 20;

    // The sequence number of the stream's first byte (the one after the SYN). Without a call, the
    // first segment seen starts the stream.
    void start(uint32_t firstSequence);
    bool started() const { return started_; }

    // One segment's payload at sequence number `sequence`. `lost` bytes of it followed `data` on
    // the wire but not into the capture (a short snapshot length): when the segment comes in
    // order they are reported as a gap at once.
    void segment(uint32_t sequence, const unsigned char* data, std::size_t size, const Deliver& deliver,
                 const Gap& gap, std::size_t lost = 0);
    // The stream ended: what waits behind holes is handed on, each hole reported first.
    void finish(const Deliver& deliver, const Gap& gap);

    // Bytes waiting behind a hole.
    std::size_t waiting() const { return waitingBytes_; }

private:
    void deliverFrom(uint64_t position, const unsigned char* data, std::size_t size, const Deliver& deliver);
    void drain(const Deliver& deliver);
    // Reports the hole before the first waiting segment as lost and hands on what follows it.
    void skipFirstHole(const Deliver& deliver, const Gap& gap);

    bool started_ = false;
    uint32_t nextSequence_ = 0;  // sequence number of stream position `delivered_`
    uint64_t delivered_ = 0;     // stream bytes handed on so far
    std::map<uint64_t, std::vector<unsigned char>> waiting_;  // by stream position
    std::size_t waitingBytes_ = 0;
};

}  // namespace kelp::dump
