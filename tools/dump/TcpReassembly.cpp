#include "tools/dump/TcpReassembly.h"

#include <algorithm>

namespace kelp::dump {

void TcpReassembly::start(uint32_t firstSequence) {
    started_ = true;
    nextSequence_ = firstSequence;
    delivered_ = 0;
    waiting_.clear();
    waitingBytes_ = 0;
}

void TcpReassembly::deliverFrom(uint64_t position, const unsigned char* data, std::size_t size,
                                const Deliver& deliver) {
    // Bytes before `delivered_` went on already (a retransmission or an overlap).
    if (position + size <= delivered_) return;
    const std::size_t skip = position < delivered_ ? static_cast<std::size_t>(delivered_ - position) : 0;
    const std::size_t count = size - skip;
    // Handed on in pieces the consumer can count in int.
    for (std::size_t done = 0; done < count;) {
        const std::size_t piece = std::min<std::size_t>(count - done, 1u << 30);
        deliver(data + skip + done, static_cast<int>(piece));
        done += piece;
    }
    delivered_ += count;
    nextSequence_ += static_cast<uint32_t>(count);
}

void TcpReassembly::drain(const Deliver& deliver) {
    while (!waiting_.empty() && waiting_.begin()->first <= delivered_) {
        auto node = waiting_.extract(waiting_.begin());
        waitingBytes_ -= node.mapped().size();
        deliverFrom(node.key(), node.mapped().data(), node.mapped().size(), deliver);
    }
}

void TcpReassembly::segment(uint32_t sequence, const unsigned char* data, std::size_t size, const Deliver& deliver,
                            const Gap& gap, std::size_t lost) {
    if (size + lost == 0) return;
    if (!started_) start(sequence);
    // Sequence numbers wrap: the distance from the next expected one, as a signed 32-bit number.
    const int32_t ahead = static_cast<int32_t>(sequence - nextSequence_);
    int64_t signedPosition = static_cast<int64_t>(delivered_) + ahead;
    if (signedPosition < 0) {
        // Begins before the stream did: only what lies after its start counts.
        const uint64_t before = static_cast<uint64_t>(-signedPosition);
        if (before >= size) return;
        data += before;
        size -= static_cast<std::size_t>(before);
        signedPosition = 0;
    }
    const uint64_t position = static_cast<uint64_t>(signedPosition);
    if (position <= delivered_) {
        deliverFrom(position, data, size, deliver);
        if (lost > 0 && position + size + lost > delivered_) {
            const uint64_t missing = position + size + lost - delivered_;
            gap(missing);
            delivered_ += missing;
            nextSequence_ += static_cast<uint32_t>(missing);
        }
        drain(deliver);
        return;
    }
    if (size == 0) return;
    auto& slot = waiting_[position];
    if (slot.size() < size) {
        waitingBytes_ += size - slot.size();
        slot.assign(data, data + size);
    }
    // Too much behind one hole: the capture lost it; go on after it.
    while (waitingBytes_ > kMaxWaiting && !waiting_.empty()) skipFirstHole(deliver, gap);
}

void TcpReassembly::finish(const Deliver& deliver, const Gap& gap) {
    while (!waiting_.empty()) skipFirstHole(deliver, gap);
}

void TcpReassembly::skipFirstHole(const Deliver& deliver, const Gap& gap) {
    const uint64_t next = waiting_.begin()->first;
    if (next > delivered_) {
        gap(next - delivered_);
        nextSequence_ += static_cast<uint32_t>(next - delivered_);
        delivered_ = next;
    }
    drain(deliver);
}

}  // namespace kelp::dump
