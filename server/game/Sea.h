// The sea of one fishing table: the fish swimming now, stepped at the game's 0.025 s frame with
// the client's own fish code, the waves that bring new ones, groups behind their marks, bosses now
// and then, and the scene cycle (tide warning, tide, a formation wave, ordinary waves again).
// It forgets fish whose path has ended, gives a late joiner every fish with its travelled distance,
// and is a pure function of its seed and the number of steps: no clock, no loop, no sockets.
// A stopped sea holds nothing and does nothing.
#pragma once

#include "game/world/Fish.h"
#include "server/game/FishSpawn.h"
#include "server/game/SeaAssets.h"
#include "server/game/SeaRandom.h"
#include "server/game/SeaSettings.h"
#include "server/game/SeaWaves.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kelp::server::game {

// What the sea tells the players of its table.
class SeaListener {
public:
    virtual ~SeaListener() = default;
    // A new fish, or a group's mark ahead of its members.
    virtual void onFishSpawned(const FishSpawn& spawn) = 0;
    // A scene switch is coming; the tide will take this long.
    virtual void onTideWarning(float tideSeconds) = 0;
    // The tide has started to sweep the sea into `scene`; every fish is gone from the sea.
    virtual void onSceneSwitched(int32_t scene) = 0;
};

// Where a new fish waits off screen until its path takes over (its first step after its start
// delay), on every player's screen as in the sea.
inline constexpr float kOffScreenX = -2000.0f, kOffScreenY = -2000.0f;

// Sets a fish up from its spawn record as every player's screen does (off screen until its path
// takes over), hit-tested with the kinds' boxes.
void fishFromSpawn(CFish& body, const FishSpawn& spawn, const SeaAssets& assets);

class Sea {
public:
    static constexpr float kStepSeconds = 0.025f;

    enum class Phase {
        Waves,      // ordinary waves
        Warning,    // the tide is announced; no new fish
        Tide,       // the tide sweeps the sea
        Formation,  // a formation wave crosses the new scene
    };

    Sea(const SeaAssets& assets, const SeaSettings& settings, uint32_t seed);

    void setListener(SeaListener* listener) { listener_ = listener; }

    // A fresh sea, already `warmUpSeconds` old (those steps are not told to the listener).
    void start();
    // Forgets every fish and group; nothing happens until the next start.
    void stop();
    bool running() const { return running_; }

    // One 0.025 s step: every fish moves, fish at the end of their paths are forgotten, and
    // whatever is due (a wave, the warning, the switch, the formation) happens.
    void step();

    // Every fish swimming now, in id order, with its travelled distance and what is left of its
    // start delay; each group's mark comes right before its first member still swimming.
    void snapshot(std::vector<FishSpawn>& out) const;

    // A swimming fish by id, or null. Forgetting a fish (a catch) keeps its group's other members.
    const CFish* find(uint32_t id) const;
    CFish* find(uint32_t id);
    bool remove(uint32_t id);
    // Whether the fish carries the ring (its catch takes the fish listed with it).
    bool ringed(uint32_t id) const;
    // The mark that announced a group still swimming (its id is the group's leader id), or null.
    const FishSpawn* groupMark(int32_t group) const;
    // The swimming fish in id order: fishAt(0 … fishCount() − 1).
    const CFish& fishAt(size_t index) const { return fish_[index].body; }

    // Lets these fish swim now, in this order, with fresh ids (and a fresh group for the ones in
    // one); the listener hears of each. A group's mark goes first, its members after it.
    void launch(std::vector<FishSpawn>& spawns);

    // A fish of this kind on a big path, now, told to the listener; its id, or 0 when the sea is
    // stopped or the kind is not one the sea swims.
    uint32_t summon(uint16_t kind);
    // Holds every fish swimming now where it is (true), or lets them all swim again; fish that
    // come meanwhile swim, as on the players' screens.
    void pauseFish(bool paused);

    int32_t scene() const { return scene_; }
    Phase phase() const { return phase_; }
    size_t fishCount() const { return fish_.size(); }
    uint64_t steps() const { return step_; }

private:
    struct Swimmer {
        CFish body;
        uint32_t ring = 0;
    };
    struct Group {
        FishSpawn mark;
        int swimming = 0;
    };
    struct Schedule {
        uint64_t school = 0, medium = 0, large = 0, special = 0, group = 0, boss = 0;
    };

    uint64_t steps(double seconds) const;
    // When the next wave of this pace is due (never, when the pace is off).
    uint64_t later(const WavePace& pace);
    void beginWaves();
    void runWaves();
    void release(std::vector<FishSpawn>& spawns);
    void forget(const Swimmer& swimmer);
    void switchScene();
    FishSpawn spawnOf(const Swimmer& swimmer) const;

    const SeaAssets& assets_;
    SeaSettings settings_;
    SeaRandom random_;
    WaveMaker waves_;
    SeaListener* listener_ = nullptr;

    bool running_ = false;
    bool silent_ = false;  // warming up
    uint64_t step_ = 0;
    Phase phase_ = Phase::Waves;
    uint64_t phaseEnd_ = 0;  // end of the warning, the tide or the formation's time limit
    uint64_t sceneEnd_ = 0;  // when the ordinary waves give way to the next warning
    int32_t scene_ = 1;
    SeaIds ids_;
    Schedule due_;
    std::vector<Swimmer> fish_;  // in id order
    std::map<int32_t, Group> groups_;
    std::vector<FishSpawn> pending_;  // the wave being made (kept for its capacity)
};

}  // namespace kelp::server::game
