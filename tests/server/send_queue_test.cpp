// A connection's send queue: its own packets and shared ones come out in order however the
// socket splits the writes, and a shared packet costs the queue a slot, not its size.
#include "server/core/SendQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kelp::server {
namespace {

void appendOwned(SendQueue& queue, const std::string& text) {
    std::memcpy(queue.appendOwned(text.size()), text.data(), text.size());
}

SharedPacket shared(const std::string& text) {
    return std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
}

// Takes up to `bytes` off the front as a socket would, returning them.
std::string write(SendQueue& queue, size_t bytes) {
    iovec pieces[8];
    const size_t count = queue.gather(pieces, 8);
    std::string out;
    for (size_t i = 0; i < count && out.size() < bytes; ++i)
        out.append(static_cast<const char*>(pieces[i].iov_base), std::min(pieces[i].iov_len, bytes - out.size()));
    queue.consume(out.size());
    return out;
}

TEST(SendQueue, PacketsComeOutInOrderAcrossPartialWrites) {
    SendQueue queue;
    appendOwned(queue, "ab");
    appendOwned(queue, "cd");  // joins the segment before it
    auto broadcast = shared("EFG");
    queue.appendShared(broadcast);
    appendOwned(queue, "hi");
    queue.appendShared(broadcast);
    EXPECT_EQ(queue.wireBytes(), 12u);
    EXPECT_EQ(queue.heldBytes(), 6u + 2 * SendQueue::kSharedSlotBytes);

    std::string out;
    for (size_t step : {1, 4, 3, 100}) out += write(queue, step);
    EXPECT_EQ(out, "abcdEFGhiEFG");
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.heldBytes(), 0u);
    EXPECT_EQ(broadcast.use_count(), 1) << "the queue let go of the shared packet";
}

TEST(SendQueue, AppendingWhilePartlyWrittenAndTakingBackAFailedPacket) {
    SendQueue queue;
    appendOwned(queue, "abcdef");
    EXPECT_EQ(write(queue, 2), "ab");
    appendOwned(queue, "gh");
    queue.appendOwned(5);
    queue.dropOwned(5);
    EXPECT_EQ(queue.wireBytes(), 6u);
    EXPECT_EQ(write(queue, 100), "cdefgh");
    appendOwned(queue, "x");  // the emptied queue takes new packets
    EXPECT_EQ(write(queue, 100), "x");
}

}  // namespace
}  // namespace kelp::server
