// Costs that grow with the size of the scene: one touch dispatched through a scene of 2 000 nodes
// with 200 touch listeners (a move of a claimed touch, and a tap nobody claims), and the frame that
// tears down a running 10 000-node scene with 1 000 timers when the next scene replaces it.
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// A scene of `layers` layers holding `perLayer` nodes each, running.
Scene* runScene(Director* director, int layers, int perLayer, std::vector<Node*>& nodes) {
    Scene* scene = Scene::create();
    for (int l = 0; l < layers; ++l) {
        Layer* layer = Layer::create();
        scene->addChild(layer, l % 3);
        for (int i = 0; i < perLayer; ++i) {
            Node* node = Node::create();
            node->setContentSize({20, 20});
            node->setPosition(static_cast<float>((i * 37) % 1280), static_cast<float>((l * 29) % 720));
            layer->addChild(node, i % 4 - 1);
            nodes.push_back(node);
        }
    }
    director->runWithScene(scene);
    director->tick(0);
    return scene;
}

constexpr int kTouchLayers = 20;
constexpr int kTouchNodesPerLayer = 99;  // + the layers and the scene: about 2 000 nodes
constexpr int kListeners = 200;

// The running 2 000-node scene where every tenth node listens; the listener of the first node
// claims the touches that start on it.
struct TouchScene {
    Director* director = Director::getInstance();
    std::vector<Node*> nodes;
    long heard = 0;

    TouchScene() {
        director->reset();
        runScene(director, kTouchLayers, kTouchNodesPerLayer, nodes);
        for (int i = 0; i < kListeners; ++i) {
            Node* node = nodes[static_cast<std::size_t>(i) * nodes.size() / kListeners];
            auto* listener = EventListenerTouchOneByOne::create();
            const bool claims = i == 0;
            listener->onTouchBegan = [claims, this](Touch*, Event*) {
                ++heard;
                return claims;
            };
            listener->onTouchMoved = [this](Touch*, Event*) { ++heard; };
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        }
    }
    ~TouchScene() { director->reset(); }
    EventDispatcher* dispatcher() const { return director->getEventDispatcher(); }
};

void BM_TouchMoveThrough2000Nodes(benchmark::State& state) {
    TouchScene touches;
    EventDispatcher* dispatcher = touches.dispatcher();
    dispatcher->handleTouchBegan(1, {100, 100});
    float x = 100;
    for (auto _ : state) {
        x = x > 1000 ? 100 : x + 1;
        dispatcher->handleTouchMoved(1, {x, 100});
    }
    dispatcher->handleTouchEnded(1, {x, 100});
    benchmark::DoNotOptimize(touches.heard);
    state.counters["nodes"] = static_cast<double>(touches.nodes.size() + kTouchLayers + 1);
    state.counters["listeners"] = static_cast<double>(dispatcher->listenerCount());
}
BENCHMARK(BM_TouchMoveThrough2000Nodes)->Unit(benchmark::kMicrosecond);

void BM_TouchTapThrough2000Nodes(benchmark::State& state) {
    TouchScene touches;
    for (auto _ : state) touches.dispatcher()->tapAt(2, {900, 500});
    benchmark::DoNotOptimize(touches.heard);
}
BENCHMARK(BM_TouchTapThrough2000Nodes)->Unit(benchmark::kMicrosecond);

constexpr int kTeardownLayers = 100;
constexpr int kTeardownNodesPerLayer = 99;  // + the layers and the scene: about 10 000 nodes
constexpr int kTimers = 1000;

void BM_TearDown10000NodesWith1000Timers(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Node*> nodes;
        runScene(director, kTeardownLayers, kTeardownNodesPerLayer, nodes);
        for (int t = 0; t < kTimers; ++t)
            nodes[static_cast<std::size_t>(t) * nodes.size() / kTimers]->schedule([](float) {}, 0.5f, "pulse");
        Scene* next = Scene::create();
        state.ResumeTiming();
        // The old scene exits, is cleaned up and goes in this frame.
        director->replaceScene(next);
        director->tick(0);
    }
    state.counters["timers_left"] = static_cast<double>(director->getScheduler()->timerCount());
    director->reset();
}
BENCHMARK(BM_TearDown10000NodesWith1000Timers)->Unit(benchmark::kMillisecond);

}  // namespace
