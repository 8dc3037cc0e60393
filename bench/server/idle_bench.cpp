// 1 000 idle connections held by a kelp-server on one core: the time to open them all (they
// stay silent) and the resident memory each one costs the process.
#include "ServerBench.h"

#include "../../tests/server/TestClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kelp::server::bench {
namespace {

void BM_IdleConnections(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    if (raiseFileLimit() < 2 * count + 64) {
        state.SkipWithError("the open-file limit is too low");
        return;
    }
    ServerOptions options;
    options.listenPort = 0;
    options.seed = 1;
    options.hashThreads = 1;
    options.plaza.hashCost = HashCost::lowest();
    options.plazaLimits.maxPerAddress = count + 16;
    options.plazaLimits.maxConnections = count + 16;
    options.plazaLimits.idleTimeout = std::chrono::minutes(10);
    auto server = startPinnedServer(std::move(options));
    const uint16_t port = server->plazaPort();

    double heapPerConnection = 0;
    double residentPerConnection = 0;
    for (auto _ : state) {
        long heapBefore = heapBytesInUse();
        long residentBefore = residentBytes();
        std::vector<std::unique_ptr<test::TestClient>> clients;
        clients.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<test::TestClient>());
            if (!clients.back()->connect(port)) {
                state.SkipWithError("connect failed");
                return;
            }
        }
        // The last one is answered only once every earlier one has been accepted.
        auto answer = clients.back()->request(3, 6);
        if (!answer) {
            state.SkipWithError("the server did not answer with all connections open");
            return;
        }
        state.PauseTiming();
        // The client objects are counted too; each is one small heap block.
        long clientHeap = static_cast<long>(count) * static_cast<long>(sizeof(test::TestClient) + 16);
        heapPerConnection = std::max(heapPerConnection,
                                     static_cast<double>(heapBytesInUse() - heapBefore - clientHeap) / count);
        residentPerConnection = std::max(residentPerConnection,
                                         static_cast<double>(residentBytes() - residentBefore) / count);
        clients.clear();
        state.ResumeTiming();
    }
    state.counters["connections"] = count;
    state.counters["server_heap_bytes_per_connection"] = heapPerConnection;
    state.counters["resident_bytes_per_connection"] = residentPerConnection;
    server->stop();
}

BENCHMARK(BM_IdleConnections)->Arg(1000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelp::server::bench

BENCHMARK_MAIN();
