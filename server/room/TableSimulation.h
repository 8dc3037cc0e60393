// Where a table's game plugs into the room server: one TableSimulation per table, made by a
// factory, told who sits and leaves, given the table's game records (main 200), and acting on the
// table through its TableHost (its room's kind, enter score and cannon multiples; send to a chair
// or the whole table, pay or charge a player, give or spend its items, keep a player's level,
// highest cannon multiple and weapons, announce a big win).
// Money moves in the loop's turn and is committed when the turn ends; the table hears of it and
// only then sends what reports it. Everything runs on the event loop thread.
#pragma once

#include "server/core/PacketHandler.h"
#include "server/plaza/PlazaSettings.h"
#include "server/room/RoomWire.h"
#include "server/store/Account.h"

#include <asio.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelp::server {
class ContestStore;
}

namespace kelp::server::room {

class TableHost {
public:
    virtual ~TableHost() = default;
    virtual uint16_t tableId() const = 0;
    // Chairs 0 … chairCount() − 1.
    virtual uint16_t chairCount() const { return 4; }
    // The room the table belongs to, as the room list shows it.
    virtual const plaza::RoomListing& room() const = 0;
    virtual asio::io_context& loop() = 0;
    // The account of the player on `chair`, or null for an empty chair.
    virtual const Account* player(uint16_t chair) const = 0;
    virtual void sendTo(uint16_t chair, uint16_t main, uint16_t sub, const void* data, int size) = 0;
    virtual void sendToTable(uint16_t main, uint16_t sub, const void* data, int size) = 0;
    // Moves the player's money in this turn (stored with `reason` in the money log) and keeps the
    // player's totals (player(chair) shows them at once); the room hears the new score once the
    // turn is committed. False when the player is gone or the change would go below zero (the
    // totals are then read from the store again).
    virtual bool applyMoney(uint16_t chair, int64_t gold, int64_t diamond, const char* reason) = 0;
    // The seated player's level and experience within it, and cannon type, saved in this turn.
    virtual bool saveProgress(uint16_t /*chair*/, uint32_t /*level*/, int64_t /*experience*/) { return false; }
    virtual bool saveCannonType(uint16_t /*chair*/, uint32_t /*cannonType*/) { return false; }
    // The next step of the seated player's beginner guide, saved in this turn.
    virtual bool saveGuideStage(uint16_t /*chair*/, uint32_t /*stage*/) { return false; }
    // Changes how many of an item the seated player owns (negative: spends) in this turn, stored
    // with `reason`; `count` gets what it leaves. False when the player is gone, a spend finds too
    // few, or there is no backpack to keep items in.
    virtual bool changeItem(uint16_t /*chair*/, int32_t /*itemId*/, int64_t /*delta*/, const char* /*reason*/,
                            int64_t& /*count*/) {
        return false;
    }
    // Moves the seated player's highest unlocked cannon multiple from `from` to `to` in this turn
    // (player(chair) shows it at once); false when the store holds another one (the account is
    // read again) or when it fails.
    virtual bool saveMaxCannonMultiple(uint16_t /*chair*/, uint32_t /*from*/, uint32_t /*to*/) { return false; }
    // The weapons the seated player bought; one more in this turn (false when he has it already or
    // it fails), or one taken back.
    virtual std::vector<uint32_t> ownedWeapons(uint16_t /*chair*/) const { return {}; }
    virtual bool addWeapon(uint16_t /*chair*/, uint32_t /*weapon*/) { return false; }
    virtual bool removeWeapon(uint16_t /*chair*/, uint32_t /*weapon*/) { return false; }
    // The cannon multiples of the room and the diamonds that unlock them.
    virtual const std::vector<CannonLevel>& cannonLevels() const {
        static const std::vector<CannonLevel> levels = defaultCannonLevels();
        return levels;
    }
    // Phone credit for the seated player, moved like applyMoney's coins.
    virtual bool applyPhoneBill(uint16_t /*chair*/, int64_t /*phoneBill*/, const char* /*reason*/) { return false; }
    // The table's own rows (contest entries, stakes, task progress, claims), written by `write`
    // in this turn's transaction with the money the table moves; false when there is no store or
    // the write fails (the turn is then rolled back).
    virtual bool recordInTurn(const std::function<bool(ContestStore&)>& /*write*/) { return false; }
    // The same store for reading, outside any write (null without one).
    virtual ContestStore* contestStore() { return nullptr; }
    // The day number in the server's zone (what "once a day" counts by), and the wall clock.
    virtual int64_t today() const { return 0; }
    virtual int64_t nowSeconds() const { return 0; }
    // One line in the server's log, under the connection of the player on `chair`.
    virtual void log(uint16_t /*chair*/, const std::string& /*line*/) {}
    // Announces a gain to every broadcast subscriber when it is big enough; true when it was.
    virtual bool announceWin(uint16_t chair, int64_t gold, const std::string& what) = 0;
};

class TableSimulation {
public:
    using Verdict = PacketHandler::Verdict;

    virtual ~TableSimulation() = default;
    virtual void onPlayerSit(uint16_t /*chair*/) {}
    virtual void onPlayerLeave(uint16_t /*chair*/) {}
    // The game status and scene a player gets after sending the game option.
    virtual uint8_t gameStatus() const { return 0; }
    virtual std::vector<unsigned char> sceneFor(uint16_t /*chair*/) { return {}; }
    // The player on `chair` has its status and scene: the game's own records may follow now.
    virtual void onPlayerReady(uint16_t /*chair*/) {}
    // The scene (sea background) the table shows, as the user status records report it.
    virtual uint32_t sceneId() const { return 0; }
    // A game record (main 200) of the player on `chair`; Refuse closes that player's connection.
    virtual Verdict onGameRecord(uint16_t /*chair*/, uint16_t /*sub*/, const unsigned char* /*data*/, int /*size*/) {
        return Verdict::Accept;
    }
    // The money the table moved in this turn is committed (true), or was rolled back (false: the
    // seated players' totals have been read from the store again): what reports it may go now.
    virtual void onTurnEnded(bool /*committed*/) {}
};

using TableSimulationFactory = std::function<std::unique_ptr<TableSimulation>(TableHost&)>;

}  // namespace kelp::server::room
