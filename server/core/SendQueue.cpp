/*
 * Holds unsent bytes as a line of segments, each one shared packet or a run of owned ones. Packets
 * join at the back; gather() describes the front for a write, and consume() must then hear how
 * much went out. The counters move with each change, so sizes are known without a walk.
 */
#include "server/core/SendQueue.h"

namespace kelp::server {
namespace {

// An owned buffer above this is given back once written, so that idle connections stay small.
constexpr size_t kKeptSpareBytes = 4096;

}  // namespace

unsigned char* SendQueue::appendOwned(size_t size) {
    // A shared packet at the back ends the owned run, or later bytes would overtake it.
    if (segments_.empty() || segments_.back().shared) {
        segments_.emplace_back();
        segments_.back().owned.swap(spare_);
    }
    std::vector<unsigned char>& owned = segments_.back().owned;
    const size_t at = owned.size();
    owned.resize(at + size);
    wireBytes_ += size;
    ownedBytes_ += size;
    return owned.data() + at;
}

void SendQueue::dropOwned(size_t size) {
    std::vector<unsigned char>& owned = segments_.back().owned;
    owned.resize(owned.size() - size);
    wireBytes_ -= size;
    ownedBytes_ -= size;
    if (owned.empty()) segments_.pop_back();
}

void SendQueue::appendShared(SharedPacket packet) {
    wireBytes_ += packet->size();
    ++sharedCount_;
    segments_.push_back({std::move(packet), {}});
}

size_t SendQueue::gather(iovec* pieces, size_t max) const {
    size_t count = 0;
    for (size_t i = 0; i < segments_.size() && count < max; ++i) {
        const Segment& segment = segments_[i];
        const size_t skip = i == 0 ? frontWritten_ : 0;
        pieces[count].iov_base = const_cast<unsigned char*>(segment.data() + skip);
        pieces[count].iov_len = segment.size() - skip;
        ++count;
    }
    return count;
}

// `bytes` must not exceed wireBytes(). With segments of 100 and 50 bytes, consume(120) drops the
// first and leaves frontWritten_ at 20.
void SendQueue::consume(size_t bytes) {
    wireBytes_ -= bytes;
    while (bytes > 0) {
        Segment& front = segments_.front();
        const size_t left = front.size() - frontWritten_;
        if (bytes < left) {
            frontWritten_ += bytes;
            return;
        }
        bytes -= left;
        frontWritten_ = 0;
        if (front.shared) {
            --sharedCount_;
        } else {
            // Counted down only here, since a partly written segment still holds its whole buffer.
            ownedBytes_ -= front.owned.size();
            if (front.owned.capacity() <= kKeptSpareBytes && spare_.capacity() == 0) {
                front.owned.clear();
                spare_.swap(front.owned);
            }
        }
        segments_.pop_front();
    }
}

void SendQueue::clear() {
    segments_.clear();
    frontWritten_ = wireBytes_ = ownedBytes_ = sharedCount_ = 0;
}

}  // namespace kelp::server
