// A fishing table of the development server, behind the room's TableSimulation seam. When a
// player's game starts it gets the table's rules, every seated player's cannon and the sea as it
// is (the scene, and every fish with its travelled distance); the rest of the table gets its
// cannon. The sea runs on the event loop at the game's 0.025 s step while anybody is seated and
// its news (new fish, the tide warning, the scene switch) goes to every player whose game has
// started; an empty table stops its sea and costs nothing. A game record of the wrong size closes
// that player's connection only.
//
// Shots, catches, cannon multiples and locks: every claim a client makes is checked against the
// table's own state (its chair, its coins, its bullets, the table's own fish) and nothing it claims
// is trusted; a refused claim is logged once per seat and answered as the game allows (a coin
// correction for a refused shot, nothing for a refused catch). Catches are decided with the
// table's own random numbers. Money moves through the room in the loop's turn; what reports it
// waits until the turn is committed.
//
// Weapons: an unlock buys the next level of the room's cannon ladder for its diamonds and pays its
// gold in the same turn; the weapon shop lists the cannons on sale, sells each once for good and
// puts an owned one in use.
#pragma once

#include "game/protocol/GameRecords.h"
#include "server/game/CatchRules.h"
#include "server/game/ChairBullets.h"
#include "server/game/ContestSettings.h"
#include "server/game/MatchRounds.h"
#include "server/game/TableOutlet.h"
#include "server/game/LevelTable.h"
#include "server/game/Sea.h"
#include "server/game/TableRules.h"
#include "server/game/TableSettings.h"
#include "server/room/TableSimulation.h"

#include <asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <vector>

namespace kelp::server::game {

class FishingTable : public room::TableSimulation, private SeaListener, private TableOutlet {
public:
    // `rounds`: the match rounds of the room, shared by its tables (a match room's table without
    // them keeps rounds of its own).
    FishingTable(room::TableHost& host, std::shared_ptr<const SeaAssets> assets, const TableSettings& settings,
                 uint32_t seed, std::shared_ptr<MatchRounds> rounds = nullptr);
    ~FishingTable() override;

    void onPlayerSit(uint16_t chair) override;
    void onPlayerLeave(uint16_t chair) override;
    void onPlayerReady(uint16_t chair) override;
    uint32_t sceneId() const override;
    Verdict onGameRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) override;
    void onTurnEnded(bool committed) override;

    // Gives the seated player's cannon another look (0 … 8, the weapons a player owns), stored
    // with the account and shown to the table. False for another type or an empty chair.
    bool changeCannonType(uint16_t chair, uint32_t type);

    const Sea& sea() const { return sea_; }
    Sea& sea() { return sea_; }
    // Whether the sea runs (somebody is seated and a game has started since the table was empty).
    bool awake() const { return sea_.running(); }
    // One step of the sea with its news sent, and of the services beside it, as the loop's timer
    // takes it.
    void step();
    // The contest of a match or PK room (null elsewhere), and the services of the table.
    Contest* contest() const { return contest_; }
    template <typename Service>
    Service* service() const {
        for (const auto& s : services_)
            if (auto* found = dynamic_cast<Service*>(s.get())) return found;
        return nullptr;
    }
    // The cannon of a chair as the table keeps it.
    const Cannon& cannon(uint16_t chair) const { return chairs_.at(chair).cannon; }
    size_t bulletsFlying(uint16_t chair) const { return chairs_.at(chair).bullets.size(); }

private:
    // Claims a seat's log mentions once.
    enum class Refusal : uint8_t {
        WrongChair,
        NotPlaying,
        BadAngle,
        ForeignBulletId,
        BulletIdInFlight,
        SkillNotStarted,
        NoCoins,
        TooManyBullets,
        UnknownBullet,
        OthersBullet,
        DeadFish,
        FarFish,
        BadLock,
    };

    struct Chair {
        bool seated = false;
        bool ready = false;  // its game has started: it hears the sea
        Cannon cannon;
        ChairBullets bullets;
        uint32_t lockedFish = 0;
        uint64_t lockEnds = 0;     // the sea's step count when the lock runs out
        bool cannonOff = false;    // told its cannon is disabled (too few coins)
        bool levelChanged = false; // its experience record is due at the end of the turn
        uint32_t refusalsLogged = 0;
    };

