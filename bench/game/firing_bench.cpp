// The client's shot and catch on one core, with heap allocations counted per event in the steady
// state (the sea and the bullet layer back to the same size before each event, off the clock):
// - the shot: a touch on the water through the event dispatcher, the scene's aim, the coin check,
//   the numbered shot record handed to the kernel, the bullet made at the muzzle, registered and
//   started, the coins paid, and the cannon's recoil and flash;
// - the catch: the catch record (106) through the controller's dispatch, the fish's death started
//   (sound, effect, shake), the reward hook with the coins won, and the seat's totals;
// - the catch record's handling alone, for a fish that has already gone: the totals only.
#include "../net/alloc_counter.h"
#include "BenchTable.h"
#include "engine/events/EventDispatcher.h"
#include "game/scene/RewardLayers.h"

namespace kelp {
namespace {

using namespace benchtable;

constexpr uint16_t kChair = 0;

void reportAllocations(benchmark::State& state, uint64_t allocations) {
    state.counters["allocs_per_event"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_ShotFromTouch(benchmark::State& state) {
    BenchTable table;
    table.seatLocalPlayer(kChair, 1'000'000'000, 10);
    engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
    auto& bullets = BenchTable::game()->GetBulletManagerMap();
    const engine::Vec2 water(700, 300);
    uint64_t allocations = 0;
    int finger = 0;
    for (auto _ : state) {
        const uint64_t before = netbench::allocationCount();
        touches->handleTouchBegan(++finger, water);
        touches->handleTouchEnded(finger, water);
        allocations += netbench::allocationCount() - before;
        state.PauseTiming();
        if (bullets.size() != 1) state.SkipWithError("the touch made no bullet");
        BenchTable::game()->onClearBullet();
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_ShotFromTouch)->Unit(benchmark::kMicrosecond);

CMD_S_CATCH_FISH catchOf(uint32_t fishId) {
    CMD_S_CATCH_FISH record;
    record.dwChairID = kChair;
    record.dwFishID = fishId;
    record.lCoinsWon = 120;
    record.lCoins = 5000;
    return record;
}

// Argument: the fish on the table besides the one caught.
void BM_CatchToReward(benchmark::State& state) {
    BenchTable table;
    table.seatLocalPlayer(kChair, 5000, 10);
    std::mt19937 random(3);
    for (uint32_t id = 1; id <= static_cast<uint32_t>(state.range(0)); ++id) table.addFish(id, false, random);
    ClientKernelSink* game = BenchTable::game();
    uint32_t nextFish = 1'000'000;
    const FishCoinLayer::Shown& shown = table.scene()->getCoinLayer()->shown();
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const uint32_t id = nextFish++;
        CMD_S_CREATE_FISH spawn;
        spawn.dwFishID = id;
        spawn.dwFishKind = 8;
        spawn.nMultiple = 10;
        spawn.fTravelled = 300;
        deliver(game, spawn);
        auto record = WriteRecord(catchOf(id));
        const int rewards = shown.coinWins;
        state.ResumeTiming();
        const uint64_t before = netbench::allocationCount();
        game->OnEventGameMessage(SUB_S_CATCH_FISH, record.data(), static_cast<int>(record.size()));
        allocations += netbench::allocationCount() - before;
        state.PauseTiming();
        if (shown.coinWins != rewards + 1) state.SkipWithError("the catch reached no reward");
        CFishNode* fish = game->GetFish(id);
        game->GetFishManagerMap().DeleteEntity(id);
        fish->onRemove();
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_CatchToReward)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_CatchOfAFishGone(benchmark::State& state) {
    BenchTable table;
    table.seatLocalPlayer(kChair, 5000, 10);
    ClientKernelSink* game = BenchTable::game();
    auto record = WriteRecord(catchOf(999));
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = netbench::allocationCount();
        benchmark::DoNotOptimize(
            game->OnEventGameMessage(SUB_S_CATCH_FISH, record.data(), static_cast<int>(record.size())));
        allocations += netbench::allocationCount() - before;
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_CatchOfAFishGone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelp
