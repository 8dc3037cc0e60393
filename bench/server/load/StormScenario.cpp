// storm: sessions log on to the plaza and into one room all at once, from many addresses, and
// take a seat; meanwhile fresh clients (--probes, 8 at once) log on again and again, timed. Prints
// the fresh client's logon times and the server's CPU time per room packet (with --pid).
// Goal: 2 000 sessions at the lowest hash cost, the fresh client's p99 under 0.5 s.
#include "../../../tests/server/TestClient.h"
#include "Load.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

namespace kelp::load {
namespace {

// Shared by all sessions and updated from the pool's threads, hence the atomics, with the mutex
// for the map. The sum of `entered` and `failed` tells runStorm() that the storm has settled;
// `busy` and `droppedAfter` are extra figures outside that sum.
struct StormCounts {
    std::atomic<int> entered{0}, failed{0}, busy{0}, droppedAfter{0};
    std::mutex mutex;
    std::map<std::string, int> reasons;
    void fail(const char* why) {
        ++failed;
        std::lock_guard lock(mutex);
        ++reasons[why];
    }
    std::atomic<uint64_t> roomPackets{0};
    std::atomic<int> openRooms{0};
};

// One session: plaza logon (again after a busy refusal), then the room logon and a quick sit.
class StormSession : public std::enable_shared_from_this<StormSession> {
public:
    // A session must be owned by a shared_ptr before start(), as its handlers keep it alive
    // through shared_from_this(). It holds plain references to the load and the counts, so both
    // must outlive the handlers.
    StormSession(Load& load, Account account, asio::ip::address_v4 from, StormCounts& counts)
        : load_(load), account_(std::move(account)), from_(from), counts_(counts), retry_(load.io()) {}

    void start() { logOn(); }
    // The flag and the room link are handled under one mutex, together with the check in
    // enterRoom(): either this call sees the link and closes it, or enterRoom() sees the flag and
    // never connects.
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        if (room_) room_->close();
    }

private:
    void logOn() {
        auto self = shared_from_this();
        // One flag per attempt. An answer, a close and a failed connect all compete to set it, and
        // only the first has an effect, so closing the link after an answer is not counted as a
        // failure.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto plaza = Link::make(
            load_.io(), true,
            [self, answered](Link& link, uint16_t main, uint16_t sub, const unsigned char* data, int size) {
                // The exchange comes last in the condition, so an unrelated packet does not use up
                // the flag.
                if (main != 1 || (sub != 100 && sub != 101) || answered->exchange(true)) return;
                link.close();
                Bytes payload(data, data + size);
                if (sub == 100) {
                    self->account_.password = test::parseLogonSuccess(payload).value_or(test::LogonAnswer{}).password;
                    self->enterRoom();
                } else if (test::parseLogonFailure(payload).first == 5 && ++self->attempts_ < 200 && self->load_.inTime()) {
                    // Only code 5 is tried again. The attempt count rises with each such refusal
                    // and must stay below 200, so a session retries at most 199 times, which is at
                    // least 199 * 50 ms, about 10 s, of waiting. The 200th counts as a failure.
                    ++self->counts_.busy;
                    self->retryLater();
                } else {
                    self->counts_.fail("plaza refused");
                }
            },
            [self, answered](Link&) {
                if (!answered->exchange(true)) self->counts_.fail("plaza closed without an answer");
            });
        plaza->connect(from_, load_.plaza(), [self, answered](bool connected) {
            if (!connected && !answered->exchange(true)) self->counts_.fail("plaza connect failed");
        });
        plaza->send(1, 2, test::accountLogon(account_.name, test::md5Hex("load")));
    }