    // A record held until the turn's money is committed.
    struct Held {
        uint32_t chairs;  // bit per chair
        uint16_t sub;
        uint16_t size;
        uint32_t offset;  // into heldBytes_
        bool reportsMoney;
    };

    // ---- TableOutlet, for the services ----
    room::TableHost& host() override { return host_; }
    uint64_t steps() const override { return sea_.steps(); }
    bool isPlaying(uint16_t chair) const override { return chair < chairs_.size() && chairs_[chair].ready; }
    uint16_t chairCount() const override { return static_cast<uint16_t>(chairs_.size()); }
    void moneyMoved() override { holding_ = true; }
    void coinsChanged(uint16_t chair) override { checkCannonState(chair); }
    void logOnce(uint16_t chair, uint32_t kind, const char* what) override;
    void makeServices(std::shared_ptr<MatchRounds> rounds);

    void onFishSpawned(const FishSpawn& spawn) override;
    void onTideWarning(float tideSeconds) override;
    void onSceneSwitched(int32_t scene) override;

    void onFire(uint16_t chair, const CMD_C_FIRE& shot);
    void onCatch(uint16_t chair, const CMD_C_CATCH_FISH& request);
    void onChangeMultiple(uint16_t chair, uint16_t claimedChair, int direction);
    void onLock(uint16_t chair, const CMD_C_LOCK_FISH& lock);
    void onUnlockCannon(uint16_t chair, uint16_t claimedChair);
    void onWeaponInfo(uint16_t chair, uint16_t claimedChair);
    void onBuyWeapon(uint16_t chair, const CMD_C_BUY_WEAPON& request);
    void refuse(uint16_t chair, Refusal why, const char* what);
    void refuseShot(uint16_t chair, Refusal why, const char* what);
    void setMultiple(uint16_t chair, int32_t multiple);
    void gainExperience(uint16_t chair, int64_t experience);
    void pay(uint16_t chair, const Catch& caught, const FlyingBullet& bullet);
    void maybeDrop(uint16_t chair, const Catch& caught);
    // Tells the player when its cannon goes off for want of coins, and on again.
    void checkCannonState(uint16_t chair, bool tellAnyway = false);
    int64_t coinsOf(uint16_t chair) const;
    void sendCoins(uint16_t chair);

    void wake();
    void sleep();
    void armTimer();
    void onTimer(uint64_t generation);
    void sendRules(uint16_t chair);
    void sendSea(uint16_t chair);
    uint32_t readyChairs() const;
    template <typename Record>
    void sendTo(uint16_t chair, const Record& record, bool reportsMoney = false);
    template <typename Record>
    void sendToReady(const Record& record, bool reportsMoney = false);
    void deliver(uint32_t chairs, uint16_t sub, const unsigned char* data, int size, bool reportsMoney) override;

    room::TableHost& host_;
    std::shared_ptr<const SeaAssets> assets_;
    std::shared_ptr<const LevelTable> levels_;
    TableSettings settings_;
    Sea sea_;
    SeaRandom luck_;  // the catches' own numbers: shots never change the sea's
    CMD_S_GAME_CONFIG config_;
    std::vector<Chair> chairs_;
    asio::steady_timer timer_;
    std::chrono::steady_clock::time_point nextStep_;
    uint64_t generation_ = 0;  // a timer armed before the last sleep does nothing
    std::shared_ptr<char> life_ = std::make_shared<char>();  // a wait outliving the table does nothing
    std::vector<FishSpawn> snapshot_;

    bool holding_ = false;  // money moved in this turn: what the table sends waits for the commit
    std::vector<Held> held_;
    std::vector<unsigned char> heldBytes_;
    std::vector<std::pair<uint16_t, int64_t>> heldWins_;  // big catches to announce after the commit

    std::vector<std::unique_ptr<TableService>> services_;
    Contest* contest_ = nullptr;  // one of the services
};

// Makes the fishing tables of one room; each table's sea is seeded from the room's seed and its
// table id.
room::TableSimulationFactory fishingTables(std::shared_ptr<const SeaAssets> assets, TableSettings settings,
                                           uint32_t roomSeed, std::shared_ptr<MatchRounds> rounds = nullptr);

}  // namespace kelp::server::game
