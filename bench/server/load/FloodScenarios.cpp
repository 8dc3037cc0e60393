// flood: connections from a few addresses log on with wrong passwords, over and over; players
// from other addresses log on meanwhile and their logons are timed. Goal (640 connections from 20
// addresses at the standard hash cost): at least 9 of 10 players in within 3 s.
// room-flood: connections from a few addresses send room logons of users that do not exist (or
// with texts nobody was given), over and over, while players' plaza logons are timed.
#include "../../../tests/server/TestClient.h"
#include "Load.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>

namespace kelp::load {
namespace {

struct FloodCounts {
    std::atomic<uint64_t> attempts{0}, unanswered{0};
    std::mutex mutex;
    std::map<int32_t, uint64_t> refusals;  // by failure code
};

// One connection of a flood, opened again as soon as it is answered or closed.
class Flooder : public std::enable_shared_from_this<Flooder> {
public:
    using Request = std::function<std::pair<uint16_t, Bytes>(std::mt19937&)>;

    Flooder(Load& load, asio::ip::tcp::endpoint target, asio::ip::address_v4 from, Request request,
            FloodCounts& counts, uint32_t seed)
        : load_(load), target_(target), from_(from), request_(std::move(request)), counts_(counts), random_(seed) {}

    void start() { next(); }
    void stop() { stopped_ = true; }

private:
    void next() {
        if (stopped_ || !load_.inTime()) return;
        auto self = shared_from_this();
        auto settled = std::make_shared<std::atomic<bool>>(false);
        auto link = Link::make(
            load_.io(), true,
            [self, settled](Link& l, uint16_t main, uint16_t sub, const unsigned char* data, int size) {
                if (main != 1 || sub != 101 || settled->exchange(true)) return;
                const int32_t code = test::parseLogonFailure(Bytes(data, data + size)).first;
                {
                    std::lock_guard lock(self->counts_.mutex);
                    ++self->counts_.refusals[code];
                }
                l.close();
                self->next();
            },
            [self, settled](Link&) {
                if (settled->exchange(true)) return;
                ++self->counts_.unanswered;
                self->next();
            });
        link->connect(from_, target_, [self, settled](bool connected) {
            if (connected || settled->exchange(true)) return;
            ++self->counts_.unanswered;
            self->next();
        });
        auto [sub, payload] = request_(random_);
        ++counts_.attempts;
        link->send(1, sub, std::move(payload));
    }

    Load& load_;
    asio::ip::tcp::endpoint target_;
    asio::ip::address_v4 from_;
    Request request_;
    FloodCounts& counts_;
    std::mt19937 random_;
    std::atomic<bool> stopped_{false};
};

std::string randomHex(std::mt19937& random, int digits) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < digits; ++i) out.push_back(hex[random() % 16]);
    return out;
}

// Runs the flood, times the players' logons from other addresses meanwhile, prints the figures.
int floodAndTime(Load& load, const char* what, asio::ip::tcp::endpoint target, Flooder::Request request,
                 int defaultConnections, int defaultAddresses, int block) {
    const int connections = load.options().players > 0 ? load.options().players : defaultConnections;
    const int addresses = load.options().addresses > 0 ? load.options().addresses : defaultAddresses;
    const int players = load.options().probes > 0 ? load.options().probes : 10;
    std::vector<Account> accounts = load.accounts("player", players);
    if (static_cast<int>(accounts.size()) < players) return 1;

    FloodCounts counts;
    std::vector<std::shared_ptr<Flooder>> flood;
    for (int i = 0; i < connections; ++i) {
        flood.push_back(std::make_shared<Flooder>(load, target, Load::source(block, i % addresses), request, counts,
                                                  static_cast<uint32_t>(i + 1)));
        flood.back()->start();
    }
    std::this_thread::sleep_for(2s);  // the flood fills the queues before the players come
    std::vector<double> ms;
    int inTime = 0, refused = 0;
    for (int i = 0; i < players && load.inTime(); ++i) {
        const auto began = Clock::now();
        int32_t code = 0;
        auto account = load.logOn(accounts[static_cast<size_t>(i)].name, "load", Load::source(block + 1, i), 10s, &code);
        const double took = millisecondsSince(began);
        if (account) {
            ms.push_back(took);
            inTime += took <= 3000;
        } else {
            ++refused;
            std::printf("  player %d refused (code %d) after %.0f ms\n", i, code, took);
        }
        std::this_thread::sleep_for(300ms);  // players come one by one
    }
    for (auto& f : flood) f->stop();
    load.stop();

    const Spread spread = spreadOf(ms);
    std::printf("%s: %d connections from %d addresses, %llu attempts (%llu unanswered)", what, connections, addresses,
                static_cast<unsigned long long>(counts.attempts.load()),
                static_cast<unsigned long long>(counts.unanswered.load()));
    for (auto& [code, count] : counts.refusals)
        std::printf(", %llu refused with code %d", static_cast<unsigned long long>(count), code);
    std::printf("\nplayers from other addresses: %d of %d in within 3 s (%d refused); logon ms p50 %.1f, p99 %.1f, max %.1f\n",
                inTime, players, refused, spread.p50, spread.p99, spread.max);
    return inTime * 10 >= players * 9 ? 0 : 1;
}

}  // namespace

int runFlood(Load& load) {
    // Names nobody registered: every attempt costs the server the decoy hash, and no account's
    // back-off holds the flood back, so only the sharing of the hash workers protects the players.
    Flooder::Request wrongPassword = [](std::mt19937& random) {
        return std::pair<uint16_t, Bytes>(2, test::accountLogon("flood-" + randomHex(random, 12), randomHex(random, 32)));
    };
    return floodAndTime(load, "wrong-password flood", load.plaza(), wrongPassword, 640, 20, 3);
}

int runRoomFlood(Load& load) {
    // Users that do not exist: each costs the decoy hash, inside the plaza's cap and queues.
    Flooder::Request roomLogon = [](std::mt19937& random) {
        return std::pair<uint16_t, Bytes>(1, test::roomLogon(5'000'000 + random() % 1'000'000, randomHex(random, 32)));
    };
    return floodAndTime(load, "room logon flood", load.room(), roomLogon, 1600, 50, 5);
}

}  // namespace kelp::load
