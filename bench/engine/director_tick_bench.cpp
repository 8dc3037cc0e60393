// One frame of a busy scene: 10 000 nodes, 5 000 running actions and 1 000 timers, visited in
// drawing order as the renderer would. Global operator new is replaced by a counting one, so the
// benchmark also reports heap allocations per frame once the scene is running (should be 0).
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<unsigned long long> allocations{0};
}

// The replacements pair malloc with free; GCC cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

// Sums the world positions, as a renderer would read every transform.
struct TransformReader : NodeVisitor {
    double sum = 0;
    void visitNode(Node& node, const AffineTransform& world) override {
        sum += world.tx + world.ty + node.getDisplayedOpacity();
    }
};

constexpr int kLayers = 100;
constexpr int kNodesPerLayer = 99;  // + the layers themselves + the scene ≈ 10 000 nodes
constexpr int kActions = 5000;
constexpr int kTimers = 1000;

long timerFirings = 0;

void buildScene(Director* director) {
    Scene* scene = Scene::create();
    int actions = 0, timers = 0;
    for (int l = 0; l < kLayers; ++l) {
        Layer* layer = Layer::create();
        scene->addChild(layer, l % 7);
        for (int i = 0; i < kNodesPerLayer; ++i) {
            Node* node = Node::create();
            node->setContentSize({40, 20});
            node->setAnchorPoint({0.5f, 0.5f});
            node->setPosition(static_cast<float>((i * 13) % 1280), static_cast<float>((l * 7) % 720));
            layer->addChild(node, i % 5);
            if (actions < kActions && (i % 2 == 0 || l % 2 == 0)) {
                ++actions;
                switch (actions % 4) {
                case 0:
                    node->runAction(RepeatForever::create(
                        Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}))));
                    break;
                case 1: node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360))); break;
                case 2:
                    node->runAction(RepeatForever::create(
                        Sequence::create(FadeTo::create(0.4f, 100), FadeTo::create(0.4f, 255), DelayTime::create(0.2f))));
                    break;
                default:
                    node->runAction(RepeatForever::create(Spawn::create(
                        Sequence::create(ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.0f)),
                        Blink::create(0.6f, 2))));
                }
            }
            if (timers < kTimers && i % 10 == 3) {
                ++timers;
                node->schedule([](float) { ++timerFirings; }, 0.1f * static_cast<float>(1 + timers % 10), "pulse");
            }
        }
    }
    director->runWithScene(scene);
}

void BM_DirectorTick(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    TransformReader reader;
    director->setSceneVisitor(&reader);
    buildScene(director);
    for (int i = 0; i < 200; ++i) director->tick(0.025f);  // into the steady state

    unsigned long long before = allocations.load();
    for (auto _ : state) {
        director->tick(0.025f);
    }
    unsigned long long during = allocations.load() - before;
    benchmark::DoNotOptimize(reader.sum);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(during) / static_cast<double>(state.iterations()));
    state.counters["actions"] = static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
    state.counters["timers"] = static_cast<double>(director->getScheduler()->timerCount());
    director->setSceneVisitor(nullptr);
    director->reset();
}
BENCHMARK(BM_DirectorTick)->Unit(benchmark::kMicrosecond);

}  // namespace

// The one main of the engine benchmark binary (the other *_bench.cpp files here have none).
BENCHMARK_MAIN();
