#include "tools/dump/Proxy.h"

#include "tools/dump/ConnectionDecoder.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <csignal>
#include <functional>

namespace kelp::dump {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

std::string endpointText(const tcp::endpoint& endpoint) {
    const std::string address = endpoint.address().to_string();
    const bool v6 = endpoint.address().is_v6();
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(endpoint.port());
}

}  // namespace

// One client and its target: two pumps, each reading one side and writing what it read to the
// other (one write in flight per direction, so the order stays), and the connection's decoder.
class Relay : public std::enable_shared_from_this<Relay> {
public:
    Relay(asio::io_context& loop, tcp::socket client, const tcp::resolver::results_type& target,
          std::unique_ptr<ConnectionDecoder> decoder, std::function<double()> now)
        : client_(std::move(client)),
          server_(loop),
          target_(target),
          decoder_(std::move(decoder)),
          now_(std::move(now)) {}

    void start() {
        decoder_->open(now_());
        asio::async_connect(server_, target_, [self = shared_from_this()](const asio::error_code& ec, const tcp::endpoint&) {
            if (self->done_) return;
            if (ec) {
                self->finish("target unreachable: " + ec.message());
                return;
            }
            asio::error_code ignored;
            self->server_.set_option(tcp::no_delay(true), ignored);
            self->client_.set_option(tcp::no_delay(true), ignored);
            self->pump(Direction::ClientToServer);
            self->pump(Direction::ServerToClient);
        });
    }

    void finish(const std::string& reason) {
        if (done_) return;
        done_ = true;
        asio::error_code ignored;
        client_.close(ignored);
        server_.close(ignored);
        decoder_->close(now_(), reason);
    }

private:
    struct Side {
        std::array<unsigned char, 16384> buffer;
        bool ended = false;
    };

    void pump(Direction direction) {
        const bool up = direction == Direction::ClientToServer;
        tcp::socket& from = up ? client_ : server_;
        Side& side = up ? up_ : down_;
        from.async_read_some(asio::buffer(side.buffer), [self = shared_from_this(), direction](
                                                             const asio::error_code& ec, std::size_t n) {
            self->onRead(direction, ec, n);
        });
    }

    void onRead(Direction direction, const asio::error_code& ec, std::size_t n) {
        if (done_) return;
        const bool up = direction == Direction::ClientToServer;
        tcp::socket& to = up ? server_ : client_;
        Side& side = up ? up_ : down_;
        if (ec == asio::error::eof) {
            // One side finished sending: pass the end on and keep the other direction going.
            side.ended = true;
            asio::error_code ignored;
            to.shutdown(tcp::socket::shutdown_send, ignored);
            if (up_.ended && down_.ended) finish("fin");
            return;
        }
        if (ec) {
            finish(std::string(up ? "client" : "server") + ": " + ec.message());
            return;
        }
        decoder_->bytes(direction, side.buffer.data(), static_cast<int>(n), now_());
        asio::async_write(to, asio::buffer(side.buffer.data(), n),
                          [self = shared_from_this(), direction](const asio::error_code& written, std::size_t) {
                              if (self->done_) return;
                              if (written) {
                                  const bool up = direction == Direction::ClientToServer;
                                  self->finish(std::string(up ? "server" : "client") + ": " + written.message());
                                  return;
                              }
                              self->pump(direction);
                          });
    }

    tcp::socket client_;
    tcp::socket server_;
    tcp::resolver::results_type target_;
    std::unique_ptr<ConnectionDecoder> decoder_;
    std::function<double()> now_;
    Side up_;
    Side down_;
    bool done_ = false;
};

struct Proxy::Impl {
    struct Route {
        ProxyRoute route;
        tcp::acceptor acceptor;
        tcp::resolver::results_type target;
        explicit Route(asio::io_context& loop, ProxyRoute r) : route(std::move(r)), acceptor(loop) {}
    };

    Impl(std::vector<ProxyRoute> routes, PortHints h, LineSink& s) : hints(std::move(h)), sink(s) {
        for (auto& r : routes) this->routes.push_back(std::make_unique<Route>(loop, std::move(r)));
    }

    double now() const { return std::chrono::duration<double>(Clock::now() - started).count(); }

