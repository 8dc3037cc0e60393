// kelp-server as a library: start it inside any process (the game embeds it, tests start one
// per test), on fixed or ephemeral ports, ask for the ports it bound, stop it cleanly.
// The server runs its event loop on a thread of its own plus a small pool for password hashes.
#pragma once

#include "server/core/ConnectionLimits.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/host/RoomService.h"
#include "server/plaza/PlazaSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelp::server {

namespace plaza {
class PlazaService;
}

struct ServerOptions {
    std::string listenHost = "127.0.0.1";
    uint16_t listenPort = 8300;  // balancer and plaza; 0: any free port
    uint16_t roomPort = 0;       // room server on the same host; 0: any free port
    std::string databasePath = ":memory:";
    std::optional<uint32_t> seed;  // randomness of the rules and broadcasts; unset: random
    int hashThreads = 2;
    ConnectionLimits plazaLimits;
    ConnectionLimits roomLimits;
    plaza::PlazaSettings plaza;
    // Replaces the wall clock (tests).
    ServerClock::Source clock;
    // Replaces standard error as the log's destination.
    ServerLog::Sink logSink;
    // The room server; unset: the development room server.
    RoomServiceFactory roomService;
};

class KelpServer {
public:
    KelpServer();
    ~KelpServer();  // stops

    KelpServer(const KelpServer&) = delete;
    KelpServer& operator=(const KelpServer&) = delete;

    // Opens the database, binds both listeners and starts serving. False (with a reason) when
    // any step fails; nothing keeps running then.
    bool start(ServerOptions options, std::string* error);
    // Closes every connection and joins the server's threads. Safe to call twice.
    void stop();

    bool running() const;
    const std::string& host() const;
    uint16_t plazaPort() const;
    uint16_t roomPort() const;

    // Runs `task` on the server's loop and waits for it (tests and tools reach the stores
    // through this, never from their own thread). Never call it from the loop itself.
    void runOnLoop(const std::function<void(plaza::PlazaService&)>& task);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace kelp::server
