// A fishing table on its own, stepped by hand: a real store and money ledger in memory, players
// made in the store, and a host that writes down every record the table sends and every log line.
// The loop never runs: a test ends the turn itself (endTurn), so nothing happens behind its back.
// The sea makes no fish of its own; tests place the fish they need.
#pragma once

#include "SeaTestSupport.h"
#include "game/protocol/GameRecords.h"
#include "server/core/ServerLog.h"
#include "server/game/FishingTable.h"
#include "server/game/MatchContest.h"
#include "server/game/PkContest.h"
#include "server/store/ContestStore.h"
#include "server/store/MoneyLedger.h"
#include "server/store/Schema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelp::server::test {

// One record as the host was handed it. The payload is a copy, so it can be decoded long after the
// call that sent it has returned.
struct SentRecord {
    uint16_t chair;
    uint16_t sub;
    std::vector<unsigned char> bytes;
};

// The table calls back into the rig as its host. Changes to a player go to the ledger first and,
// once accepted, into the copy in players_. Committing the ledger ends the turn, and onTurnEnded
// then brings the copies and the table in line with the outcome. A typical test seats a player,
// places fish, fires, sends the catch and calls endTurn before reading what is stored.
class TableRig : public room::TableHost, public MoneyLedger::Listener {
public:
    // Settings of a rig: a sea without waves, and whatever the test changes.
    static game::TableSettings quietTable() {
        game::TableSettings settings;
        settings.sea.maxFish = 0;
        settings.sea.warmUpSeconds = 0;
        // About 31 years of sea time, so no periodic scene change falls within a test.
        settings.sea.scenePeriodSeconds = 1e9;
        return settings;
    }

    explicit TableRig(game::TableSettings settings = quietTable(), int32_t roomMinimum = 1)
        : TableRig(settings, fishingRoom(roomMinimum)) {}
    // A table of the room (its kind, id and amount pick its contests and side services).
    TableRig(game::TableSettings settings, const plaza::RoomListing& room) {
        // The stores hold references to the database and the ledger to the account store, so they
        // are built in this order.
        db_ = Database::open(":memory:", nullptr);
        EXPECT_TRUE(db_ && createSchema(*db_));
        accounts_ = std::make_unique<AccountStore>(*db_);
        ledger_ = std::make_unique<MoneyLedger>(*accounts_, loop_, [] { return int64_t{7}; }, log_);
        contests_ = std::make_unique<ContestStore>(*db_);
        // Set before the table is built, because the table receives this rig as its host and
        // room() must already answer with the right room.
        room_ = room;
        std::string error;
        auto assets = game::loadSeaAssets(settings.pathFolder, settings.fishKindsFile, &error);
        EXPECT_TRUE(assets) << error;
        table_ = std::make_unique<game::FishingTable>(*this, assets, settings, 99);
    }
    ~TableRig() override {
        // The table refers to the rig as its host, so it goes while the ledger, the stores and the
        // players still exist. Only then is the rig taken off the ledger as a listener; left to
        // the members' own destruction, the table would outlive that step.
        table_.reset();
        ledger_->forget(this);
    }

    static plaza::RoomListing fishingRoom(int32_t minimum = 1, int32_t roomId = 0) {
        plaza::RoomListing room;
        room.info.roomId = roomId;
        room.info.minCannonMultiple = minimum;
        return room;
    }
    static plaza::RoomListing contestRoom(int32_t roomType, int32_t amount) {
        plaza::RoomListing room;
        room.info.roomType = roomType;
        room.info.amount = amount;
        room.info.minCannonMultiple = 1;
        return room;
    }

    game::FishingTable& table() { return *table_; }
    ContestStore& contests() { return *contests_; }
    // Steps the table (and its services) for this long.
    void run(double seconds) {
        for (uint64_t i = 0; i < game::TableOutlet::stepsOf(seconds); ++i) table_->step();
    }
    // 0 a match, 1 a fishing room (the rig's default is 0), 2 a PK game.
    void setRoomType(int32_t type) { room_.info.roomType = type; }
    game::Sea& sea() { return table_->sea(); }
    AccountStore& accounts() { return *accounts_; }
    MoneyLedger& ledger() { return *ledger_; }

