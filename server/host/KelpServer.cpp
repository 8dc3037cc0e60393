/*
 * Builds a game server out of a database, hash workers, a plaza service, a service and listener
 * for each served room and optional metrics, and runs them on one asio loop in its own thread. The
 * role picks the parts: one process may hold plaza and rooms together, or separate processes may
 * share a store, where RoomHeartbeat registers rooms and RoomDirectory finds them. start() checks,
 * builds and binds on the caller's thread and launches the loop last, so a failure only has to
 * drop what was built. After that, live state is reached by posting to the loop and waiting.
 * stop() shuts the parts down on the loop, joins the thread and then destroys users before what
 * they use.
 */
#include "server/host/KelpServer.h"

#include "server/core/HashWorkers.h"
#include "server/core/Listener.h"
#include "server/game/FishingTable.h"
#include "server/host/RoomGate.h"
#include "server/host/ServerMetrics.h"
#include "server/plaza/PlazaService.h"
#include "server/room/RoomServer.h"
#include "server/store/ContestStore.h"
#include "server/store/Database.h"
#include "server/store/MoneyLedger.h"
#include "server/store/ServerKey.h"

#include <algorithm>
#include <future>
#include <random>
#include <thread>

namespace kelp::server {

namespace {

// Without a default label the compiler can warn when a new role is not handled here; All leaves
// the switch and gets the final return.
const char* roleName(ServerRole role) {
    switch (role) {
        case ServerRole::Plaza: return "plaza";
        case ServerRole::Rooms: return "rooms";
        case ServerRole::All: break;
    }
    return "all";
}

// The rooms of the list this process serves, by index; empty `keys`: all of them.
bool chooseRooms(const std::vector<plaza::RoomListing>& listings, const std::vector<std::string>& keys,
                 std::vector<size_t>& chosen, std::string& why) {
    // The result holds positions in the list, in list order. A key given twice in `keys` therefore
    // does not serve its room twice, while two listings with the same key are both taken.
    chosen.clear();
    for (size_t i = 0; i < listings.size(); ++i) {
        const std::string key = plaza::roomKey(listings[i].info);
        if (keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) chosen.push_back(i);
    }
    // A second pass over the keys catches one that matches nothing. With listings A and B and keys
    // A and X, `chosen` is already {0} when X makes the call fail, so a caller must not use
    // `chosen` after false.
    for (const std::string& key : keys) {
        const bool known = std::any_of(listings.begin(), listings.end(),
                                       [&](const plaza::RoomListing& l) { return plaza::roomKey(l.info) == key; });
        if (!known) {
            why = "--rooms names " + key + ", which is not in the room list";
            return false;
        }
    }
    return true;
}

std::string roomName(const plaza::RoomListing& room) {
    if (!room.name.empty()) return room.name;
    return plaza::roomKey(room.info);
}

}  // namespace

// Everything that lives from start() to stop(). A failed start() drops it with a plain reset,
// which destroys members in reverse order of declaration: `log`, `clock` and `loop` stand first
// because the others hold references to them.
struct KelpServer::Parts {
    // One room of the list: its service and its listener.
    struct Room {
        std::unique_ptr<RoomService> service;
        // Declared after `service` so that it is destroyed before it: the handlers it makes come
        // from that service.
        std::unique_ptr<Listener> listener;
    };

    ServerLog log;
    ServerClock clock;
    asio::io_context loop{1};
    std::unique_ptr<Database> db;
    std::unique_ptr<HashWorkers> workers;
    std::unique_ptr<plaza::PlazaService> plaza;
    std::unique_ptr<MoneyLedger> money;
    std::unique_ptr<RoomHeartbeat> heartbeat;
    std::unique_ptr<RoomDirectory> directory;
    std::unique_ptr<ServerMetrics> metrics;
    std::unique_ptr<asio::steady_timer> sampler;
    std::vector<Room> rooms;
    // Runs parallel to `rooms`: entry k of both is the same room, and several loops index the two
    // together.
    std::vector<ServedRoom> served;
    std::unique_ptr<Listener> plazaListener;
    // Keeps loop.run() from returning while no handler is pending; optional so that start() can
    // create it late and stop() can release it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    // Joinable only between a successful start() and stop(), which is what running() tests.
    std::thread thread;
    std::string host;
    uint16_t plazaPort = 0;
};

KelpServer::KelpServer() = default;

KelpServer::~KelpServer() { stop(); }

bool KelpServer::start(ServerOptions options, std::string* error) {
    stop();
    // Usable only before the thread is launched: destroying a joinable std::thread would end the
    // process. Every failing step therefore comes before that point.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        parts_.reset();
        return false;
    };
    parts_ = std::make_unique<Parts>();
    Parts& p = *parts_;
    if (options.logSink) p.log.setSink(options.logSink);
    // Captures the clock object by reference, so the log also follows the replacement clock
    // assigned two lines below.
    p.log.setClock([&clock = p.clock] { return clock.nowMilliseconds(); });
    p.log.setBudget(options.logBudget);
    if (options.clock || options.monotonicClock) p.clock = ServerClock(options.clock, options.monotonicClock);
    uint32_t seed = options.seed ? *options.seed : std::random_device{}();

