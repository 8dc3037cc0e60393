// The money and items of seated players, written through as they change. Every change of one
// turn of the event loop goes into one transaction (a skill bought with diamonds and the item it
// gives land together or not at all), which a task posted behind the turn's handlers commits;
// the tables hold the answers that report the changes until they hear of that commit, so a crash
// loses no coin a player was told about. Another transaction on the database (a plaza request)
// commits the open turn first. Used from the event loop thread only.
#pragma once

#include "server/store/AccountStore.h"
#include "server/store/ItemStore.h"
#include "server/store/WeaponStore.h"

#include <asio/io_context.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kelp::server {

class ServerLog;

class MoneyLedger {
public:
    // Told once when the turn it took part in has ended.
    class Listener {
    public:
        virtual ~Listener() = default;
        // True: the turn's changes are in the database. False: they were rolled back (the
        // totals the changes gave are void; read the accounts again).
        virtual void onTurnEnded(bool committed) = 0;
    };

    struct Stats {
        uint64_t turns = 0;        // turns committed
        uint64_t failedTurns = 0;  // turns rolled back
        uint64_t changes = 0;      // writes in committed turns
        uint64_t largestTurn = 0;  // writes in the largest committed turn
    };

    // `now` gives the money log's time stamps.
    MoneyLedger(AccountStore& accounts, asio::io_context& loop, std::function<int64_t()> now, ServerLog& log);
    // Commits an open turn.
    ~MoneyLedger();

    MoneyLedger(const MoneyLedger&) = delete;
    MoneyLedger& operator=(const MoneyLedger&) = delete;

    using Balance = AccountStore::Balance;
    // Changes the player's money (logged with `reason`) in this turn; `listener` hears when the
    // turn ends. False when refused (an unknown user, a total below zero) or when the database
    // fails (the turn will then be rolled back).
    bool change(uint32_t userId, const AccountStore::MoneyChange& change, const char* reason, Listener* listener,
                Balance& balance);
    // The player's level and experience, and cannon type, in this turn.
    bool saveProgress(uint32_t userId, uint32_t level, int64_t experience, Listener* listener);
    bool saveCannonType(uint32_t userId, uint32_t cannonType, Listener* listener);
    // Other rows that go with this turn's money (a contest's entry, a stake, a claim), written by
    // `write` inside the turn's transaction. False when it fails: the turn is then rolled back.
    bool record(const std::function<bool()>& write, Listener* listener);
    Database& database() { return db_; }
    bool saveGuideStage(uint32_t userId, uint32_t stage, Listener* listener);
    // Changes how many of an item the player owns by `delta` (negative: spends) in this turn,
    // logged with `reason`; `count` gets what it leaves. False when refused (a spend of more than
    // the player owns) or when the database fails (the turn will then be rolled back).
    bool changeItem(uint32_t userId, uint32_t itemId, int64_t delta, const char* reason, Listener* listener,
                    int64_t& count);
    // The items the player owns now (this turn's changes included).
    std::vector<ItemStore::Stock> items(uint32_t userId) { return items_.list(userId); }
    // The player's highest unlocked cannon multiple from `from` to `to` in this turn; Refused when
    // the store holds another one. A failed write rolls the turn back.
    AccountStore::Changed saveMaxCannonMultiple(uint32_t userId, uint32_t from, uint32_t to, Listener* listener);
    // The weapons the player bought; one more (Owned: he had it already) or one taken back, in
    // this turn. A failed write rolls the turn back.
    std::vector<uint32_t> ownedWeapons(uint32_t userId) { return weapons_.owned(userId); }
    WeaponStore::Added addWeapon(uint32_t userId, uint32_t weaponId, Listener* listener);
    bool removeWeapon(uint32_t userId, uint32_t weaponId, Listener* listener);

    // A listener that goes away before its turn ends.
    void forget(Listener* listener);
    // Ends the turn now (the posted task does it otherwise); nothing when none is open.
    void commit();
    bool turnOpen() const { return open_; }

    const Stats& stats() const { return stats_; }

private:
    bool begin(Listener* listener);

    AccountStore& accounts_;
    Database& db_;
    WeaponStore weapons_;
    asio::io_context& loop_;
    std::function<int64_t()> now_;
    ServerLog& log_;
    ItemStore items_;
    bool open_ = false;
    bool broken_ = false;  // a write failed: the turn is rolled back
    bool ending_ = false;
    uint64_t writes_ = 0;
    Stats stats_;
    std::vector<Listener*> listeners_;  // of the open turn
    std::vector<Listener*>* telling_ = nullptr;  // of the turn being told of its end
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelp::server