    // A new account with these coins (and diamonds) sits on the chair and starts its game.
    uint32_t seat(uint16_t chair, int64_t gold, uint32_t maxMultiple = 1000, int64_t diamonds = 0) {
        Account a;
        // The running number keeps names unique when a chair is used again: chair 2 may get
        // player2-1 and later player2-2.
        a.account = a.nickName = "player" + std::to_string(chair) + "-" + std::to_string(++made_);
        a.passwordHash = "h";
        a.gold = gold;
        a.diamond = diamonds;
        a.maxCannonMultiple = maxMultiple;
        EXPECT_EQ(accounts_->create(a, {}, 1), AccountStore::Created::Ok);
        // The copy is read back from the store rather than taken from `a`, so it holds what was
        // really saved. It must be in place before the sit call, since the table finds the chair's
        // account through player().
        players_[chair] = *accounts_->findByUserId(a.userId);
        table_->onPlayerSit(chair);
        table_->onPlayerReady(chair);
        return a.userId;
    }
    // As the room does: the turn's money is committed before the seat goes.
    void leave(uint16_t chair) {
        // The commit needs the player still listed: if it fails, onTurnEnded reloads the accounts
        // in players_. The player is then erased before the table hears of the leaving, so during
        // onPlayerLeave the host already answers that the chair is empty and refuses money for it.
        ledger_->commit();
        players_.erase(chair);
        table_->onPlayerLeave(chair);
    }

