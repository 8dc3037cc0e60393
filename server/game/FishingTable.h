// A fishing table of the development server, behind the room's TableSimulation seam. When a
// player's game starts it gets the table's rules, every seated player's cannon and the sea as it
// is (the scene, and every fish with its travelled distance); the rest of the table gets its
// cannon. The sea runs on the event loop at the game's 0.025 s step while anybody is seated and
// its news (new fish, the tide warning, the scene switch) goes to every player whose game has
// started; an empty table stops its sea and costs nothing. A game record of the wrong size closes
// that player's connection only.
#pragma once

#include "server/game/Sea.h"
#include "server/game/TableRules.h"
#include "server/game/TableSettings.h"
#include "server/room/TableSimulation.h"

#include <asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <vector>

namespace kelp::server::game {

class FishingTable : public room::TableSimulation, private SeaListener {
public:
    FishingTable(room::TableHost& host, std::shared_ptr<const SeaAssets> assets, const TableSettings& settings,
                 uint32_t seed);
    ~FishingTable() override;

    void onPlayerSit(uint16_t chair) override;
    void onPlayerLeave(uint16_t chair) override;
    void onPlayerReady(uint16_t chair) override;
    uint32_t sceneId() const override;
    Verdict onGameRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) override;

    const Sea& sea() const { return sea_; }
    // Whether the sea runs (somebody is seated and a game has started since the table was empty).
    bool awake() const { return sea_.running(); }
    // One step of the sea with its news sent, as the loop's timer takes it.
    void step() { sea_.step(); }

private:
    struct Chair {
        bool seated = false;
        bool ready = false;  // its game has started: it hears the sea
        Cannon cannon;
    };

    void onFishSpawned(const FishSpawn& spawn) override;
    void onTideWarning(float tideSeconds) override;
    void onSceneSwitched(int32_t scene) override;

    void wake();
    void sleep();
    void armTimer();
    void onTimer(uint64_t generation);
    void sendRules(uint16_t chair);
    void sendSea(uint16_t chair);
    template <typename Record>
    void sendTo(uint16_t chair, const Record& record);
    template <typename Record>
    void sendToReady(const Record& record);

    room::TableHost& host_;
    std::shared_ptr<const SeaAssets> assets_;
    TableSettings settings_;
    Sea sea_;
    CMD_S_GAME_CONFIG config_;
    std::vector<Chair> chairs_;
    asio::steady_timer timer_;
    std::chrono::steady_clock::time_point nextStep_;
    uint64_t generation_ = 0;  // a timer armed before the last sleep does nothing
    std::shared_ptr<char> life_ = std::make_shared<char>();  // a wait outliving the table does nothing
    std::vector<FishSpawn> snapshot_;
};

// Makes the fishing tables of one room; each table's sea is seeded from the room's seed and its
// table id.
room::TableSimulationFactory fishingTables(std::shared_ptr<const SeaAssets> assets, TableSettings settings,
                                           uint32_t roomSeed);

}  // namespace kelp::server::game
