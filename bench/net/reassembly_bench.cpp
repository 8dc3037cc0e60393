// Main-thread reassembly and dispatch of 64-byte packets arriving in 16 KiB chunks: straight into
// the socket engine, and through the socket event queue as the receive threads feed it. Reports
// packets per second and heap allocations per packet.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "alloc_counter.h"
#include "net/CSocketEngine.h"
#include "net/MTSocketQueue.h"
#include "net/codec/QPCipher.h"

namespace {

struct CountingSink : ISocketEngineSink {
    int64_t packets = 0;
    uint64_t checksum = 0;
    void onEventTCPSocketLink() override {}
    void onEventTCPSocketShut() override {}
    void onEventTCPSocketError(int) override {}
    bool onEventTCPSocketRead(int, int sub, void* data, int size) override {
        ++packets;
        checksum += static_cast<unsigned>(sub) + static_cast<unsigned char*>(data)[size - 1];
        return true;
    }
};

// A stream of enciphered 64-byte packets (main 200, 56-byte payload), cut into chunks of chunkSize.
std::vector<unsigned char> makeStream(int chunkSize, int chunks) {
    std::vector<unsigned char> stream(static_cast<size_t>(chunkSize) * static_cast<size_t>(chunks) + 64);
    unsigned char payload[56];
    for (size_t at = 0; at + 64 <= stream.size(); at += 64) {
        for (int i = 0; i < 56; ++i) payload[i] = static_cast<unsigned char>(at / 64 + i);
        kelp::net::buildPacket(stream.data() + at, 64, 200, static_cast<int>(at / 64 % 500), payload, 56);
    }
    stream.resize(static_cast<size_t>(chunkSize) * static_cast<size_t>(chunks));
    return stream;
}

void report(benchmark::State& state, const CountingSink& sink, uint64_t allocations) {
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(sink.packets), benchmark::Counter::kIsRate);
    state.counters["allocs/packet"] = sink.packets ? static_cast<double>(allocations) / static_cast<double>(sink.packets) : 0;
    benchmark::DoNotOptimize(sink.checksum);
}

// Chunk sizes: 16 384 (every chunk ends on a packet border) and 16 000 (packets span chunks).
void BM_EngineReassembly(benchmark::State& state) {
    const int chunkSize = static_cast<int>(state.range(0));
    constexpr int kChunks = 16;
    const auto stream = makeStream(chunkSize, kChunks);
    std::vector<unsigned char> chunk(static_cast<size_t>(chunkSize));
    CountingSink sink;
    CSocketEngine engine;
    engine.setSocketEngineSink(&sink);
    int next = 0;
    const uint64_t before = netbench::allocationCount();
    for (auto _ : state) {
        // The engine deciphers in place, as it does in the queue's copy of each chunk.
        std::copy_n(stream.begin() + static_cast<long>(next) * chunkSize, chunkSize, chunk.begin());
        engine.onSocketData(chunk.data(), chunkSize);
        next = (next + 1) % kChunks;
    }
    report(state, sink, netbench::allocationCount() - before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * chunkSize);
}

// A loopback connection, so that the engine's socket is registered and the queue delivers to it.
class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackServer() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_;
    int port_;
};

void BM_QueueAndEngine(benchmark::State& state) {
    constexpr int kChunkSize = 16384;
    constexpr int kChunks = 16;
    const auto stream = makeStream(kChunkSize, kChunks);
    LoopbackServer server;
    CountingSink sink;
    CSocketEngine engine;
    engine.setSocketEngineSink(&sink);
    if (!engine.connect("127.0.0.1", server.port())) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const unsigned id = static_cast<unsigned>(engine.getSocket().getSocketID());
    MTSocketQueue* queue = MTSocketQueue::shared();
    int next = 0;
    const uint64_t before = netbench::allocationCount();
    for (auto _ : state) {
        queue->push(id, MTSocketQueue::Data, reinterpret_cast<const char*>(stream.data()) + next * kChunkSize, kChunkSize);
        queue->post();
        next = (next + 1) % kChunks;
    }
    report(state, sink, netbench::allocationCount() - before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunkSize);
    engine.disconnect();
    CSocket::waitForReceiveThreads(2000);
}

}  // namespace

BENCHMARK(BM_EngineReassembly)->Arg(16384)->Arg(16000);
BENCHMARK(BM_QueueAndEngine);