    void accept(Route& route) {
        route.acceptor.async_accept([this, &route](const asio::error_code& ec, tcp::socket socket) {
            if (stopping || ec == asio::error::operation_aborted) return;
            if (!ec) admit(route, std::move(socket));
            accept(route);
        });
    }

    void admit(Route& route, tcp::socket socket) {
        asio::error_code ec;
        const tcp::endpoint peer = socket.remote_endpoint(ec);
        const std::string client = ec ? "?" : endpointText(peer);
        const std::string server = route.route.targetHost + ":" + std::to_string(route.route.targetPort);
        auto decoder = std::make_unique<ConnectionDecoder>(nextId++, client, server,
                                                           hints.kindOf(route.route.targetPort), sink);
        auto relay = std::make_shared<Relay>(loop, std::move(socket), route.target, std::move(decoder),
                                             [this] { return now(); });
        relays.push_back(relay);
        relay->start();
        // Forget relays that have finished (their handlers hold the rest alive until they return).
        std::erase_if(relays, [](const std::weak_ptr<Relay>& w) { return w.expired(); });
    }

    void shutdown() {
        if (stopping) return;
        stopping = true;
        asio::error_code ignored;
        for (auto& route : routes) route->acceptor.close(ignored);
        timer.cancel();
        if (signals) signals->cancel(ignored);
        for (auto& weak : relays)
            if (auto relay = weak.lock()) relay->finish("proxy stopped");
    }

    asio::io_context loop;
    PortHints hints;
    LineSink& sink;
    std::vector<std::unique_ptr<Route>> routes;
    std::vector<std::weak_ptr<Relay>> relays;
    asio::steady_timer timer{loop};
    std::unique_ptr<asio::signal_set> signals;
    Clock::time_point started = Clock::now();
    int nextId = 1;
    bool stopping = false;
};

Proxy::Proxy(std::vector<ProxyRoute> routes, PortHints hints, LineSink& sink)
    : impl_(std::make_unique<Impl>(std::move(routes), std::move(hints), sink)) {}

Proxy::~Proxy() = default;

bool Proxy::open(std::string* error) {
    auto fail = [&](const std::string& what, const asio::error_code& ec) {
        if (error) *error = what + ": " + ec.message();
        asio::error_code ignored;
        for (auto& route : impl_->routes) route->acceptor.close(ignored);
        return false;
    };
    tcp::resolver resolver(impl_->loop);
    for (auto& route : impl_->routes) {
        const ProxyRoute& r = route->route;
        asio::error_code ec;
        route->target = resolver.resolve(r.targetHost, std::to_string(r.targetPort), ec);
        if (ec) return fail("target " + r.targetHost + ":" + std::to_string(r.targetPort), ec);
        auto listen = resolver.resolve(r.listenHost, std::to_string(r.listenPort),
                                       tcp::resolver::passive | tcp::resolver::numeric_service, ec);
        const std::string where = "listen " + r.listenHost + ":" + std::to_string(r.listenPort);
        if (ec) return fail(where, ec);
        const tcp::endpoint endpoint = listen.begin()->endpoint();
        route->acceptor.open(endpoint.protocol(), ec);
        if (!ec) route->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) route->acceptor.bind(endpoint, ec);
        if (!ec) route->acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) return fail(where, ec);
    }
    impl_->started = Clock::now();
    return true;
}

uint16_t Proxy::listenPort(std::size_t index) const {
    if (index >= impl_->routes.size()) return 0;
    asio::error_code ec;
    const auto endpoint = impl_->routes[index]->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void Proxy::run(double seconds, bool stopOnSignals) {
    Impl& p = *impl_;
    for (auto& route : p.routes) p.accept(*route);
    if (seconds > 0) {
        p.timer.expires_after(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
        p.timer.async_wait([&p](const asio::error_code& ec) {
            if (!ec) p.shutdown();
        });
    }
    if (stopOnSignals) {
        p.signals = std::make_unique<asio::signal_set>(p.loop, SIGINT, SIGTERM);
        p.signals->async_wait([&p](const asio::error_code& ec, int) {
            if (!ec) p.shutdown();
        });
    }
    p.loop.run();
}

void Proxy::stop() {
    asio::post(impl_->loop, [this] { impl_->shutdown(); });
}

}  // namespace kelp::dump
