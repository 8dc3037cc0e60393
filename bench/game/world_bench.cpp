// The fish world's costs: loading the path store, stepping fish along formation paths (the
// reference walk from the first segment against the forward cursor), and the collision pass's
// first-hit search (every fish against every bullet, or through the grid).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "game/world/Bullet.h"
#include "game/world/CollisionGrid.h"
#include "game/world/Fish.h"
#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"

namespace kelp {
namespace {

// Each call builds and fills a separate store, apart from the CPathManager singleton. The file
// source is set first, since InitialisePath loads through it.
std::unique_ptr<CPathManager> LoadStore() {
    auto store = std::make_unique<CPathManager>();
    store->SetFileSource(FolderFileSource(kelp::build::kGeneratedAssetsDir));
    store->InitialisePath("path/");
    return store;
}

// Loaded on the first call and then shared read-only by the benchmarks below. They call it during
// their setup, so the load stays out of their timed loops.
const CPathManager& Store() {
    static const std::unique_ptr<CPathManager> store = LoadStore();
    return *store;
}

void BM_InitialisePath(benchmark::State& state) {
    size_t points = 0, bytes = 0;
    for (auto _ : state) {
        // The store is local to the iteration, so the measured time covers freeing it as well as
        // loading it.
        const auto store = LoadStore();
        points = store->PointCount();
        bytes = store->MemoryBytes();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["store_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_InitialisePath)->Unit(benchmark::kMillisecond);

// 1 000 fish spread along the paths of one formation set, stepped one frame (0.025 s) per
// iteration; a fish that reaches the end starts over.
void StepFormationFish(benchmark::State& state, int32_t type, bool reference) {
    const CPathManager& store = Store();
    const int paths = static_cast<int>(store.Set(type).size());
    std::vector<CFish> fish(1000);
    for (size_t i = 0; i < fish.size(); ++i) {
        fish[i].SetPathType(type);
        // With fewer paths than fish, the index wraps and several fish share a path. The modulo
        // needs a set with at least one path.
        fish[i].SetPathIndex(static_cast<int32_t>(i) % paths);
        // Starting distances run from 0 to 599 * 2.5 = 1497.5, so the fish are at different depths
        // of their paths and do not all finish in the same frame.
        fish[i].SetTravelled(static_cast<float>(i % 600) * 2.5f);
        fish[i].SetReferenceWalk(reference);
        fish[i].CaclutePath(store);
    }
    for (auto _ : state) {
        for (CFish& f : fish) {
            f.OnUpdate(0.025f);
            // Restarting keeps all 1000 fish moving for the whole run. The restart is timed, for
            // both kinds of walk.
            if (f.EndPath()) {
                f.SetTravelled(0);
                f.CaclutePath(store);
            }
        }
        benchmark::ClobberMemory();
    }
    // One item is one fish stepped once, so the rate reads as fish steps per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fish.size()));
}
void BM_StepFormation1Reference(benchmark::State& s) { StepFormationFish(s, FISH_PATH_CIRCLE1, true); }
void BM_StepFormation1Cursor(benchmark::State& s) { StepFormationFish(s, FISH_PATH_CIRCLE1, false); }
void BM_StepFormation2Reference(benchmark::State& s) { StepFormationFish(s, FISH_PATH_CIRCLE2, true); }
void BM_StepFormation2Cursor(benchmark::State& s) { StepFormationFish(s, FISH_PATH_CIRCLE2, false); }
void BM_StepSmallReference(benchmark::State& s) { StepFormationFish(s, FISH_PATH_SMALL, true); }
void BM_StepSmallCursor(benchmark::State& s) { StepFormationFish(s, FISH_PATH_SMALL, false); }
BENCHMARK(BM_StepFormation1Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepFormation1Cursor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepFormation2Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepFormation2Cursor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSmallReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSmallCursor)->Unit(benchmark::kMicrosecond);

// What a fish holds for its path: a shared reference now, against the copy of every point it
// used to take (a vector in place of the reference, plus the points).
void BM_FishPathMemory(benchmark::State& state) {
    const CPathManager& store = Store();
    double copiedAll = 0, copiedFormation1 = 0;
    int paths = 0;
    for (int type : {0, 1, 2, 3, 7, 8, 9, 10, 11}) {
        for (const auto& path : store.Set(type)) {
            const double bytes = static_cast<double>(path->points.size() * sizeof(CMovePoint));
            copiedAll += bytes;
            if (type == FISH_PATH_CIRCLE1) copiedFormation1 += bytes;
            ++paths;
        }
    }
    // The size of the vector object less that of the shared reference it gave way to: with the
    // usual 64-bit layouts 24 - 16 = 8 bytes.
    const double copyHeader = static_cast<double>(sizeof(std::vector<CMovePoint>)) -
                              static_cast<double>(sizeof(std::shared_ptr<const MovePoints>));
    // The loop has nothing to time; the counters are the result, so a single iteration is enough.
    for (auto _ : state) benchmark::DoNotOptimize(paths);
    const double now = static_cast<double>(sizeof(CFish));
    state.counters["fish_bytes_now"] = now;
    // A plain mean over paths, as if each path carried the same number of fish.
    state.counters["fish_bytes_before_avg"] = now + copyHeader + copiedAll / paths;
    // Set 8 has to be the set FISH_PATH_CIRCLE1 selects, because the sum above and this count must
    // describe the same paths.
    state.counters["fish_bytes_before_f1"] = now + copyHeader + copiedFormation1 / store.Set(8).size();
}
BENCHMARK(BM_FishPathMemory)->Iterations(1);

// A frame's first-hit search: 1 000 fish swimming their paths with boxes from 40 × 20 to
// 368 × 184, 1 000 bullets spread over the area.
struct CollisionScene {
    FishBoxTable boxes;
    std::vector<CFish> fish{1000};
    std::vector<CBullet> bullets{1000};
    // Pointers into `fish` in the same order, so a grid index is also an index into `fish`.
    // Resizing `fish` or copying the scene would break these pointers and the fishes' pointers to
    // `boxes`.
    std::vector<const CFish*> order;

    CollisionScene() {
        for (int kind = 0; kind < FishBoxTable::kKinds; ++kind) boxes.Set(kind, FishBox{40 + kind * 8, 20 + kind * 4});
        const CPathManager& store = Store();
        // The fixed seed gives both search benchmarks the same scene, so their hit counts can be
        // compared.
        std::mt19937 rng(3);
        for (CFish& f : fish) {
            f.SetBoxTable(&boxes);
            const uint32_t r = rng() % 100;
            // About 70% of the fish get kinds 0 to 9, 25% kinds 10 to 19 and 5% kinds 19 to 41: r
            // = 80 followed by a draw ending in 7 gives kind 17.
            f.SetKind(static_cast<uint16_t>(r < 70 ? rng() % 10 : r < 95 ? 10 + rng() % 10 : 19 + rng() % 23));
            f.SetPathType(rng() % 2 ? FISH_PATH_SMALL : FISH_PATH_BIG);
            f.SetPathIndex(static_cast<int32_t>(rng() % 200));
            f.CaclutePath(store);
            f.SetTravelled(static_cast<float>(rng() % 1000) + 200.0f);
            // A step of zero seconds brings the fish to the distance just set without moving it
            // on.
            f.OnUpdate(0);
            // About one fish in twenty is dying, yet it stays in the list, so both searches have
            // to deal with it.
            if (rng() % 20 == 0) f.setStatus(FISH_STATUS_DYING);
            order.push_back(&f);
        }
        for (CBullet& b : bullets) b.SetPosition(static_cast<float>(rng() % 1280), static_cast<float>(rng() % 720));
    }
};

void BM_FirstHitPlainLoop(benchmark::State& state) {
    CollisionScene scene;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (CBullet& b : scene.bullets) {
            for (CFish& f : scene.fish) {
                // The first fish in list order takes the bullet, so a bullet counts once at most.
                // A bullet that hits nothing costs all 1000 tests.
                if (f.BulletHitTest(&b)) {
                    ++hits;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_FirstHitPlainLoop)->Unit(benchmark::kMicrosecond);

void BM_FirstHitGrid(benchmark::State& state) {
    CollisionScene scene;
    FishCollisionGrid grid;
    int hits = 0;
    for (auto _ : state) {
        grid.Build(scene.order);  // rebuilt every frame
        hits = 0;
        for (CBullet& b : scene.bullets) {
            // The grid picks the candidates, while the exact test remains the one the plain loop
            // uses. Index 0 is a valid hit, hence the comparison with >= 0.
            const int first = grid.FirstHit(b.GetX(), b.GetY(), [&](int i) { return scene.fish[i].BulletHitTest(&b); });
            hits += first >= 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_FirstHitGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelp

// Defines main for the whole program, so just one of the files linked together may contain it.
BENCHMARK_MAIN();