    void retryLater() {
        retry_.expires_after(50ms);
        // The handler holds the session, and with it the timer, until the wait ends. Each retry
        // opens a new link.
        retry_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
            if (!ec) self->logOn();
        });
    }

    void enterRoom() {
        auto self = shared_from_this();
        auto entered = std::make_shared<std::atomic<bool>>(false);
        // The payload is left enciphered, because this handler needs only the packet's two
        // numbers.
        auto room = Link::make(
            load_.io(), false,
            [self, entered](Link& link, uint16_t main, uint16_t sub, const unsigned char*, int) {
                // After the logon is decided, packets are dropped here unread, but the link still
                // counts them for the room packet figure.
                if (main != 1 || entered->load()) return;
                if (sub == 102) {
                    entered->store(true);
                    ++self->counts_.entered;
                    link.send(3, 10);  // quick sit: status and seat broadcasts to the room
                } else if (sub == 101) {
                    entered->store(true);
                    self->counts_.fail("room refused");
                }
            },
            [self, entered](Link& link) {
                // Traffic is added once, at the close, so a link still open is missing from the
                // total. That is why runStorm() waits for `openRooms` to fall to 0.
                self->counts_.roomPackets += link.received() + link.sent();
                --self->counts_.openRooms;
                if (!entered->exchange(true)) {
                    self->counts_.fail("room closed before the logon finished");
                } else {
                    // A close that stop() asked for is not a drop; the flag is set before the link
                    // is closed, so it is already visible here.
                    std::lock_guard lock(self->mutex_);
                    if (!self->stopped_) ++self->counts_.droppedAfter;
                }
            });
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            room_ = room;
        }
        room->connect(from_, load_.room(), [self, entered](bool connected) {
            if (connected) {
                ++self->counts_.openRooms;
            } else if (!entered->exchange(true)) {
                self->counts_.fail("room connect failed");
            }
        });
        // Queued without waiting for the connect callback.
        room->send(1, 1, test::roomLogon(account_.userId, account_.password));
    }

    Load& load_;
    Account account_;
    asio::ip::address_v4 from_;
    StormCounts& counts_;
    asio::steady_timer retry_;
    int attempts_ = 0;
    std::mutex mutex_;
    std::shared_ptr<Link> room_;
    bool stopped_ = false;
};

}  // namespace

