// The fishing table's costs on one core: one logic frame of the game controller and its nodes (the
// Director's tick: fish animations and steps along their paths, bullet flights, the registry
// sweep and the collision pass through the grid) with 300 fish and 200 bullets, and with 1 000 and
// 1 000, counting heap allocations per frame; and one rendered frame of a busy table (four cannons,
// 200 animated fish, 100 bullets, nets, the message bar) on the software path, with the traversal
// and batching half apart from the pixel filling half, also with the rewards of a lucky moment
// running over it (a big win's wheel, the gold rain and a coin stack at each of the four seats).
#include "../net/alloc_counter.h"
#include "BenchTable.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/SoftwareRasterizer.h"
#include "game/effects/GoldFallen.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/RewardLayers.h"

#include <random>
#include <string>

namespace kelp {
namespace {

using namespace benchtable;

// Arguments: fish, bullets. Fish whose paths end are replaced between frames, off the clock.
void BM_LogicFrame(benchmark::State& state) {
    const int fishCount = static_cast<int>(state.range(0));
    const int bulletCount = static_cast<int>(state.range(1));
    BenchTable table;
    std::mt19937 random(7);
    uint32_t nextFish = 1;
    for (int i = 0; i < fishCount; ++i) table.addFish(nextFish++, true, random);
    for (int i = 0; i < bulletCount; ++i) table.addBullet(1000001 + static_cast<uint32_t>(i), random);
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < 40; ++i) director->tick(0.025f);  // warm: every scratch buffer at its size

