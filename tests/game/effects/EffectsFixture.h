// The reward displays on their own: a running scene with the reward layer, the game's generated
// sheets and animations, a null audio engine that records what plays and a Director ticked by
// hand in frames of 0.025 s. World points (y down) are shown at (x, 720 − y).
#pragma once

#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/scene/RewardLayers.h"
#include "game/world/MovePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace effectstest {

inline constexpr float kFrame = 0.025f;

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void frames(int n);
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    // How many times the sound effect of that name has played.
    int played(const std::string& name) const;
    // The children of `node` at local z `z`.
    static std::vector<engine::Node*> childrenAtZ(const engine::Node* node, int z);
    // Whether a sprite shows the frame of that name.
    static bool shows(const engine::Node* sprite, const std::string& frame);

    engine::ManualClock clock;
    engine::Clock* previousClock = nullptr;
    engine::NullAudioEngine* audio = nullptr;
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    kelp::FishCoinLayer* layer = nullptr;
};

}  // namespace effectstest
