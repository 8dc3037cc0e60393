// The cost of a fishing table's sea: one 0.025 s step of a table holding about 100 fish (every
// fish moved along its path, ended ones forgotten, the waves that are due made), on one core;
// alone, and as a table of four players that writes the sea's news for each of them.
// The goal is 1 000 such tables per core at 40 steps a second: 25 µs a step at most.
#include "kelp/BuildSettings.h"
#include "server/game/FishingTable.h"
#include "server/game/Sea.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kelp::server::bench {
namespace {

const std::shared_ptr<const game::SeaAssets>& assets() {
    static const std::shared_ptr<const game::SeaAssets> loaded = [] {
        std::string error;
        auto a = game::loadSeaAssets(std::string(build::kGeneratedAssetsDir) + "/path",
                                     std::string(build::kAuthoredAssetsDir) + "/fish_kinds.txt", &error);
        if (!a) {
            std::fprintf(stderr, "sea bench: %s\n", error.c_str());
            std::abort();
        }
        return a;
    }();
    return loaded;
}

// Counts what a table would send for the sea's news.
class CountingListener : public game::SeaListener {
public:
    void onFishSpawned(const game::FishSpawn&) override { ++spawns; }
    void onTideWarning(float) override {}
    void onSceneSwitched(int32_t) override {}
    long spawns = 0;
};

game::SeaSettings busySea() {
    game::SeaSettings settings;
    settings.scenePeriodSeconds = 1e9;  // ordinary waves throughout
    settings.waveDensity = 2.5;  // about twice the usual sea, some 100 fish
    settings.maxFish = 104;
    return settings;
}

void BM_SeaStep100Fish(benchmark::State& state) {
    game::Sea sea(*assets(), busySea(), 17);
    CountingListener listener;
    sea.start();
    for (int i = 0; i < 60 * 40; ++i) sea.step();  // into the steady state
    sea.setListener(&listener);

    double fish = 0;
    for (auto _ : state) {
        sea.step();
        fish += static_cast<double>(sea.fishCount());
    }
    state.counters["fish"] = fish / static_cast<double>(state.iterations());
    state.counters["spawns_per_step"] = static_cast<double>(listener.spawns) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SeaStep100Fish)->Unit(benchmark::kMicrosecond);

// Four seated players; what the table sends is copied into one buffer, as a session queues it.
class BenchHost : public room::TableHost {
public:
    BenchHost() {
        for (uint32_t c = 0; c < 4; ++c) players_[c].userId = 100 + c;
        room_.info.minCannonMultiple = 10;
    }
    uint16_t tableId() const override { return 0; }
    const plaza::RoomListing& room() const override { return room_; }
    asio::io_context& loop() override { return loop_; }
    const Account* player(uint16_t chair) const override { return chair < 4 ? &players_[chair] : nullptr; }
    void sendTo(uint16_t, uint16_t, uint16_t, const void* data, int size) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        queued.insert(queued.end(), bytes, bytes + size);
    }
    void sendToTable(uint16_t main, uint16_t sub, const void* data, int size) override {
        for (uint16_t c = 0; c < 4; ++c) sendTo(c, main, sub, data, size);
    }
    bool applyMoney(uint16_t, int64_t, int64_t, const char*) override { return true; }
    bool announceWin(uint16_t, int64_t, const std::string&) override { return false; }

    std::vector<unsigned char> queued;

private:
    asio::io_context loop_;
    plaza::RoomListing room_;
    Account players_[4];
};

void BM_TableStep100FishFourPlayers(benchmark::State& state) {
    BenchHost host;
    game::TableSettings settings;
    settings.sea = busySea();
    game::FishingTable table(host, assets(), settings, 17);
    for (uint16_t c = 0; c < 4; ++c) {
        table.onPlayerSit(c);
        table.onPlayerReady(c);
    }
    for (int i = 0; i < 60 * 40; ++i) table.step();
    host.queued.clear();
    host.queued.reserve(1 << 20);

    double fish = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        table.step();
        fish += static_cast<double>(table.sea().fishCount());
        if (host.queued.size() > (1u << 19)) {
            bytes += host.queued.size();
            host.queued.clear();
        }
    }
    bytes += host.queued.size();
    state.counters["fish"] = fish / static_cast<double>(state.iterations());
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TableStep100FishFourPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelp::server::bench

BENCHMARK_MAIN();