    // A role other than All means that other processes use the same store, which a private
    // in-memory database cannot offer.
    const bool shared = options.role != ServerRole::All;
    const bool postgres = Database::isPostgresUrl(options.databasePath);
    if (shared && (options.databasePath.empty() || options.databasePath == ":memory:"))
        return fail(std::string("--role ") + roleName(options.role) +
                    " shares its store with other processes: --db wants a file or a postgresql:// URL");
    // A password in the URL would sit in the process list, the configuration file and its print.
    if (postgres && (Database::describe(options.databasePath) != options.databasePath ||
                     options.databasePath.find("password=") != std::string::npos))
        return fail("the PostgreSQL password goes in PGPASSWORD or ~/.pgpass, not in the --db URL");
    if (postgres && options.keyFile.empty())
        return fail("a PostgreSQL store needs --key-file: every process of the store is given the same key file");
    // Besides refusing a pointless option, this ensures that role All serves the whole list, which
    // the online counter below relies on when it uses a list index as a position in `rooms`.
    if (!options.roomKeys.empty() && options.role != ServerRole::Rooms) return fail("--rooms is for --role rooms");

    std::string why;
    p.db = Database::open(options.databasePath, &why);
    if (!p.db) return fail("cannot open the database " + Database::describe(options.databasePath) + ": " + why);
    if (options.metrics.port) {
        p.metrics = std::make_unique<ServerMetrics>();
        if (!p.metrics->serve(options.metrics.host, *options.metrics.port, &why)) return fail(why);
        // The observer keeps a bare pointer to the metrics, so stop() destroys the database before
        // them.
        p.db->setCommitObserver([metrics = p.metrics.get()](double seconds, bool ok) { metrics->committed(seconds, ok); });
    }
    // Made before the plaza service, which takes the workers by reference.
    p.workers = std::make_unique<HashWorkers>(options.hashThreads);
    p.plaza = std::make_unique<plaza::PlazaService>(p.loop, p.log, *p.db, *p.workers, p.clock,
                                                    std::move(options.plaza), seed);
    const std::string keyFile = options.keyFile.empty() ? keyFileFor(options.databasePath) : options.keyFile;
    if (!p.plaza->init(keyFile, &why)) return fail(why);
    // Without metrics the services get the do-nothing object from none(), so they can report
    // through one reference in both cases.
    ServerStats& stats = p.metrics ? static_cast<ServerStats&>(*p.metrics) : ServerStats::none();
    p.plaza->setStats(stats);
    p.money = std::make_unique<MoneyLedger>(p.plaza->accounts(), p.loop, [clock = &p.clock] { return clock->nowSeconds(); },
                                            p.log);
    // Duels the last run did not finish give their stakes back. Beside other processes of a shared
    // store a held stake may be a duel another process is playing: only a process that serves
    // everything gives them back.
    if (options.role == ServerRole::All)
        if (const int refunded = ContestStore(*p.db).refundHeldStakes(p.plaza->accounts(), p.clock.nowSeconds()))
            p.log.linef("pk: %d stakes of unfinished duels given back", refunded);

