// crowd: players enter one room one after another and stay; every newcomer must be sent every
// user already there (and itself), and nobody may be dropped. Goal: 5 000 present players.
#include "../../../tests/server/TestClient.h"
#include "Load.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace kelp::load {
namespace {

// One player's progress. The link's callbacks write it and runCrowd reads it, both under the
// mutex. closed may still turn true after finished, and that pair marks a player who was admitted
// and then lost.
struct Member {
    std::shared_ptr<Link> link;
    int users = 0;  // user records received before the logon finish
    bool finished = false;
    bool closed = false;
};

}  // namespace

// Admits one player at a time and waits for each logon to finish before starting the next, so the
// number of users present is known exactly at each step. Returns 0 only if all were admitted, no
// list had the wrong length and nobody was dropped.
int runCrowd(Load& load) {
    const int players = load.options().players > 0 ? load.options().players : 5000;
    const int addresses = load.options().addresses > 0 ? load.options().addresses : 250;
    auto start = Clock::now();
    std::vector<Account> accounts = load.accounts("crowd", players);
    std::printf("accounts: %zu ready in %.1f s\n", accounts.size(), millisecondsSince(start) / 1000);
    if (static_cast<int>(accounts.size()) < players) return 1;

    std::mutex mutex;
    std::condition_variable changed;
    // Held by pointer so that the m captured in the callbacks stays valid when the vector grows.
    std::vector<std::unique_ptr<Member>> members;
    std::vector<double> logonMs;
    int admitted = 0, shortLists = 0, firstShort = -1;
    start = Clock::now();
    for (int i = 0; i < players && load.inTime(); ++i) {
        members.push_back(std::make_unique<Member>());
        Member* m = members.back().get();
        m->link = Link::make(
            load.io(), false,
            [&, m](Link&, uint16_t main, uint16_t sub, const unsigned char*, int) {
                std::lock_guard lock(mutex);
                // Packets after the logon finish are ignored: user records for later newcomers
                // would otherwise inflate this player's count.
                if (m->finished) return;
                if (main == 3 && sub == 100) ++m->users;
                // Sub 102 ends the logon well and 101 ends it as refused. Both wake the waiting
                // loop, so a refusal does not have to run into the timeout.
                if (main == 1 && (sub == 102 || sub == 101)) {
                    m->finished = sub == 102;
                    m->closed = sub == 101;
                    changed.notify_all();
                }
            },
            [&, m](Link&) {
                std::lock_guard lock(mutex);
                m->closed = true;
                changed.notify_all();
            });
        const auto began = Clock::now();
        m->link->connect(Load::source(1, i % addresses), load.room(), [&, m](bool connected) {
            std::lock_guard lock(mutex);
            if (!connected) m->closed = true;
            changed.notify_all();
        });
        // Needs no wait for the connection, since Link queues the bytes until it is open.
        m->link->send(1, 1, test::roomLogon(accounts[static_cast<size_t>(i)].userId, accounts[static_cast<size_t>(i)].password));
        std::unique_lock lock(mutex);
        // Waits at most 60 s, or less if the whole run ends sooner. The lock is then held to the
        // end of the iteration, which covers the reads of m below.
        changed.wait_until(lock, std::min(load.end(), Clock::now() + 60s), [&] { return m->finished || m->closed; });
        if (!m->finished) {
            std::printf("player %d: %s\n", i, m->closed ? "dropped or refused" : "no logon finish in time");
            break;
        }
        logonMs.push_back(millisecondsSince(began));
        ++admitted;
        // The index starts at 0 and the newcomer is sent itself too: player 0 expects 1 record,
        // player 4 999 expects 5 000.
        if (m->users != i + 1) {
            ++shortLists;
            if (firstShort < 0) firstShort = i;
        }
        if ((i + 1) % 1000 == 0) std::printf("  %d present after %.1f s\n", i + 1, millisecondsSince(start) / 1000);
    }
    int dropped = 0;
    {
        std::lock_guard lock(mutex);
        // A refused player has closed without finished and is not counted here; it already shows
        // as missing from admitted.
        for (auto& m : members) dropped += m->finished && m->closed;
    }
    const Spread spread = spreadOf(logonMs);
    std::printf("crowd: %d of %d players admitted in %.1f s from %d addresses\n", admitted, players,
                millisecondsSince(start) / 1000, addresses);
    std::printf("every newcomer sent every user: %s", shortLists == 0 ? "yes" : "no");
    if (shortLists > 0) std::printf(" (%d short lists, the first of player %d)", shortLists, firstShort);
    std::printf("\nlast newcomer: %d user records\n", members.empty() ? 0 : members.back()->users);
    std::printf("present players dropped: %d\n", dropped);
    std::printf("room logon ms: p50 %.1f, p99 %.1f, max %.1f\n", spread.p50, spread.p99, spread.max);
    // The callbacks refer to the mutex, the condition variable and the members in this function,
    // so none of them may run after it returns.
    load.stop();
    return admitted == players && shortLists == 0 && dropped == 0 ? 0 : 1;
}

}  // namespace kelp::load
