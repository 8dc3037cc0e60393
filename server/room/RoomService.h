// The seam where the room servers join kelp-server: one listener per room of the plaza's room
// list, each with a room service of its own (its connections and, behind them, its tables),
// sharing the loop, the log, the clock and the plaza's accounts. Until a room server is plugged
// in, RoomGate holds the ports.
#pragma once

#include "server/core/PacketHandler.h"
#include "server/core/ServerStats.h"
#include "server/plaza/PlazaSettings.h"

#include <asio.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace kelp::server {

class MoneyLedger;
class ServerClock;
class ServerLog;
namespace plaza {
class PlazaService;
}

class RoomService {
public:
    virtual ~RoomService() = default;
    // A handler for one connection of the room's listener.
    virtual std::unique_ptr<PacketHandler> makeHandler() = 0;
    // Players in the room, for the plaza's room list.
    virtual int32_t onlineCount() const { return 0; }
    // Tables with at least one player seated.
    virtual int32_t tablesRunning() const { return 0; }
    // Called on the loop before the listeners close.
    virtual void stop() {}
};

struct RoomContext {
    asio::io_context& loop;
    ServerLog& log;
    const ServerClock& clock;
    plaza::PlazaService& plaza;  // accounts, password checks, broadcast of big wins
    uint32_t seed;
    plaza::RoomListing room;  // the room this service is
    MoneyLedger& money;       // the seated players' money, committed per turn of the loop
    ServerStats& stats = ServerStats::none();
    // Whether this process serves the room now; unset: always. A process of split roles that
    // waits to take the room over, or lost it to another, lets nobody in.
    std::function<bool()> serving;
};

// Called once for each room of the room list.
using RoomServiceFactory = std::function<std::unique_ptr<RoomService>(RoomContext&)>;

}  // namespace kelp::server
