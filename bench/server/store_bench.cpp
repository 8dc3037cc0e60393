// The store on each back end, side by side on one machine: coin changes per second (the seated
// players' changes grouped in turns of the loop, as the tables make them, and a plaza's change in
// a transaction of its own) and the store's part of a logon per second (the account looked up
// by name, the lease and the ticket written). Argument 0: 0 SQLite (a file), 1 PostgreSQL (the
// cluster of KELP_TEST_POSTGRES_URL, a schema of its own; skipped without one).
#include "server/core/ServerLog.h"
#include "server/store/LogonStore.h"
#include "server/store/MoneyLedger.h"
#include "server/store/Schema.h"
#include "tests/support/PostgresScratch.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace kelp::server::bench {
namespace {

constexpr int kAccounts = 64;

// One back end with its schema and a few accounts.
struct Store {
    explicit Store(bool postgres) {
        if (postgres) {
            scratch = std::make_unique<testsupport::PostgresScratch>();
            target = scratch->url();
            why = scratch->skipReason();
        } else {
            dir = std::make_unique<testsupport::TempDir>("kelp-store-bench");
            target = dir->file("kelp.db");
        }
        if (target.empty()) return;
        db = Database::open(target, &why);
        if (!db || !createSchema(*db)) return;
        accounts = std::make_unique<AccountStore>(*db);
        for (int i = 0; i < kAccounts; ++i) {
            Account a;
            a.account = a.nickName = "bench" + std::to_string(i);
            a.passwordHash = "h";
            a.gold = 1'000'000'000;
            if (accounts->create(a, {}, 1) != AccountStore::Created::Ok) return;
            users.push_back(a.userId);
        }
    }
    bool ready() const { return users.size() == kAccounts; }

    std::unique_ptr<testsupport::TempDir> dir;
    std::unique_ptr<testsupport::PostgresScratch> scratch;
    std::string target, why;
    std::unique_ptr<Database> db;
    std::unique_ptr<AccountStore> accounts;
    std::vector<uint32_t> users;
};

const char* nameOf(bool postgres) { return postgres ? "PostgreSQL" : "SQLite"; }

struct Quiet : MoneyLedger::Listener {
    void onTurnEnded(bool) override {}
};

// Arguments: back end, changes per turn.
void BM_CoinChangesInTurns(benchmark::State& state) {
    const bool postgres = state.range(0) != 0;
    Store store(postgres);
    if (!store.ready()) return state.SkipWithError(("no store: " + store.why).c_str());
    asio::io_context loop;
    ServerLog log = ServerLog::silent();
    MoneyLedger ledger(*store.accounts, loop, [] { return int64_t{5}; }, log);
    Quiet table;
    const int perTurn = static_cast<int>(state.range(1));
    uint64_t n = 0;
    for (auto _ : state) {
        for (int i = 0; i < perTurn; ++i) {
            MoneyLedger::Balance balance;
            if (!ledger.change(store.users[n++ % kAccounts], {-1, 0, 0}, "shot", &table, balance))
                return state.SkipWithError("a change was refused");
        }
        loop.poll();  // the turn's commit
        loop.restart();
    }
    state.SetLabel(nameOf(postgres));
    state.counters["changes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * perTurn, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoinChangesInTurns)
    ->ArgNames({"postgres", "per_turn"})
    ->ArgsProduct({{0, 1}, {1, 16, 64}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_CoinChangeOnItsOwn(benchmark::State& state) {
    const bool postgres = state.range(0) != 0;
    Store store(postgres);
    if (!store.ready()) return state.SkipWithError(("no store: " + store.why).c_str());
    uint64_t n = 0;
    for (auto _ : state)
        if (!store.accounts->applyMoney(store.users[n++ % kAccounts], {1, 0, 0}, "daily", 5))
            return state.SkipWithError("a change was refused");
    state.SetLabel(nameOf(postgres));
    state.counters["changes_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoinChangeOnItsOwn)->ArgNames({"postgres"})->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_LogonInTheStore(benchmark::State& state) {
    const bool postgres = state.range(0) != 0;
    Store store(postgres);
    if (!store.ready()) return state.SkipWithError(("no store: " + store.why).c_str());
    LogonStore logons(*store.db, 12 * 3600);
    uint64_t n = 0;
    for (auto _ : state) {
        const int i = static_cast<int>(n++ % kAccounts);
        auto account = store.accounts->findByName("bench" + std::to_string(i));
        if (!account || !logons.grant(account->userId, "127.0.0." + std::to_string(1 + n % 8), "digest", 100))
            return state.SkipWithError("a logon failed");
        benchmark::DoNotOptimize(logons.holds(account->userId, "127.0.0.1", 100));
    }
    state.SetLabel(nameOf(postgres));
    state.counters["logons_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LogonInTheStore)->ArgNames({"postgres"})->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelp::server::bench

BENCHMARK_MAIN();
