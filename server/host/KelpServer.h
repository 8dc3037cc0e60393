// kelp-server as a library: start it inside any process (the game embeds it, tests start one
// per test), on fixed or ephemeral ports, ask for the ports it bound (the plaza's and one per
// room of the room list), stop it cleanly.
// The server runs its event loop on a thread of its own plus a small pool for password hashes.
#pragma once

#include "server/core/ConnectionLimits.h"
#include "server/core/HashWorkers.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/game/TableSettings.h"
#include "server/room/RoomServer.h"
#include "server/room/RoomService.h"
#include "server/plaza/PlazaSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelp::server {

namespace plaza {
class PlazaService;
}

struct ServerOptions {
    std::string listenHost = "127.0.0.1";
    uint16_t listenPort = 8300;  // balancer and plaza; 0: any free port
    // The first room's server on the same host, the next rooms on the ports after it; 0: any
    // free ports.
    uint16_t roomPort = 0;
    std::string databasePath = ":memory:";
    // The server's key (visitor passwords derive from it); empty: "<database>.key" beside the
    // database, or none kept for ":memory:".
    std::string keyFile;
    std::optional<uint32_t> seed;  // randomness of the rules and broadcasts; unset: random
    int hashThreads = HashWorkers::defaultThreads();
    ConnectionLimits plazaLimits;
    ConnectionLimits roomLimits;
    plaza::PlazaSettings plaza;
    // Replace the wall clock (seconds) and the steady clock (milliseconds) of the time-outs,
    // heartbeats and back-offs (tests).
    ServerClock::Source clock;
    ServerClock::Source monotonicClock;
    // Replaces standard error as the log's destination.
    ServerLog::Sink logSink;
    // Lines a second the log takes before it leaves lines out, and its window of repeats.
    LogBudget logBudget;
    // The room server of each room; unset: the development room server with fishing tables.
    RoomServiceFactory roomService;
    // The fishing tables of the development room servers: their paths, fish kinds and sea.
    game::TableSettings tables;
    // The development room servers' own pace (heartbeats, score records) and cannon levels; their
    // tables' game comes from `tables`.
    room::RoomServerSettings room;
};

// A room of the room list and the port its server listens on.
struct ServedRoom {
    plaza::RoomListing listing;
    uint16_t port = 0;
};

class KelpServer {
public:
    KelpServer();
    ~KelpServer();  // stops

    KelpServer(const KelpServer&) = delete;
    KelpServer& operator=(const KelpServer&) = delete;

    // Opens the database, binds the plaza's and every room's listener and starts serving. False (with a reason) when
    // any step fails; nothing keeps running then.
    bool start(ServerOptions options, std::string* error);
    // Closes every connection and joins the server's threads. Safe to call twice.
    void stop();

    bool running() const;
    const std::string& host() const;
    uint16_t plazaPort() const;
    // The first room's port (0 when the room list is empty).
    uint16_t roomPort() const;
    // The port of the room of this type and id; 0 when there is no such room.
    uint16_t roomPort(int32_t roomType, int32_t roomId) const;
    // Every room in the order of the room list.
    const std::vector<ServedRoom>& rooms() const;

    // Runs `task` on the server's loop and waits for it (tests and tools reach the stores
    // through this, never from their own thread). Never call it from the loop itself.
    void runOnLoop(const std::function<void(plaza::PlazaService&)>& task);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace kelp::server