    UnhitFish::tests = 0;
    // A quiet frame is one of the steady state: no fish ended in it, none was added before it.
    uint64_t allocations = 0, quietAllocations = 0, frames = 0, quietFrames = 0;
    bool added = false;
    for (auto _ : state) {
        const uint64_t before = netbench::allocationCount();
        const size_t fishBefore = BenchTable::game()->GetFishManagerMap().size();
        director->tick(0.025f);
        const uint64_t spent = netbench::allocationCount() - before;
        state.PauseTiming();
        const size_t ended = fishBefore - BenchTable::game()->GetFishManagerMap().size();
        allocations += spent;
        ++frames;
        if (ended == 0 && !added) {
            quietAllocations += spent;
            ++quietFrames;
        }
        for (size_t i = 0; i < ended; ++i) table.addFish(nextFish++, true, random);
        added = ended != 0;
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : -1.0;
    state.counters["hit_tests_per_frame"] = static_cast<double>(UnhitFish::tests) / static_cast<double>(frames + 40);
    state.counters["quiet_frames_pct"] = 100.0 * static_cast<double>(quietFrames) / static_cast<double>(frames);
}
BENCHMARK(BM_LogicFrame)->Args({300, 200})->Args({1000, 1000})->Unit(benchmark::kMicrosecond);

// The same frames in play: bullets hit, open their nets and send their catch requests; netted
// bullets and ended fish are replaced between frames, off the clock.
void BM_LogicFramePlaying(benchmark::State& state) {
    const int fishCount = static_cast<int>(state.range(0));
    const int bulletCount = static_cast<int>(state.range(1));
    BenchTable table;
    std::mt19937 random(7);
    uint32_t nextFish = 1, nextBullet = 1000001;
    for (int i = 0; i < fishCount; ++i) table.addFish(nextFish++, false, random);
    for (int i = 0; i < bulletCount; ++i) table.addBullet(nextBullet++, random);
    engine::Director* director = engine::Director::getInstance();
    uint64_t nets = 0, frames = 0;
    for (auto _ : state) {
        director->tick(0.025f);
        state.PauseTiming();
        ++frames;
        auto& fish = BenchTable::game()->GetFishManagerMap();
        auto& bullets = BenchTable::game()->GetBulletManagerMap();
        nets += static_cast<uint64_t>(bulletCount) - bullets.size();
        while (fish.size() < static_cast<size_t>(fishCount)) table.addFish(nextFish++, false, random);
        while (bullets.size() < static_cast<size_t>(bulletCount)) table.addBullet(nextBullet++, random);
        state.ResumeTiming();
    }
    state.counters["nets_per_frame"] = static_cast<double>(nets) / static_cast<double>(frames);
}
BENCHMARK(BM_LogicFramePlaying)->Args({300, 200})->Args({1000, 1000})->Unit(benchmark::kMicrosecond);

// A busy table frozen at one moment: four cannons, 200 animated fish, 100 bullets of which 20
// have opened their nets, and a message on the bar.
engine::Scene* busyTable(BenchTable& table) {
    std::mt19937 random(11);
    for (int chair = 0; chair < 4; ++chair) {
        CannonNode* cannon = table.scene()->getCannonLayer()->cannonOf(chair);
        cannon->setVisible(true);
        cannon->onChangeCannon(chair + 2);
        cannon->setCannonMulriple(100 * (chair + 1));
        cannon->onRotate(0.3f * static_cast<float>(chair), false);
    }
    for (uint32_t id = 1; id <= 200; ++id) table.addFish(id, false, random);
    for (uint32_t i = 0; i < 100; ++i) {
        CBulletNode* bullet = table.addBullet(1000001 + i, random);
        if (i < 20) {
            BenchTable::game()->GetBulletManagerMap().DeleteEntity(bullet->GetId());
            bullet->CaseNetEx();
        }
    }
    table.scene()->add_msg(255, 230, 120, "恭喜玩家 e2e_me 捕获黄金鲸，获得 150000 金币！");
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < 8; ++i) director->tick(0.025f);  // fish in place, nets open, message shown
    return director->getRunningScene();
}

void reportFps(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TableTraverseAndBatch(benchmark::State& state) {
    BenchTable table;
    engine::Scene* scene = busyTable(table);
    engine::SceneCollector collector;
    engine::DrawList list;
    for (auto _ : state) {
        collector.collect(scene, list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["batches"] = static_cast<double>(list.stats().batches);
    reportFps(state);
}
BENCHMARK(BM_TableTraverseAndBatch)->Unit(benchmark::kMillisecond);

void BM_TableFillPixels(benchmark::State& state) {
    BenchTable table;
    engine::Scene* scene = busyTable(table);
    engine::SceneCollector collector;
    engine::DrawList list;
    collector.collect(scene, list);
    engine::SoftwareRasterizer rasterizer;
    engine::Image frame;
    frame.width = 1280;
    frame.height = 720;
    for (auto _ : state) {
        rasterizer.render(list, frame, engine::Size(1280, 720), engine::Color4B::BLACK);
        benchmark::DoNotOptimize(frame.rgba.data());
    }
    reportFps(state);
}
BENCHMARK(BM_TableFillPixels)->Unit(benchmark::kMillisecond);

// Whole software frames of the scene: the walk and batching, then the pixels.
void softwareFrames(benchmark::State& state, engine::Scene* scene) {
    engine::SceneCollector collector;
    engine::DrawList list;
    engine::SoftwareRasterizer rasterizer;
    engine::Image frame;
    frame.width = 1280;
    frame.height = 720;
    for (auto _ : state) {
        collector.collect(scene, list);
        rasterizer.render(list, frame, engine::Size(1280, 720), engine::Color4B::BLACK);
        benchmark::DoNotOptimize(frame.rgba.data());
    }
    state.counters["batches"] = static_cast<double>(list.stats().batches);
    reportFps(state);
}

void BM_TableSoftwareFrame(benchmark::State& state) {
    BenchTable table;
    softwareFrames(state, busyTable(table));
}
BENCHMARK(BM_TableSoftwareFrame)->Unit(benchmark::kMillisecond);

// The busy table at a lucky moment: every seat taken with a coin stack going up beside its panel,
// a big win spinning its wheel over the sea, and the gold rain falling (40 golds in).
int rainGolds = 0;
engine::Scene* busyTableWithRewards(BenchTable& table) {
    engine::Director* director = engine::Director::getInstance();
    GamerLayer* panels = table.scene()->getGamerLayer();
    for (int chair = 0; chair < 4; ++chair) {
        GamerNode* panel = panels->panelOf(chair);
        panel->setVisible(true);
        panel->onUpdateScore(125000 * (chair + 1));
        panel->onUpdateDiamond(30 + chair);
        panel->onUpdateNickName("player " + std::to_string(chair + 1));
        panel->onInsetCoins(40 + 5 * chair, 2400 * (chair + 1));
    }
    for (int i = 0; i < 32; ++i) director->tick(0.025f);  // the stacks go up and pile their coins
    const SPoint cannon = table.scene()->getCannonLayer()->getCannonPos(0, false);
    table.scene()->getCoinLayer()->onShowFishCoin(88000, {640.0f, 300.0f}, cannon, 100, false);
    GoldFallen::StartPlay();
    for (int i = 0; i < 32; ++i) director->tick(0.025f);  // the wheel spins, the golds fall
    engine::Scene* scene = busyTable(table);  // the sea as busy as ever, with its own 8 frames
    for (engine::Node* child : scene->getChildren())
        if (auto* rain = dynamic_cast<GoldFallen*>(child)) rainGolds = static_cast<int>(rain->getGolds().size());
    return scene;
}

void BM_TableWithRewardsSoftwareFrame(benchmark::State& state) {
    BenchTable table;
    softwareFrames(state, busyTableWithRewards(table));
    state.counters["rain_golds"] = rainGolds;
}
BENCHMARK(BM_TableWithRewardsSoftwareFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelp
