// The cost of a fishing table's sea: one 0.025 s step of a table holding about 100 fish (every
// fish moved along its path, ended ones forgotten, the waves that are due made), on one core.
// The goal is 1 000 such tables per core at 40 steps a second: 25 µs a step at most.
#include "kelp/BuildSettings.h"
#include "server/game/Sea.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kelp::server::bench {
namespace {

const game::SeaAssets& assets() {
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
    return *loaded;
}

// Counts what a table would send for the sea's news.
class CountingListener : public game::SeaListener {
public:
    void onFishSpawned(const game::FishSpawn&) override { ++spawns; }
    void onTideWarning(float) override {}
    void onSceneSwitched(int32_t) override {}
    long spawns = 0;
};

void BM_SeaStep100Fish(benchmark::State& state) {
    game::SeaSettings settings;
    settings.scenePeriodSeconds = 1e9;  // ordinary waves throughout
    settings.waveDensity = 2.5;         // about twice the usual sea
    settings.maxFish = 104;
    game::Sea sea(assets(), settings, 17);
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

}  // namespace
}  // namespace kelp::server::bench

BENCHMARK_MAIN();
