// Helpers of the sea tests: the generated paths and the authored fish kinds, loaded once, and a
// listener that writes down everything a sea says, step by step.
#pragma once

#include "kelp/BuildSettings.h"
#include "server/game/Sea.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelp::server::test {

inline const game::SeaAssets& seaAssets() {
    static const std::shared_ptr<const game::SeaAssets> assets = [] {
        std::string error;
        auto loaded = game::loadSeaAssets(std::string(build::kGeneratedAssetsDir) + "/path",
                                          std::string(build::kAuthoredAssetsDir) + "/fish_kinds.txt", &error);
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }();
    return *assets;
}

// Everything a sea told, with the step it happened on.
struct SeaEvent {
    enum Kind { Spawn, Warning, Switch } kind = Spawn;
    uint64_t step = 0;
    game::FishSpawn spawn;  // Spawn
    float tide = 0.0f;      // Warning
    int32_t scene = 0;      // Switch
    bool operator==(const SeaEvent&) const = default;
};

class SeaRecorder : public game::SeaListener {
public:
    explicit SeaRecorder(const game::Sea& sea) : sea_(sea) {}
    void onFishSpawned(const game::FishSpawn& spawn) override { events.push_back({SeaEvent::Spawn, sea_.steps(), spawn}); }
    void onTideWarning(float tide) override { events.push_back({SeaEvent::Warning, sea_.steps(), {}, tide}); }
    void onSceneSwitched(int32_t scene) override {
        events.push_back({SeaEvent::Switch, sea_.steps(), {}, 0.0f, scene});
    }

    std::vector<SeaEvent> events;

private:
    const game::Sea& sea_;
};

}  // namespace kelp::server::test