    // A factory given by the caller replaces the default one entirely; the fishing files are then
    // not loaded and cannot make the start fail.
    RoomServiceFactory roomService = std::move(options.roomService);
    if (!roomService) {
        auto assets = game::loadSeaAssets(options.tables.pathFolder, options.tables.fishKindsFile, &why);
        if (!assets) return fail("the fishing tables cannot start: " + why);
        if (!game::loadLevelTable(options.tables.economy.levelTableFile, &why))
            return fail("the fishing tables cannot start: " + why);
        // Holds its own copies of the settings and shares `assets` between rooms. Each call copies
        // `room` again, so the two chairs set for a room of type 2 do not carry over to the next
        // room.
        roomService = [assets, tables = options.tables, room = options.room](RoomContext& context) -> std::unique_ptr<RoomService> {
            room::RoomServerSettings settings = room;
            // Stays null for every room type but 0; fishingTables() is then called without rounds.
            std::shared_ptr<game::MatchRounds> rounds;
            const int32_t kind = context.room.info.roomType;
            // A match room's rounds rank the tries of all its tables and pay prizes by mail.
            if (kind == 0)
                rounds = std::make_shared<game::MatchRounds>(
                    tables.contests, [clock = &context.clock] { return clock->nowSeconds(); },
                    game::plazaPrizeOffice(context.plaza));
            // A PK table seats the two duellists.
            if (kind == 2) settings.chairsPerTable = 2;
            settings.simulation = game::fishingTables(assets, tables, context.seed, rounds);
            return std::make_unique<room::RoomServer>(context, std::move(settings));
        };
    }

