#include "server/host/KelpServer.h"

#include "server/core/HashWorkers.h"
#include "server/core/Listener.h"
#include "server/game/FishingTable.h"
#include "server/host/RoomGate.h"
#include "server/plaza/PlazaService.h"
#include "server/room/RoomServer.h"
#include "server/store/ContestStore.h"
#include "server/store/Database.h"
#include "server/store/MoneyLedger.h"
#include "server/store/ServerKey.h"

#include <future>
#include <random>
#include <thread>

namespace kelp::server {

namespace {

const char* roomKindName(int32_t roomType) {
    switch (roomType) {
        case 0: return "match";
        case 1: return "fishing";
        case 2: return "pk";
        default: return "other";
    }
}

std::string roomName(const plaza::RoomListing& room) {
    if (!room.name.empty()) return room.name;
    return std::string(roomKindName(room.info.roomType)) + "-" + std::to_string(room.info.roomId);
}

}  // namespace

struct KelpServer::Parts {
    // One room of the list: its service and its listener.
    struct Room {
        std::unique_ptr<RoomService> service;
        std::unique_ptr<Listener> listener;
    };

    ServerLog log;
    ServerClock clock;
    asio::io_context loop{1};
    std::unique_ptr<Database> db;
    std::unique_ptr<HashWorkers> workers;
    std::unique_ptr<plaza::PlazaService> plaza;
    std::unique_ptr<MoneyLedger> money;
    std::vector<Room> rooms;
    std::vector<ServedRoom> served;
    std::unique_ptr<Listener> plazaListener;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::string host;
    uint16_t plazaPort = 0;
};

KelpServer::KelpServer() = default;

KelpServer::~KelpServer() { stop(); }

bool KelpServer::start(ServerOptions options, std::string* error) {
    stop();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        parts_.reset();
        return false;
    };
    parts_ = std::make_unique<Parts>();
    Parts& p = *parts_;
    if (options.logSink) p.log.setSink(options.logSink);
    p.log.setClock([&clock = p.clock] { return clock.nowMilliseconds(); });
    p.log.setBudget(options.logBudget);
    if (options.clock || options.monotonicClock) p.clock = ServerClock(options.clock, options.monotonicClock);
    uint32_t seed = options.seed ? *options.seed : std::random_device{}();

    std::string why;
    p.db = Database::open(options.databasePath, &why);
    if (!p.db) return fail("cannot open the database " + options.databasePath + ": " + why);
    p.workers = std::make_unique<HashWorkers>(options.hashThreads);
    p.plaza = std::make_unique<plaza::PlazaService>(p.loop, p.log, *p.db, *p.workers, p.clock,
                                                    std::move(options.plaza), seed);
    const std::string keyFile = options.keyFile.empty() ? keyFileFor(options.databasePath) : options.keyFile;
    if (!p.plaza->init(keyFile, &why)) return fail(why);
    p.money = std::make_unique<MoneyLedger>(p.plaza->accounts(), p.loop, [clock = &p.clock] { return clock->nowSeconds(); },
                                            p.log);
    // Duels the last run did not finish give their stakes back.
    if (const int refunded = ContestStore(*p.db).refundHeldStakes(p.plaza->accounts(), p.clock.nowSeconds()))
        p.log.linef("pk: %d stakes of unfinished duels given back", refunded);

