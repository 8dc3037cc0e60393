#include "server/host/KelpServer.h"

#include "server/core/HashWorkers.h"
#include "server/core/Listener.h"
#include "server/host/RoomGate.h"
#include "server/plaza/PlazaService.h"
#include "server/room/RoomServer.h"
#include "server/store/Database.h"

#include <future>
#include <random>
#include <thread>

namespace kelp::server {

struct KelpServer::Parts {
    ServerLog log;
    ServerClock clock;
    asio::io_context loop{1};
    std::unique_ptr<Database> db;
    std::unique_ptr<HashWorkers> workers;
    std::unique_ptr<plaza::PlazaService> plaza;
    std::unique_ptr<RoomService> room;
    std::unique_ptr<Listener> plazaListener;
    std::unique_ptr<Listener> roomListener;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::string host;
    uint16_t plazaPort = 0;
    uint16_t roomPort = 0;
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
    if (options.clock) p.clock = ServerClock(options.clock);
    uint32_t seed = options.seed ? *options.seed : std::random_device{}();

    std::string why;
    p.db = Database::open(options.databasePath, &why);
    if (!p.db) return fail("cannot open the database " + options.databasePath + ": " + why);
    p.workers = std::make_unique<HashWorkers>(options.hashThreads);
    p.plaza = std::make_unique<plaza::PlazaService>(p.loop, p.log, *p.db, *p.workers, p.clock,
                                                    std::move(options.plaza), seed);
    if (!p.plaza->init(&why)) return fail(why);

    RoomContext context{p.loop, p.log, p.clock, *p.plaza, seed};
    p.room = options.roomService ? options.roomService(context) : room::makeRoomServer(context);
    if (!p.room) return fail("the room server could not be made");
    RoomService* room = p.room.get();
    p.plaza->setOnlineCounter([room](const plaza::RoomListing& listing) { return room->onlineCount(listing); });

    p.roomListener = std::make_unique<Listener>(p.loop, p.log, "room", options.roomLimits,
                                                [room] { return room->makeHandler(); });
    if (!p.roomListener->open(options.listenHost, options.roomPort, &why)) return fail(why);
    p.plaza->setRoomPort(p.roomListener->port());

    plaza::PlazaService* service = p.plaza.get();
    p.plazaListener = std::make_unique<Listener>(p.loop, p.log, "plaza", options.plazaLimits,
                                                 [service] { return service->makeHandler(); });
    if (!p.plazaListener->open(options.listenHost, options.listenPort, &why)) return fail(why);

    p.host = p.plazaListener->host();
    p.plazaPort = p.plazaListener->port();
    p.roomPort = p.roomListener->port();
    p.plaza->start();
    p.work.emplace(p.loop.get_executor());
    p.thread = std::thread([&loop = p.loop] { loop.run(); });
    p.log.linef("server started: plaza %s:%u, room %s:%u", p.host.c_str(), p.plazaPort, p.host.c_str(),
                p.roomPort);
    return true;
}

void KelpServer::stop() {
    if (!parts_) return;
    Parts& p = *parts_;
    if (p.thread.joinable()) {
        asio::post(p.loop, [&p] {
            p.room->stop();
            p.plaza->stop();
            p.plazaListener->close();
            p.roomListener->close();
            p.work.reset();
            p.loop.stop();
        });
        p.thread.join();
    }
    // The workers post to the loop: they go before it, and before the services they answer for.
    p.workers.reset();
    p.plazaListener.reset();
    p.roomListener.reset();
    p.room.reset();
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

uint16_t KelpServer::roomPort() const { return parts_ ? parts_->roomPort : 0; }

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