// Accounts are made first, so their registration stays out of the timings. The sessions then start
// together while prober threads log on in a loop until the storm has settled and one more second
// has passed. The status is 0 only if every session entered and no probe failed.
int runStorm(Load& load) {
    const int sessions = load.options().players > 0 ? load.options().players : 2000;
    const int addresses = load.options().addresses > 0 ? load.options().addresses : 200;
    std::vector<Account> accounts = load.accounts("storm", sessions);
    // Fresh clients log on over and over, several at once, while the storm lasts and for a second after.
    const int probers = load.options().probes > 0 ? load.options().probes : 8;
    std::vector<Account> probes = load.accounts("probe", probers);
    std::printf("accounts: %zu storm, %zu fresh\n", accounts.size(), probes.size());
    // The loops below index both lists up to the requested counts, so a shortfall must end the run
    // here.
    if (static_cast<int>(accounts.size()) < sessions || static_cast<int>(probes.size()) < probers) return 1;

    StormCounts counts;
    std::vector<std::shared_ptr<StormSession>> storm;
    const double cpuBefore = load.serverCpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < sessions; ++i) {
        // By default 2000 sessions share 200 addresses, 10 to each. The probes come from block 9,
        // so they never share an address with the storm.
        storm.push_back(std::make_shared<StormSession>(load, accounts[static_cast<size_t>(i)],
                                                       Load::source(2, i % addresses), counts));
        storm.back()->start();
    }
    std::mutex probeMutex;
    std::vector<double> probeMs;
    int probeFailures = 0;
    // 0 stands for "not settled yet".
    std::atomic<int64_t> settledAtMs{0};
    auto over = [&] {
        if (!load.inTime()) return true;
        int64_t settled = settledAtMs.load();
        if (settled == 0 && counts.entered + counts.failed >= sessions) {
            int64_t now = static_cast<int64_t>(millisecondsSince(start));
            // Several probers may notice the end at the same moment; the compare-exchange keeps
            // the first time stored. It is noted only when a prober asks between two logons, so it
            // can be later than the last session's outcome.
            settledAtMs.compare_exchange_strong(settled, now);
            return false;
        }
        // If the storm settled at 4200 ms, probing goes on until 5200 ms have passed.
        return settled != 0 && millisecondsSince(start) > static_cast<double>(settled) + 1000;
    };
    std::vector<std::thread> probing;
    for (int p = 0; p < probers; ++p) {
        probing.emplace_back([&, p] {
            const Account& probe = probes[static_cast<size_t>(p)];
            for (int k = 0; !over(); ++k) {
                // Each prober walks through its own 250 addresses: prober 3 in round 251 uses
                // index 751, which is 127.9.4.2.
                const auto from = Load::source(9, p * 250 + k % 250);
                const auto began = Clock::now();
                auto account = load.logOn(probe.name, "load", from, 10s);
                const double plazaMs = millisecondsSince(began);
                auto users = account ? load.enterRoom(*account, from, 10s) : std::nullopt;
                // Taken only after both logons are over; held earlier, it would make the probers
                // wait for each other.
                std::lock_guard lock(probeMutex);
                if (users) {
                    probeMs.push_back(millisecondsSince(began));
                    if (probeMs.back() > 500)
                        std::printf("  slow fresh logon: plaza %.0f ms, room %.0f ms (%d users)\n", plazaMs,
                                    probeMs.back() - plazaMs, *users);
                } else {
                    ++probeFailures;
                    std::printf("  fresh logon failed at the %s after %.0f ms\n", account ? "room" : "plaza",
                                millisecondsSince(began));
                }
            }
        });
    }
    // Once the probers are joined, their results can be read without the lock.
    for (auto& t : probing) t.join();
    double stormMs = static_cast<double>(settledAtMs.load());
    // Still 0 when time ran out before the storm settled; the elapsed time is then reported
    // instead.
    if (stormMs == 0) stormMs = millisecondsSince(start);
    // Read before the sessions close, which keeps the cost of closing them out of the figure. The
    // difference covers all the process did since the first reading, the probes' logons included.
    const double cpuAfter = load.serverCpuSeconds();
    for (auto& s : storm) s->stop();
    // The links count their packets as they close.
    for (auto until = Clock::now() + 10s; counts.openRooms > 0 && Clock::now() < until;)
        std::this_thread::sleep_for(10ms);

    const Spread spread = spreadOf(probeMs);
    std::printf("storm: %d of %d sessions entered in %.1f s from %d addresses (%d failed, %d busy refusals retried, "
                "%d dropped after entering)\n",
                counts.entered.load(), sessions, stormMs / 1000, addresses, counts.failed.load(), counts.busy.load(),
                counts.droppedAfter.load());
    for (auto& [why, count] : counts.reasons) std::printf("  %d sessions failed: %s\n", count, why.c_str());
    std::printf("fresh client logon (plaza + room) ms: %zu logons, p50 %.1f, p99 %.1f, max %.1f, %d failed\n",
                spread.count, spread.p50, spread.p99, spread.max, probeFailures);
    const uint64_t packets = counts.roomPackets.load();
    std::printf("room packets of the storm's sessions: %llu\n", static_cast<unsigned long long>(packets));
    if (load.options().pid > 0 && packets > 0)
        std::printf("server cpu: %.2f s, %.3f us per room packet\n", cpuAfter - cpuBefore,
                    (cpuAfter - cpuBefore) * 1e6 / static_cast<double>(packets));
    // The handlers refer to `counts`, a local, so the threads must have ended before this function
    // returns.
    load.stop();
    return counts.entered == sessions && probeFailures == 0 ? 0 : 1;
}

}  // namespace kelp::load