    RoomServiceFactory roomService = std::move(options.roomService);
    if (!roomService) {
        auto assets = game::loadSeaAssets(options.tables.pathFolder, options.tables.fishKindsFile, &why);
        if (!assets) return fail("the fishing tables cannot start: " + why);
        if (!game::loadLevelTable(options.tables.economy.levelTableFile, &why))
            return fail("the fishing tables cannot start: " + why);
        roomService = [assets, tables = options.tables, room = options.room](RoomContext& context) -> std::unique_ptr<RoomService> {
            room::RoomServerSettings settings = room;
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

    const std::vector<plaza::RoomListing>& listings = p.plaza->settings().rooms;
    if (options.roomPort != 0 && !listings.empty() && options.roomPort + listings.size() - 1 > 65535)
        return fail("room port " + std::to_string(options.roomPort) + " leaves too few ports for the " +
                    std::to_string(listings.size()) + " rooms");
    std::vector<uint16_t> ports;
    for (size_t i = 0; i < listings.size(); ++i) {
        const plaza::RoomListing& listing = listings[i];
        // Each room draws its own random numbers.
        RoomContext context{p.loop, p.log, p.clock, *p.plaza, seed + static_cast<uint32_t>(i), listing, *p.money};
        Parts::Room slot;
        slot.service = roomService(context);
        if (!slot.service) return fail("the room server could not be made");
        RoomService* service = slot.service.get();
        std::string name = "room-" + roomName(listing);
        slot.listener = std::make_unique<Listener>(p.loop, p.log, p.clock, std::move(name), options.roomLimits,
                                                   [service] { return service->makeHandler(); });
        const uint16_t port = options.roomPort == 0 ? 0 : static_cast<uint16_t>(options.roomPort + i);
        if (!slot.listener->open(options.listenHost, port, &why)) {
            // The slot's listener and service use the loop: they go before it.
            slot = {};
            return fail(why);
        }
        ports.push_back(slot.listener->port());
        p.served.push_back({listing, slot.listener->port()});
        p.rooms.push_back(std::move(slot));
    }
    p.plaza->setRoomPorts(ports);
    p.plaza->setOnlineCounter([rooms = &p.rooms](size_t index) {
        return index < rooms->size() ? (*rooms)[index].service->onlineCount() : 0;
    });

    plaza::PlazaService* service = p.plaza.get();
    p.plazaListener = std::make_unique<Listener>(p.loop, p.log, p.clock, "plaza", options.plazaLimits,
                                                 [service] { return service->makeHandler(); });
    if (!p.plazaListener->open(options.listenHost, options.listenPort, &why)) return fail(why);

    p.host = p.plazaListener->host();
    p.plazaPort = p.plazaListener->port();
    p.plaza->start();
    p.work.emplace(p.loop.get_executor());
    p.thread = std::thread([&loop = p.loop] { loop.run(); });
    p.log.linef("server started: plaza %s:%u, %zu rooms", p.host.c_str(), p.plazaPort, p.served.size());
    for (const ServedRoom& room : p.served)
        p.log.linef("room %s %d (server %u) on %s:%u", roomKindName(room.listing.info.roomType),
                    room.listing.info.roomId, room.listing.serverId, p.host.c_str(), room.port);
    return true;
}

void KelpServer::stop() {
    if (!parts_) return;
    Parts& p = *parts_;
    if (p.thread.joinable()) {
        asio::post(p.loop, [&p] {
            p.money->commit();
            for (auto& room : p.rooms) room.service->stop();
            p.plaza->stop();
            p.plazaListener->close();
            for (auto& room : p.rooms) room.listener->close();
            p.work.reset();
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
    p.money.reset();
    p.plaza.reset();
    p.db.reset();
    parts_.reset();
}

bool KelpServer::running() const { return parts_ && parts_->thread.joinable(); }

const std::string& KelpServer::host() const {
    static const std::string none;
    return parts_ ? parts_->host : none;
}

uint16_t KelpServer::plazaPort() const { return parts_ ? parts_->plazaPort : 0; }

uint16_t KelpServer::roomPort() const { return parts_ && !parts_->served.empty() ? parts_->served.front().port : 0; }

uint16_t KelpServer::roomPort(int32_t roomType, int32_t roomId) const {
    uint16_t port = 0;
    // The last entry of a type and id wins, as in the plaza's answer.
    for (const ServedRoom& room : rooms())
        if (room.listing.info.roomType == roomType && room.listing.info.roomId == roomId) port = room.port;
    return port;
}

const std::vector<ServedRoom>& KelpServer::rooms() const {
    static const std::vector<ServedRoom> none;
    return parts_ ? parts_->served : none;
}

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
