// Account logons per second against a kelp-server on one core: each logon is a new connection,
// the 234-byte request, the password check on the worker, the success and finish records, and
// the close. At the lowest hash cost this measures the protocol and the database alone; the
// database is in memory, a SQLite file or PostgreSQL (the cluster of KELP_TEST_POSTGRES_URL).
#include "ServerBench.h"

#include "../../tests/server/TestClient.h"
#include "server/core/PasswordHash.h"
#include "tests/support/PostgresScratch.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace kelp::server::bench {
namespace {

constexpr int kAccounts = 16;

bool logOnce(uint16_t port, const std::string& account, const std::string& digest) {
    test::TestClient client;
    if (!client.connect(port)) return false;
    if (!client.send(1, 2, test::accountLogon(account, digest))) return false;
    auto success = client.receive(std::chrono::seconds(30));
    auto finish = client.receive(std::chrono::seconds(30));
    return success && success->sub == 100 && finish && finish->sub == 102;
}

// Arguments: hash cost (0 lowest, 1 standard), client threads, logons per thread per iteration,
// database (0 in memory, 1 a file, 2 PostgreSQL).
void BM_AccountLogon(benchmark::State& state) {
    bool standard = state.range(0) != 0;
    int threads = static_cast<int>(state.range(1));
    int perThread = static_cast<int>(state.range(2));
    bool onFile = state.range(3) == 1;
    std::string file = "/tmp/kelp-bench-" + std::to_string(::getpid()) + ".db";
    ServerOptions options;
    if (onFile) options.databasePath = file;
    testsupport::TempDir keys("kelp-bench-key");
    std::unique_ptr<testsupport::PostgresScratch> scratch;
    if (state.range(3) == 2) {
        scratch = std::make_unique<testsupport::PostgresScratch>();
        if (!scratch->ready()) return state.SkipWithError(scratch->skipReason().c_str());
        options.databasePath = scratch->url();
        options.keyFile = keys.file("kelp.key");
    }
    options.listenPort = 0;
    options.seed = 1;
    options.hashThreads = 1;
    options.plaza.hashCost = standard ? HashCost::standard() : HashCost::lowest();
    options.plazaLimits.maxPerAddress = 4096;
    auto server = startPinnedServer(std::move(options));
    makeAccounts(*server, "bench", kAccounts);
    const uint16_t port = server->plazaPort();
    const std::string digest = test::md5Hex("bench");

    std::atomic<int64_t> failures{0};
    for (auto _ : state) {
        std::vector<std::thread> clients;
        for (int t = 0; t < threads; ++t) {
            clients.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i)
                    if (!logOnce(port, "bench" + std::to_string((t + i) % kAccounts), digest)) ++failures;
            });
        }
        for (auto& c : clients) c.join();
    }
    state.SetItemsProcessed(state.iterations() * threads * perThread);
    state.counters["logons_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * threads * perThread), benchmark::Counter::kIsRate);
    state.counters["failures"] = static_cast<double>(failures.load());
    server->stop();
    if (onFile)
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((file + suffix).c_str());
}

BENCHMARK(BM_AccountLogon)
    ->ArgNames({"standard_cost", "clients", "per_client", "file_db"})
    ->Args({0, 8, 250, 0})
    ->Args({0, 8, 250, 1})
    ->Args({0, 8, 250, 2})
    ->Args({1, 4, 4, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelp::server::bench

BENCHMARK_MAIN();