    // `options.plaza` was moved into the service above, so the list is read back from there.
    const std::vector<plaza::RoomListing>& listings = p.plaza->settings().rooms;
    // The whole list is counted even if fewer rooms are served, because ports follow the list
    // index. From 65530, 6 rooms end at 65530 + 6 - 1 = 65535 and pass; 7 would need 65536 and are
    // refused.
    if (options.roomPort != 0 && !listings.empty() && options.roomPort + listings.size() - 1 > 65535)
        return fail("room port " + std::to_string(options.roomPort) + " leaves too few ports for the " +
                    std::to_string(listings.size()) + " rooms");
    std::vector<size_t> chosen;
    // A plaza process opens no room itself and finds the rooms through the directory instead.
    if (options.role == ServerRole::Plaza) {
        chosen.clear();
    } else if (!chooseRooms(listings, options.roomKeys, chosen, why)) {
        return fail(why);
    }
    std::vector<uint16_t> ports;
    for (size_t i : chosen) {
        const plaza::RoomListing& listing = listings[i];
        // Each room draws its own random numbers.
        RoomContext context{p.loop, p.log, p.clock, *p.plaza, seed + static_cast<uint32_t>(i), listing, *p.money, stats, {}};
        // The heartbeat is created only after all the services, so the callback looks it up at
        // each call and answers false until it exists.
        if (options.role == ServerRole::Rooms)
            context.serving = [&p, key = plaza::roomKey(listing.info)] { return p.heartbeat && p.heartbeat->holds(key); };
        Parts::Room slot;
        slot.service = roomService(context);
        if (!slot.service) return fail("the room server could not be made");
        // The bare pointer stays valid when `slot` is moved into `rooms`: moving a unique_ptr
        // leaves the object where it is.
        RoomService* service = slot.service.get();
        std::string name = "room-" + roomName(listing);
        slot.listener = std::make_unique<Listener>(p.loop, p.log, p.clock, std::move(name), options.roomLimits,
                                                   [service] { return service->makeHandler(); });
        // The offset is the position in the full list, not among the chosen rooms. With roomPort
        // 9000, a process serving only the room at index 2 listens on 9002, so processes on one
        // host that split the list do not collide. 0 lets the system choose.
        const uint16_t port = options.roomPort == 0 ? 0 : static_cast<uint16_t>(options.roomPort + i);
        if (!slot.listener->open(options.listenHost, port, &why)) {
            // The slot's listener and service use the loop: they go before it.
            slot = {};
            return fail(why);
        }
        ports.push_back(slot.listener->port());
        // Records the port the listener reports, since with port 0 the real number is known only
        // after opening.
        p.served.push_back({listing, slot.listener->port()});
        p.rooms.push_back(std::move(slot));
    }
    if (options.role == ServerRole::All) {
        // All rooms are in this process, so the plaza gets their ports and counts directly; an
        // index past the end counts as 0 players.
        p.plaza->setRoomPorts(ports);
        p.plaza->setOnlineCounter([rooms = &p.rooms](size_t index) {
            return index < rooms->size() ? (*rooms)[index].service->onlineCount() : 0;
        });
    }
    if (options.role == ServerRole::Rooms) {
        std::vector<RoomHeartbeat::ServedRoom> served;
        for (size_t k = 0; k < p.rooms.size(); ++k) {
            RoomService* room = p.rooms[k].service.get();
            served.push_back({plaza::roomKey(p.served[k].listing.info), p.served[k].port,
                              [room] { return room->onlineCount(); }, [room] { return room->tablesRunning(); }});
        }
        // What other processes are told to connect to; it can differ from the address bound here.
        std::string advertised = options.advertiseHost.empty() ? options.listenHost : options.advertiseHost;
        p.heartbeat = std::make_unique<RoomHeartbeat>(p.loop, p.log, p.clock, *p.db, makeProcessName(),
                                                      std::move(advertised), std::move(served), options.registry);
        if (!p.heartbeat->ready()) return fail("cannot prepare the room registrations: " + p.db->lastError());
        // There is no plaza listener in this role, so host() reports the first room's address, or
        // the requested one when the list is empty.
        p.host = p.rooms.empty() ? options.listenHost : p.rooms.front().listener->host();
    } else {
        if (options.role == ServerRole::Plaza) {
            p.directory = std::make_unique<RoomDirectory>(p.loop, p.clock, *p.db, options.registry);
            if (!p.directory->ready()) return fail("cannot prepare the room registrations: " + p.db->lastError());
            // Asks the directory at each call, so the answer follows rooms that come and go. No
            // live row, or an index outside the list, gives nullopt.
            p.plaza->setRoomLocator([directory = p.directory.get(), &listings = p.plaza->settings().rooms](size_t index)
                                        -> std::optional<plaza::PlazaService::RoomLocation> {
                if (index >= listings.size()) return std::nullopt;
                auto row = directory->live(plaza::roomKey(listings[index].info));
                if (!row) return std::nullopt;
                return plaza::PlazaService::RoomLocation{row->host, row->port, row->online};
            });
        }
        plaza::PlazaService* service = p.plaza.get();
        p.plazaListener = std::make_unique<Listener>(p.loop, p.log, p.clock, "plaza", options.plazaLimits,
                                                     [service] { return service->makeHandler(); });
        if (!p.plazaListener->open(options.listenHost, options.listenPort, &why)) return fail(why);
        p.host = p.plazaListener->host();
        p.plazaPort = p.plazaListener->port();
        p.plaza->start();
    }
    // Started after the last step that can fail, so a port that cannot be bound ends the start
    // before any room heartbeat begins.
    if (p.heartbeat) p.heartbeat->start();
    if (p.directory) p.directory->start();
    if (p.metrics) {
        p.sampler = std::make_unique<asio::steady_timer>(p.loop);
        // The first sample is taken on the caller's thread, which is fine because the loop is not
        // running yet; later ones come from the timer on the loop.
        sampleMetrics();
    }
    p.work.emplace(p.loop.get_executor());
    // Handlers run only from here on. Until this line the parts belong to the calling thread and
    // need no locking.
    p.thread = std::thread([&loop = p.loop] { loop.run(); });
    if (options.role == ServerRole::Rooms)
        p.log.linef("server started (role rooms, store %s): %zu rooms", Database::describe(options.databasePath).c_str(),
                    p.served.size());
    else
        p.log.linef("server started (role %s, store %s): plaza %s:%u, %zu rooms", roleName(options.role),
                    Database::describe(options.databasePath).c_str(), p.host.c_str(), p.plazaPort, p.served.size());
    for (const ServedRoom& room : p.served)
        p.log.linef("room %s (server %u) on %s:%u", plaza::roomKey(room.listing.info).c_str(), room.listing.serverId,
                    p.host.c_str(), room.port);
    return true;
}