    // ---- Records into the table ----
    template <typename Record>
    room::TableSimulation::Verdict send(uint16_t chair, const Record& record) {
        // The record is encoded to bytes and handed over under its own sub number, so the table's
        // decoding is tested too. fire and catchWith drop the verdict; a test that needs it calls
        // send itself.
        const auto bytes = WriteRecord(record);
        return table_->onGameRecord(chair, Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
    }
    void fire(uint16_t chair, uint32_t bulletId, float angle = 0.0f, int32_t skill = 0) {
        CMD_C_FIRE shot;
        shot.wChairID = chair;
        shot.fAngle = angle;
        shot.dwBulletID = bulletId;
        shot.nSkillID = skill;
        send(chair, shot);
    }
    void catchWith(uint16_t chair, uint32_t bulletId, std::vector<uint32_t> fish) {
        CMD_C_CATCH_FISH request;
        request.dwBulletID = bulletId;
        // The request has room for ten ids, and further ones are left out without failing the
        // test.
        for (size_t i = 0; i < fish.size() && i < 10; ++i) request.dwFishIDs[i] = fish[i];
        send(chair, request);
    }
    // What the loop's end of turn does.
    void endTurn() { ledger_->commit(); }

    // ---- Fish ----
    // Places fish on a big path, from halfway along it (on screen) plus `start`, `apart` travel
    // units behind each other; a group's mark first when `mark` is set. Returns the ids in order.
    std::vector<uint32_t> place(std::vector<uint16_t> kinds, uint16_t mark = 0, float apart = 30.0f,
                                float start = 0.0f, int32_t pathIndex = 0) {
        std::vector<game::FishSpawn> spawns;
        // With a mark, it and the fish after it share group 0; without one, each fish gets group
        // -1, which means no group.
        if (mark) spawns.push_back(spawnOf(mark, mark ? 0 : -1));
        for (uint16_t kind : kinds) spawns.push_back(spawnOf(kind, mark ? 0 : -1));
        for (auto& s : spawns) s.nPathIndex = pathIndex;
        // spawnOf sets no id, so the ids are read from the spawns only after the launch.
        sea().launch(spawns);
        std::vector<uint32_t> ids;
        float along = start;
        for (const auto& s : spawns) {
            ids.push_back(s.dwFishID);
            if (CFish* fish = sea().find(s.dwFishID)) {
                // On a path 2000 long with the default spacing, the first fish is set at 1000 and
                // the second at 1030. A mark found in the sea takes the first place and shifts the
                // rest by one spacing. A spawn that is not found takes no place, yet its id is
                // still returned.
                fish->SetTravelled(fish->GetPathLength() / 2 + along);
                along += apart;
            }
        }
        table_->step();
        return ids;
    }
    static game::FishSpawn spawnOf(uint16_t kind, int32_t group) {
        game::FishSpawn s;
        s.dwFishKind = kind;
        s.nPathType = FISH_PATH_BIG;
        s.nGroupID = group;
        // The multiple comes from the shared test assets, not from the files named in the table's
        // settings, so a rig given another fish kinds file still spawns with the shared values.
        s.nMultiple = seaAssets().kinds().multiple(kind);
        s.dwRing = kind == game::FishCatalog::kRingKind ? 1 : 0;
        return s;
    }
    // The angle from the chair's cannon straight at a fish.
    float aimAt(uint16_t chair, uint32_t fishId) {
        const CFish* fish = sea().find(fishId);
        EXPECT_TRUE(fish);
        // EXPECT_TRUE does not stop the function, so a missing fish has to return here before it
        // is dereferenced.
        if (!fish) return 0.0f;
        const game::WorldPoint pivot = game::cannonPivot(room_.info.roomType, chair);
        // Zero points straight up the screen, where y gets smaller, and positive angles turn
        // right. A fish 100 to the right of the pivot and 100 above it gives atan2(100, 100),
        // about 0.785.
        return std::atan2(fish->GetX() - pivot.x, -(fish->GetY() - pivot.y));
    }
    // Fires bullet `id` at the fish and steps the table until the bullet has flown to it.
    void fireAt(uint16_t chair, uint32_t id, uint32_t fishId) {
        const float angle = aimAt(chair, fishId);
        fire(chair, id, angle);
        const CFish* fish = sea().find(fishId);
        const game::WorldPoint from = game::cannonMuzzle(room_.info.roomType, chair, angle);
        // Measured once from the muzzle, after the shot and before any step, so the fish's own
        // movement during the flight is not followed. A fish that is gone gives 0 and no steps.
        const float distance = fish ? std::hypot(fish->GetX() - from.x, fish->GetY() - from.y) : 0.0f;
        // A bullet covers 25 units a step: 260 units take 10 steps, and the remainder is dropped.
        for (int i = 0; i < static_cast<int>(distance / 25.0f); ++i) table_->step();
    }
    Database& database() { return *db_; }

    // ---- What came out ----
    std::vector<SentRecord> sent;
    std::vector<std::string> logLines;

    template <typename Record>
    std::vector<Record> received(uint16_t chair) const {
        std::vector<Record> out;
        for (const SentRecord& r : sent)
            if (r.chair == chair && r.sub == Record::kSub) {
                Record record;
                // A record that fails to decode fails the test but is still added, so the result
                // keeps one entry for each matching record sent.
                EXPECT_TRUE(ReadRecord(r.bytes.data(), static_cast<int>(r.bytes.size()), record));
                out.push_back(record);
            }
        return out;
    }
    size_t count(uint16_t chair, uint16_t sub) const {
        size_t n = 0;
        for (const SentRecord& r : sent) n += r.chair == chair && r.sub == sub;
        return n;
    }
    // Reads the store, while player() gives the rig's copy; comparing the two shows whether they
    // agree. An empty chair makes at() throw.
    int64_t storedGold(uint16_t chair) { return accounts_->findByUserId(players_.at(chair).userId)->gold; }
    Account stored(uint16_t chair) { return *accounts_->findByUserId(players_.at(chair).userId); }
    // On a non-const rig this overload is chosen, and it throws for an empty chair. The const one
    // below, which implements the host interface, returns null instead.
    const Account& player(uint16_t chair) { return players_.at(chair); }

    // ---- TableHost ----
    uint16_t tableId() const override { return 0; }
    const plaza::RoomListing& room() const override { return room_; }
    asio::io_context& loop() override { return loop_; }
    const Account* player(uint16_t chair) const override {
        auto it = players_.find(chair);
        return it == players_.end() ? nullptr : &it->second;
    }
    void sendTo(uint16_t chair, uint16_t main, uint16_t sub, const void* data, int size) override {
        EXPECT_EQ(main, MDM_GF_GAME_RECORDS);
        const auto* bytes = static_cast<const unsigned char*>(data);
        sent.push_back({chair, sub, std::vector<unsigned char>(bytes, bytes + size)});
    }
    void sendToTable(uint16_t main, uint16_t sub, const void* data, int size) override {
        // A broadcast is written down once for each seated player, in chair order, so count() for
        // a single chair sees it once.
        for (auto& [chair, account] : players_) sendTo(chair, main, sub, data, size);
    }
    bool applyMoney(uint16_t chair, int64_t gold, int64_t diamond, const char* reason) override {
        auto it = players_.find(chair);
        if (it == players_.end()) return false;
        MoneyLedger::Balance balance;
        // The ledger decides first, and a refusal leaves the copy untouched. On success the copy
        // takes the balance the ledger reports instead of adding the amounts itself, so the two
        // cannot drift apart.
        if (!ledger_->change(it->second.userId, {gold, diamond, 0}, reason, this, balance)) return false;
        it->second.gold = balance.gold;
        it->second.diamond = balance.diamond;
        return true;
    }
    bool saveProgress(uint16_t chair, uint32_t level, int64_t experience) override {
        auto it = players_.find(chair);
        if (it == players_.end() || !ledger_->saveProgress(it->second.userId, level, experience, this)) return false;
        it->second.level = level;
        it->second.experience = experience;
        return true;
    }
    bool saveCannonType(uint16_t chair, uint32_t type) override {
        auto it = players_.find(chair);
        if (it == players_.end() || !ledger_->saveCannonType(it->second.userId, type, this)) return false;
        it->second.cannonType = type;
        return true;
    }
    bool saveMaxCannonMultiple(uint16_t chair, uint32_t from, uint32_t to) override {
        auto it = players_.find(chair);
        if (it == players_.end()) return false;
        if (ledger_->saveMaxCannonMultiple(it->second.userId, from, to, this) != AccountStore::Changed::Done) {
            // A refusal can mean the copy was out of date, so the whole account is read again and
            // the table's next look at the player sees the stored multiple.
            it->second = *accounts_->findByUserId(it->second.userId);
            return false;
        }
        it->second.maxCannonMultiple = to;
        return true;
    }
    std::vector<uint32_t> ownedWeapons(uint16_t chair) const override {
        auto it = players_.find(chair);
        return it == players_.end() ? std::vector<uint32_t>{} : ledger_->ownedWeapons(it->second.userId);
    }
    bool addWeapon(uint16_t chair, uint32_t weapon) override {
        auto it = players_.find(chair);
        // Only a newly added weapon counts as success; every other outcome is false, as is an
        // empty chair.
        return it != players_.end() && ledger_->addWeapon(it->second.userId, weapon, this) == WeaponStore::Added::New;
    }
    bool removeWeapon(uint16_t chair, uint32_t weapon) override {
        auto it = players_.find(chair);
        return it != players_.end() && ledger_->removeWeapon(it->second.userId, weapon, this);
    }
    // The cannon ladder the table's room offers.
    std::vector<room::CannonLevel> levels = room::defaultCannonLevels();
    const std::vector<room::CannonLevel>& cannonLevels() const override { return levels; }
    bool saveGuideStage(uint16_t chair, uint32_t stage) override {
        auto it = players_.find(chair);
        if (it == players_.end() || !ledger_->saveGuideStage(it->second.userId, stage, this)) return false;
        it->second.guideStage = stage;
        return true;
    }
    bool changeItem(uint16_t chair, int32_t item, int64_t delta, const char* reason, int64_t& count) override {
        auto it = players_.find(chair);
        // With keepsItems off, the change is refused before the ledger is asked, and `count` is
        // left as the caller set it.
        if (!keepsItems || it == players_.end()) return false;
        return ledger_->changeItem(it->second.userId, static_cast<uint32_t>(item), delta, reason, this, count);
    }
    bool keepsItems = true;
    // What the store holds of the seated player's item, and a way to give some.
    int64_t itemCount(uint16_t chair, int32_t item) {
        // An item without an entry in the ledger's list counts as 0.
        for (const ItemStore::Stock& stock : ledger_->items(players_.at(chair).userId))
            if (stock.itemId == static_cast<uint32_t>(item)) return stock.count;
        return 0;
    }
    void giveItem(uint16_t chair, int32_t item, int64_t count) {
        int64_t left = 0;
        // No listener is passed, unlike in changeItem, so this gift does not sign the rig up to
        // hear of the turn's end. The commit that follows also ends whatever turn is already open.
        EXPECT_TRUE(ledger_->changeItem(players_.at(chair).userId, static_cast<uint32_t>(item), count, "test", nullptr, left));
        ledger_->commit();
    }
    // A new account's diamonds.
    void setDiamonds(uint16_t chair, int64_t diamonds) {
        Account& a = players_.at(chair);
        MoneyLedger::Balance balance;
        // The ledger takes differences, not totals: going from 30 diamonds to 100 books +70, and
        // going back books -70.
        EXPECT_TRUE(ledger_->change(a.userId, {0, diamonds - a.diamond, 0}, "test", nullptr, balance));
        ledger_->commit();
        a.diamond = balance.diamond;
    }
    bool announceWin(uint16_t, int64_t gold, const std::string&) override {
        // Only the amount is kept; the chair and the text are dropped.
        wins.push_back(gold);
        return true;
    }
    void log(uint16_t, const std::string& line) override { logLines.push_back(line); }
    bool applyPhoneBill(uint16_t chair, int64_t phoneBill, const char* reason) override {
        auto it = players_.find(chair);
        if (it == players_.end()) return false;
        MoneyLedger::Balance balance;
        // The phone bill is the third amount of a ledger change; gold and diamonds stay at 0 and
        // their copies are not touched.
        if (!ledger_->change(it->second.userId, {0, 0, phoneBill}, reason, this, balance)) return false;
        it->second.phoneBill = static_cast<uint32_t>(balance.phoneBill);
        return true;
    }
    bool recordInTurn(const std::function<bool(ContestStore&)>& write) override {
        // The write runs inside the ledger's record call, with the rig as listener, so contest
        // rows belong to the same turn as the money.
        return ledger_->record([&] { return write(*contests_); }, this);
    }
    ContestStore* contestStore() override { return contests_.get(); }
    int64_t today() const override { return day; }
    int64_t nowSeconds() const override { return now; }
    // The day and the seconds are independent values that tests set by hand; moving one does not
    // move the other.
    int64_t day = 20000;
    int64_t now = 1700000000;
    std::vector<int64_t> wins;

private:
    void onTurnEnded(bool committed) override {
        // After a failed commit the copies still hold the turn's changes: a player with 1000 gold
        // who spent 10 shows 990 while the store has 1000. They are reloaded before the table is
        // told, so that it reads the restored accounts when it reacts.
        if (!committed)
            for (auto& [chair, account] : players_) account = *accounts_->findByUserId(account.userId);
        table_->onTurnEnded(committed);
    }

    // Members are destroyed from the last to the first, so the loop, the log and the database
    // outlive the stores and the ledger that refer to them. Keep that order when adding members.
    asio::io_context loop_;
    ServerLog log_ = ServerLog::silent();
    std::unique_ptr<Database> db_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<MoneyLedger> ledger_;
    std::unique_ptr<ContestStore> contests_;
    plaza::RoomListing room_;
    std::map<uint16_t, Account> players_;
    std::unique_ptr<game::FishingTable> table_;
    int made_ = 0;
};

}  // namespace kelp::server::test
