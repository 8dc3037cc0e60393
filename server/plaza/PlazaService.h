// The load balancer and plaza server: answers every plaza request of the client over one
// listener (logon by account, game id, registration and visitor, user refresh, room list,
// game-server address, visitor password, free gold and review, broadcast, and the account
// services of AccountServices). Owns the account
// and reward stores; the slow password hashes run on the worker pool and the answers continue
// on the event loop. Everything else runs on the event loop thread.
#pragma once

#include "server/core/HashWorkers.h"
#include "server/plaza/AccountServices.h"
#include "server/core/PacketHandler.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerStats.h"
#include "server/plaza/Broadcaster.h"
#include "server/plaza/LogonThrottle.h"
#include "server/plaza/PlazaSettings.h"
#include "server/plaza/RewardDesk.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"
#include "server/store/LogonStore.h"
#include "server/store/RewardStore.h"

#include <asio.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelp::server {
class ServerLog;
class Session;
}  // namespace kelp::server

namespace kelp::server::plaza {

class PlazaService {
public:
    // Players online in the room at this index of the room list (its room server knows).
    using OnlineCounter = std::function<int32_t(size_t room)>;

    PlazaService(asio::io_context& loop, ServerLog& log, Database& db, HashWorkers& workers,
                 const ServerClock& clock, PlazaSettings settings, uint32_t seed);
    ~PlazaService();

    // Creates the schema, reads the server's key from `keyFile` (made there on first use; kept in
    // memory only when empty) and seeds the gift codes.
    bool init(const std::string& keyFile, std::string* error);
    // Starts the broadcast timers; stop() ends them.
    void start();
    void stop();

    std::unique_ptr<PacketHandler> makeHandler();

    // The port of each room's server, in the order of the room list.
    void setRoomPorts(std::vector<uint16_t> ports) { roomPorts_ = std::move(ports); }
    void setOnlineCounter(OnlineCounter counter) { onlineCounter_ = std::move(counter); }

    // Where a room of the list is served when other processes serve the rooms: its server's
    // address (empty: this host's, as the client reached it) and port, and its players.
    struct RoomLocation {
        std::string host;
        uint16_t port = 0;
        int32_t online = 0;
    };
    // Nothing for a room no live process serves: it leaves the room list, and the game-server
    // answer reports it closed. Replaces the ports and the online counter.
    using RoomLocator = std::function<std::optional<RoomLocation>(size_t room)>;
    void setRoomLocator(RoomLocator locator) { roomLocator_ = std::move(locator); }
    void setStats(ServerStats& stats) { stats_ = &stats; }

    enum class Verified { Ok, Refused, Busy };
    using VerifyDone = std::function<void(Verified, std::optional<Account>)>;
    // Checks the password text that a logon answer gave the client (the room logon sends it
    // back): against the user's ticket in the store (the keyed digest of what the plaza, in any
    // process of the store, gave out), with no hash; otherwise by the
    // slow hash on the worker pool, queued under `address` with the plaza's hashes (an unknown
    // user against the decoy, so that the answer takes as long). A user whose texts keep being
    // wrong from one address waits out a back-off. `done` runs on the loop afterwards, never
    // inside this call; not at all when `wanted` turns false first.
    void verifyUser(uint32_t userId, const std::string& passwordText, const std::string& address,
                    std::shared_ptr<const std::atomic<bool>> wanted, VerifyDone done);

    // Password hashes waiting or running on the workers.
    size_t hashesPending() const { return workers_.pending(); }

    AccountStore& accounts() { return accounts_; }
    LogonStore& logons() { return logons_; }
    RewardStore& rewards() { return rewards_; }
    Broadcaster& broadcaster() { return broadcaster_; }
    AccountServices& services() { return services_; }
    const PlazaSettings& settings() const { return settings_; }
    // The password a visitor of this machine logs on with (what 3/106 and the logon answer carry).
    std::string visitorPasswordFor(const std::string& machineId) const;

    // One request; called by the connection handler.
    PacketHandler::Verdict handle(Session& session, uint16_t main, uint16_t sub,
                                  const unsigned char* payload, int size);
    void onConnectionClosed(Session& session);

private:
    using Verdict = PacketHandler::Verdict;
    using WorkDone = std::function<void(Session&, bool)>;

    Verdict dispatch(Session& s, uint16_t main, uint16_t sub, const unsigned char* payload, int size);
    Verdict onBalancer(Session& s, int size);
    Verdict onAccountLogon(Session& s, const unsigned char* data, int size);
    Verdict onGameIdLogon(Session& s, const unsigned char* data, int size);
    Verdict onRegister(Session& s, const unsigned char* data, int size);
    Verdict onVisitorLogon(Session& s, const unsigned char* data, int size);
    Verdict onVisitorPassword(Session& s, const unsigned char* data, int size);
    Verdict onUserRefresh(Session& s, const unsigned char* data, int size);
    Verdict onRoomList(Session& s, int size);
    Verdict onGameServer(Session& s, const unsigned char* data, int size);
    Verdict onSubscribe(Session& s, int size);
    Verdict onEvaluate(Session& s, uint16_t sub, const unsigned char* data, int size);
    Verdict onFreeGold(Session& s, uint16_t sub, const unsigned char* data, int size);

    // Logon by password: check it on the workers, then answer. `throttleKey` names the account
    // for the wrong-password back-off.
    Verdict checkPasswordThenLogon(Session& s, std::optional<Account> account, std::string digest,
                                   const std::string& throttleKey, const char* what);
    // The keyed digest of a password text a logon answer gave out (the user's ticket).
    std::string ticketDigest(const std::string& passwordText) const;
    // Runs `work` on the workers and `done` on the loop if the session is still open; false
    // (and a "busy" refusal sent) when too many hashes are waiting.
    bool offload(Session& s, std::function<bool()> work, WorkDone done);
    void logonSucceeded(Session& s, const Account& account, const std::string& passwordText,
                        const char* what);
    void logonRefused(Session& s, int32_t code, const std::string& message, const char* why);
    // True when the address of `s` logged on as `userId`; otherwise logs the refusal.
    bool mayActFor(Session& s, uint32_t userId);
    void sendRecord(Session& s, uint16_t main, uint16_t sub, const Bytes& record);

    asio::io_context& loop_;
    Database& db_;
    HashWorkers& workers_;
    const ServerClock& clock_;
    PlazaSettings settings_;
    bool schemaCreated_;  // before the stores, whose statements need the tables
    AccountStore accounts_;
    RewardStore rewards_;
    RewardDesk desk_;
    Broadcaster broadcaster_;
    LogonStore logons_;
    AccountServices services_;  // bank, mail, sign-in, backpack
    OnlineCounter onlineCounter_;
    RoomLocator roomLocator_;
    ServerStats* stats_ = &ServerStats::none();
    std::vector<uint16_t> roomPorts_;
    std::string secret_;
    // A hash of nothing anybody knows: unknown accounts are checked against it, so that an
    // answer takes as long whether the account exists or not.
    std::string decoyHash_;
    LogonThrottle throttle_;
    std::shared_ptr<bool> alive_;
};

}  // namespace kelp::server::plaza
