// The development server's room server: room logon with the password text the plaza issued
// (checked on the worker pool), the room's users and tables, sit-down, quick sit and stand-up
// with the checks a server makes, status broadcasts and each user's own score records, heartbeats,
// and the game frame. One RoomServer is one room of the room list, on a listener of its own; each
// of its tables carries a TableSimulation for its game. Runs on the event loop thread.
#pragma once

#include "server/core/SendQueue.h"
#include "server/room/RoomService.h"
#include "server/room/RoomWire.h"
#include "server/room/TableSimulation.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kelp::server {
class ContestStore;
class Session;
}

namespace kelp::server::room {

struct RoomServerSettings {
    // Unset: the room's own table count from the room list.
    std::optional<uint16_t> tableCount;
    uint16_t chairsPerTable = 4;
    // A heartbeat after this much silence from the server; the client's time-out is 4 s.
    std::chrono::milliseconds keepAlive{2500};
    std::vector<CannonLevel> cannonLevels = defaultCannonLevels();
    // A seated player's changing coins reach its score record at most this often (0: after
    // every turn that changed them); at once when the player stands up.
    std::chrono::milliseconds scoreInterval{1000};
    // The game of each table (unset: a table without a game, which accepts and ignores records).
    TableSimulationFactory simulation;
};

class RoomServer : public RoomService {
public:
    RoomServer(RoomContext& context, RoomServerSettings settings);
    ~RoomServer() override;

    std::unique_ptr<PacketHandler> makeHandler() override;
    int32_t onlineCount() const override;
    void stop() override;

    size_t userCount() const { return users_.size(); }
    const plaza::RoomListing& room() const { return context_.room; }

    // ---- Called by the connections ----
    using Verdict = PacketHandler::Verdict;
    Verdict onPacket(Session& s, uint32_t& userId, uint16_t main, uint16_t sub, const unsigned char* data, int size);
    void onClosed(Session& s, uint32_t userId);

private:
    struct User {
        Account account;
        PlayerState state;
        std::weak_ptr<Session> session;
        uint64_t sessionId = 0;
        // Order of arrival: a newcomer is sent the users that came before it; later ones reach it
        // as they arrive.
        uint64_t arrival = 0;
        // The items the user owns, as the user record carries them.
        std::vector<ItemStock> items;
        // The user-enter packet as it goes on the wire, shared by the queues of the newcomers of
        // a crowded room; dropped whenever the account, the items or the state changes.
        SharedPacket enterPacket;
    };
    class Table;

    Verdict onLogon(Session& s, uint32_t& userId, const unsigned char* data, int size);
    void finishLogon(Session& s, uint32_t& userId, const Account& account);
    // Sends the newcomer the users after `after` (by user id) that came before it, a chunk at a
    // time as its connection drains, then the logon finish.
    void sendRoster(uint32_t newcomer, uint64_t sessionId, uint32_t after);
    Verdict onTableRequest(Session& s, User& user);
    Verdict onSitDown(Session& s, User& user, Seat seat);
    Verdict onQuickSit(Session& s, User& user);
    Verdict onStandUp(Session& s, User& user, const StandUp& request);
    Verdict onFrame(Session& s, User& user, uint16_t sub, const unsigned char* data, int size);

    // A refusal the client shows and that ends its session (3/103).
    void refuse(Session& s, const char* message, const char* why);
    void seat(User& user, Seat seat);
    void standUp(User& user);
    void setStatus(User& user, uint8_t status);
    const SharedPacket& enterPacketOf(User& user);
    void sendTo(User& user, uint16_t main, uint16_t sub, const Bytes& payload);
    void broadcast(uint16_t main, uint16_t sub, const Bytes& payload, uint32_t except = 0);
    User* userAt(Seat seat);
    // The scene of the user's table (0 without one), for the status records.
    uint32_t sceneOf(const User& user) const;
    bool moveMoney(Table& table, uint32_t userId, int64_t gold, int64_t diamond, const char* reason,
                   int64_t phoneBill = 0);
    // Takes the user's account and items from the store again (its totals after a refused or
    // rolled-back change).
    void reload(uint32_t userId);
    void loadItems(User& user);
    // The user's score goes out with the next score records; `flushScores` sends them.
    void noteScore(uint32_t userId);
    void flushScores();
    void sendScoreNow(uint32_t userId);
    void sendScore(User& user);

    RoomContext context_;  // a copy: the caller's lives only while the server starts
    std::unique_ptr<ContestStore> contests_;
    RoomServerSettings settings_;
    std::map<uint32_t, User> users_;  // by user id; ordered, so lists come in a stable order
    std::vector<std::unique_ptr<Table>> tables_;
    std::vector<uint32_t> pendingScores_;
    asio::steady_timer scoreTimer_;
    bool scoreTimerArmed_ = false;
    uint64_t arrivals_ = 0;
    std::shared_ptr<bool> alive_;
};

// A room server whose tables carry no game (they accept and ignore game records).
std::unique_ptr<RoomService> makeRoomServer(RoomContext& context);

}  // namespace kelp::server::room
