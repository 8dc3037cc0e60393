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
// Skills (604): a use spends one of the skill's items, or else its price in diamonds, and starts
// on the chair for the whole table to see (207), or is refused with a code (206). Lock makes the
// chair's locks count, freeze holds the sea, lamp calls up its fish, laser allows one ray shot,
// frenzy only runs its time; a bomb names a target, its shell's shot (501) and blast (503) follow,
// and a bomb that never goes off, or finds its target gone, goes back to its owner. Bombs are
// bought at the table for diamonds (607 → 211).
//
// Weapons: an unlock buys the next level of the room's cannon ladder for its diamonds and pays its
// gold in the same turn; the weapon shop lists the cannons on sale, sells each once for good and
// puts an owned one in use.
#pragma once

#include "game/protocol/GameRecords.h"
#include "game/protocol/SkillRecords.h"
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
#include <map>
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
    // Whether the chair's skill runs now, and whether the sea stands still.
    bool skillRunning(uint16_t chair, int32_t skill) const;
    bool frozen() const { return frozen_; }
    // Bombs of the chair started and not yet gone off.
    size_t bombsPending(uint16_t chair) const { return chairs_.at(chair).bombs.size(); }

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
        BadSkill,
        ForeignShell,
    };

    // A bomb started on a chair: its shell not fired yet (shell 0), or flying and not reported.
    struct PendingBomb {
        int32_t skill = 0;
        uint32_t target = 0;
        uint32_t shell = 0;
        uint64_t expires = 0;  // the sea's step count when it goes back to its owner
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
        std::map<int32_t, uint64_t> skillEnds;  // started skill → the sea's step count when it ends
        bool laserCharged = false;              // a started laser's shot is still to come
        std::vector<PendingBomb> bombs;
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

    // ---- Skills (FishingTableSkills.cpp) ----
    void onUseSkill(uint16_t chair, const CMD_C_USE_SKILL& use);
    void onBuySkill(uint16_t chair, const CMD_C_BUY_SKILL& buy);
    void useBomb(uint16_t chair, const CMD_C_USE_SKILL& use);
    // Spends an item of the skill, or else its price in diamonds; the refusal code otherwise.
    int32_t payForSkill(uint16_t chair, int32_t skill);
    void startSkill(uint16_t chair, int32_t skill, int32_t target);
    // A skill used at the guide's step takes the player's beginner guide one step on (214).
    void advanceGuide(uint16_t chair, int32_t skill);
    void failSkill(uint16_t chair, int32_t code);
    // Whether a skill shot (a laser, a bomb shell) comes from a started skill; takes what it uses.
    bool takeSkillShot(uint16_t chair, const CMD_C_FIRE& shot);
    void onLaserCatch(uint16_t chair, const CMD_C_CATCH_FISH& request, const FlyingBullet& laser);
    void onShellCatch(uint16_t chair, const FlyingBullet& shell);
    void giveBombBack(uint16_t chair, int32_t skill, bool tell);
    // The skills' clocks, once per step: the freeze's end, bombs that never went off.
    void runSkillClocks();
    uint64_t stepsOf(double seconds) const;
    void sendDiamonds(uint16_t chair);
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

    // One step of the sea and of the skills' clocks.
    void advance();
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
    bool frozen_ = false;
    uint64_t frozenUntil_ = 0;

    bool holding_ = false;  // money moved in this turn: what the table sends waits for the commit
    std::vector<Held> held_;
    std::vector<unsigned char> heldBytes_;
    std::vector<std::pair<uint16_t, int64_t>> heldWins_;  // big catches to announce after the commit

    std::vector<std::unique_ptr<TableService>> services_;
    Contest* contest_ = nullptr;  // one of the services
};

template <typename Record>
void FishingTable::sendTo(uint16_t chair, const Record& record, bool reportsMoney) {
    const auto bytes = WriteRecord(record);
    deliver(chair < 32 ? 1u << chair : 0u, Record::kSub, bytes.data(), static_cast<int>(bytes.size()), reportsMoney);
}

template <typename Record>
void FishingTable::sendToReady(const Record& record, bool reportsMoney) {
    const auto bytes = WriteRecord(record);
    deliver(readyChairs(), Record::kSub, bytes.data(), static_cast<int>(bytes.size()), reportsMoney);
}

// Makes the fishing tables of one room; each table's sea is seeded from the room's seed and its
// table id.
room::TableSimulationFactory fishingTables(std::shared_ptr<const SeaAssets> assets, TableSettings settings,
                                           uint32_t roomSeed, std::shared_ptr<MatchRounds> rounds = nullptr);

}  // namespace kelp::server::game
