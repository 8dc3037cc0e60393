/*
 * Builds a running scene around a hand-driven clock for a test and takes it down again. The manual
 * clock goes in first and the previous one comes back last, so setup, frames and teardown all run
 * on manual time. Each frame moves the clock before it ticks the Director, so code that reads the
 * time during a tick sees the new moment. The helpers then judge the result from the recorded
 * audio calls and the node tree.
 */
#include "EffectsFixture.h"

#include "../table/TableFixture.h"
#include "audio/SoundManager.h"
#include "engine/events/NotificationCenter.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace effectstest {

void EffectsTest::SetUp() {
    previousClock = engine::setCurrentClock(&clock);
    director = engine::Director::getInstance();
    director->reset();
    tabletest::loadGameResources();
    audio = engine::NullAudioEngine::install();
    SoundManager::purge();
    scene = engine::Scene::create();
    director->runWithScene(scene);
    director->tick(0);
    layer = kelp::FishCoinLayer::create();
    scene->addChild(layer, 110);
}

void EffectsTest::TearDown() {
    director->reset();
    SoundManager::purge();
    engine::AudioEngine::destroyInstance();
    engine::setCurrentClock(previousClock);
}

void EffectsTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        clock.advanceSeconds(kFrame);
        director->tick(kFrame);
    }
}

int EffectsTest::played(const std::string& name) const {
    int n = 0;
    for (const auto& call : audio->calls()) n += call.op == "playEffect" && call.path == "sounds/" + name + ".wav";
    return n;
}

std::vector<engine::Node*> EffectsTest::childrenAtZ(const engine::Node* node, int z) {
    std::vector<engine::Node*> out;
    for (engine::Node* child : node->getChildren())
        if (child->getLocalZOrder() == z) out.push_back(child);
    return out;
}

bool EffectsTest::shows(const engine::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::SpriteFrame* wanted = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    // A null node, a node that is no sprite and a frame name whose lookup gives null all answer
    // false instead of being dereferenced.
    return sprite && wanted && sprite->isFrameDisplayed(wanted);
}

}  // namespace effectstest