void KelpServer::stop() {
    // Null before the first start, after a failed one and after an earlier stop, which makes
    // repeated calls harmless.
    if (!parts_) return;
    Parts& p = *parts_;
    // A joinable thread means that start() got to its end, so `money` and `plaza` exist. The
    // shutdown is posted because the loop thread is using these parts. Never call stop() from the
    // loop itself: the thread cannot join itself.
    if (p.thread.joinable()) {
        asio::post(p.loop, [&p] {
            p.money->commit();
            // The rooms leave the shared room list at once, not after the heartbeat's silence.
            if (p.heartbeat) p.heartbeat->stop();
            if (p.directory) p.directory->stop();
            if (p.sampler) p.sampler->cancel();
            for (auto& room : p.rooms) room.service->stop();
            p.plaza->stop();
            if (p.plazaListener) p.plazaListener->close();
            for (auto& room : p.rooms) room.listener->close();
            p.work.reset();
            // Makes run() return without waiting for handlers still queued, so the join below can
            // finish.
            p.loop.stop();
        });
        p.thread.join();
    }
    // The workers post to the loop: they go before it, and before the services they answer for.
    p.workers.reset();
    p.plazaListener.reset();
    // Listeners first: their sessions' handlers point into the services.
    for (auto& room : p.rooms) room.listener.reset();
    p.rooms.clear();
    p.heartbeat.reset();
    p.directory.reset();
    p.sampler.reset();
    // Built on the plaza's accounts, so it goes before the plaza, which in turn goes before its
    // database.
    p.money.reset();
    p.plaza.reset();
    p.db.reset();
    p.metrics.reset();
    parts_.reset();
}

bool KelpServer::running() const { return parts_ && parts_->thread.joinable(); }

// The reference points into the running server's parts and dies with stop(); copy the string to
// keep it longer. The static empty string serves a stopped server.
const std::string& KelpServer::host() const {
    static const std::string none;
    return parts_ ? parts_->host : none;
}

// Also 0 in a running process of role Rooms, which opens no plaza listener.
uint16_t KelpServer::plazaPort() const { return parts_ ? parts_->plazaPort : 0; }

// The first room this process serves, which need not be the first of the list when only some rooms
// were chosen.
uint16_t KelpServer::roomPort() const { return parts_ && !parts_->served.empty() ? parts_->served.front().port : 0; }

uint16_t KelpServer::roomPort(int32_t roomType, int32_t roomId) const {
    uint16_t port = 0;
    // The last entry of a type and id wins, as in the plaza's answer.
    for (const ServedRoom& room : rooms())
        if (room.listing.info.roomType == roomType && room.listing.info.roomId == roomId) port = room.port;
    return port;
}

uint16_t KelpServer::metricsPort() const { return parts_ && parts_->metrics ? parts_->metrics->port() : 0; }

// Samples once and arms the timer for the next second, so the samples follow one another without
// overlapping. It needs `metrics` and `sampler` to exist, which start() sees to.
void KelpServer::sampleMetrics() {
    Parts& p = *parts_;
    for (size_t i = 0; i < p.rooms.size(); ++i)
        p.metrics->roomSample(plaza::roomKey(p.served[i].listing.info), p.rooms[i].service->onlineCount(),
                              p.rooms[i].service->tablesRunning());
    p.metrics->hashQueue(p.workers->pending());
    p.sampler->expires_after(std::chrono::seconds(1));
    p.sampler->async_wait([this](const std::error_code& error) {
        // The cancel in stop() arrives here as an error and ends the chain.
        if (!error && parts_ && parts_->sampler) sampleMetrics();
    });
}

// Asks on the loop, where the heartbeat works, and blocks until the answer is there. Called from
// the loop itself it would wait for a task that cannot run. It is false in a process that has no
// heartbeat.
bool KelpServer::holdsRoom(const std::string& key) {
    if (!running() || !parts_->heartbeat) return false;
    bool holds = false;
    std::promise<void> done;
    asio::post(parts_->loop, [&] {
        holds = parts_->heartbeat->holds(key);
        done.set_value();
    });
    done.get_future().wait();
    return holds;
}

// Holds only the rooms this process serves, so it is empty for role Plaza. The reference is valid
// until stop() or the next start().
const std::vector<ServedRoom>& KelpServer::rooms() const {
    static const std::vector<ServedRoom> none;
    return parts_ ? parts_->served : none;
}

// Does nothing, without a sign to the caller, when the server is not running. The posted lambda
// may capture locals by reference because this function waits for it. `task` must not throw: the
// exception would leave loop.run() on the server's thread and end the process.
void KelpServer::runOnLoop(const std::function<void(plaza::PlazaService&)>& task) {
    if (!running()) return;
    std::promise<void> done;
    asio::post(parts_->loop, [&] {
        task(*parts_->plaza);
        done.set_value();
    });
    done.get_future().wait();
}

}  // namespace kelp::server
