// held: connections that never log on are held against the plaza and a room (silent, half a
// header, or a heartbeat every 10 s), each opened again as soon as the server closes it; a fresh
// client logs on meanwhile and is timed. Goal: 4 200 held against each, the fresh client in
// within 1 s.
#include "Load.h"

#include <atomic>
#include <cstdio>

namespace kelp::load {
namespace {

// open rises when a connection is made and falls when an opened one closes. reopened counts those
// closings, whichever side closed, and rises before the next attempt has succeeded.
struct HeldCounts {
    std::atomic<int> open{0}, reopened{0};
};

// Keeps one connection in place through a succession of Links. A closed link leads straight back
// to open(), a failed connect goes through retryLater(); Link does not report a failed connect as
// closed, so only one of the two paths runs. The handlers share ownership of the holder, which
// keeps it alive while they are pending.
class Holder : public std::enable_shared_from_this<Holder> {
public:
    Holder(Load& load, asio::ip::tcp::endpoint target, asio::ip::address_v4 from, int kind, HeldCounts& counts)
        : load_(load), target_(target), from_(from), kind_(kind), counts_(counts), beat_(load.io()) {}

    void start() { open(); }
    void stop() {
        // Set before the link is closed, because the closed callback calls open(), which would
        // otherwise connect again.
        stopped_ = true;
        beat_.cancel();
        // runHeld calls stop() while open() may be replacing link_ from a callback, hence the
        // atomic load here and the atomic store there.
        if (auto link = std::atomic_load(&link_)) link->close();
    }

private:
    void open() {
        if (stopped_ || !load_.inTime()) return;
        auto self = shared_from_this();
        auto link = Link::make(
            load_.io(), false, [](Link&, uint16_t, uint16_t, const unsigned char*, int) {},
            [self](Link&) {
                --self->counts_.open;
                ++self->counts_.reopened;
                self->open();
            });
        std::atomic_store(&link_, link);
        link->connect(from_, target_, [self, link](bool connected) {
            if (!connected) {
                self->retryLater();
                return;
            }
            ++self->counts_.open;
            // sendRaw sends the bytes as they are, whereas send would build a whole packet.
            if (self->kind_ == 1) link->sendRaw({0, 0, 8});  // half a header, never finished
            if (self->kind_ == 2) self->beat(link);
        });
    }
    // The pause keeps a target that refuses connections from being retried in a tight loop. A
    // cancelled timer arrives with an error and does not reopen.
    void retryLater() {
        beat_.expires_after(100ms);
        beat_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
            if (!ec) self->open();
        });
    }
    // Sends a heartbeat and arms the timer for the next. The handler holds the link it was started
    // for, so the chain ends when that link closes; open() starts a new chain with the new link,
    // and resetting the shared timer cancels a wait left from the old one.
    void beat(std::shared_ptr<Link> link) {
        link->send(400, 1);
        beat_.expires_after(10s);
        beat_.async_wait([self = shared_from_this(), link](const asio::error_code& ec) {
            if (!ec && link->isOpen()) self->beat(link);
        });
    }

    Load& load_;
    asio::ip::tcp::endpoint target_;
    asio::ip::address_v4 from_;
    int kind_;  // 0 silent, 1 half a header, 2 heartbeats
    HeldCounts& counts_;
    asio::steady_timer beat_;
    std::shared_ptr<Link> link_;
    std::atomic<bool> stopped_{false};
};

}  // namespace

// Fills both targets, then times one fresh client after another through plaza and room. Returns 0
// if no probe failed and the slowest took at most 1 000 ms for both steps together.
int runHeld(Load& load) {
    const int held = load.options().players > 0 ? load.options().players : 4200;
    const int probes = load.options().probes > 0 ? load.options().probes : 20;
    // 30 from each address, under the server's default of 32.
    std::vector<Account> accounts = load.accounts("fresh", 1);
    if (accounts.empty()) return 1;

    HeldCounts counts;
    std::vector<std::shared_ptr<Holder>> holders;
    // The holders use block 6 for the plaza and 7 for the room; the fresh client uses 8, so it is
    // not counted against an address block of theirs.
    int block = 6;
    for (auto target : {load.plaza(), load.room()}) {
        for (int i = 0; i < held; ++i) {
            // With 4 200 held, i / 30 runs from 0 to 139 and i % 3 gives 1 400 connections of each
            // kind per target.
            holders.push_back(std::make_shared<Holder>(load, target, Load::source(block, i / 30), i % 3, counts));
            holders.back()->start();
        }
        ++block;
    }
    // Probing starts once nine tenths are open, 7 560 of 8 400 by default, or after 20 s with
    // however many there are.
    for (auto until = Clock::now() + 20s; counts.open < 2 * held * 9 / 10 && Clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    std::printf("held: %d connections open (of %d asked for), %d reopened so far\n", counts.open.load(), 2 * held,
                counts.reopened.load());

    std::vector<double> plazaMs, totalMs;
    int failures = 0;
    for (int k = 0; k < probes && load.inTime(); ++k) {
        const auto began = Clock::now();
        auto account = load.logOn(accounts[0].name, "load", Load::source(8, k), 10s);
        const double plaza = millisecondsSince(began);
        auto users = account ? load.enterRoom(*account, Load::source(8, k), 10s) : std::nullopt;
        if (users) {
            plazaMs.push_back(plaza);
            totalMs.push_back(millisecondsSince(began));
        } else {
            ++failures;
        }
        std::this_thread::sleep_for(200ms);  // one fresh client after another
    }
    // Read before the holders stop, because closing their links changes both counters.
    const int openAtEnd = counts.open.load(), reopened = counts.reopened.load();
    for (auto& h : holders) h->stop();
    load.stop();

    const Spread plaza = spreadOf(plazaMs), total = spreadOf(totalMs);
    std::printf("held at the end: %d open, %d reopened after the server closed them\n", openAtEnd, reopened);
    std::printf("fresh client: %zu of %d logged on; plaza ms p50 %.1f, max %.1f; plaza + room ms p50 %.1f, p99 %.1f, max %.1f\n",
                total.count, probes, plaza.p50, plaza.max, total.p50, total.p99, total.max);
    // A failed probe leaves no time in totalMs, so failures must be checked apart from the
    // maximum.
    return failures == 0 && total.max <= 1000 ? 0 : 1;
}

}  // namespace kelp::load
