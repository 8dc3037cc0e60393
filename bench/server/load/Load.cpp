/*
 * Turns asynchronous links into blocking request-and-answer calls, and owns the thread pools that
 * links run on. The room lookup, the logons and the registrations all go through exchange(), which
 * parks the calling thread until a packet handler says it is done, the link closes or the time
 * passes. Two io_contexts keep these requests apart from the crowd's links. findRoom() has to
 * succeed before enterRoom(), because it stores the port that room() hands out. stop() ends both
 * pools, and a request made after it can only time out.
 */
#include "Load.h"

#include "../../../tests/server/TestClient.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <future>
#include <mutex>
#include <unistd.h>

namespace kelp::load {
namespace {

using Handler = std::function<bool(uint16_t, uint16_t, const unsigned char*, int)>;

// Opens a link, sends one packet and gives every packet that comes back to `handle` until it
// says it is done; false when the link closes or the time passes first. `handle` is never called
// once this returns, so it may write to the caller's locals.
bool exchange(asio::io_context& io, const asio::ip::address_v4& from, const asio::ip::tcp::endpoint& to,
              uint16_t main, uint16_t sub, Bytes payload, std::chrono::milliseconds timeout, Handler handle) {
    // Shared by the callbacks as well as this function, since a callback may still run after the
    // wait has ended. Only `handle` is held by reference, and `settled` guards it.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool settled = false;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    // The caller must hold the mutex. The first outcome wins, because each callback checks
    // `settled` before calling this.
    auto settle = [state](bool done) {
        state->settled = true;
        state->done = done;
        state->changed.notify_all();
    };
    auto link = Link::make(
        io, true,
        [state, &handle, settle](Link& l, uint16_t m, uint16_t s, const unsigned char* data, int size) {
            std::lock_guard lock(state->mutex);
            if (state->settled || !handle(m, s, data, size)) return;
            settle(true);
            l.close();
        },
        [state, settle](Link&) {
            std::lock_guard lock(state->mutex);
            if (!state->settled) settle(false);
        });
    link->connect(from, to, [state, settle](bool connected) {
        std::lock_guard lock(state->mutex);
        if (!connected && !state->settled) settle(false);
    });
    link->send(main, sub, std::move(payload));
    std::unique_lock lock(state->mutex);
    // The predicate is checked before sleeping too, so an answer that came before this line is not
    // missed.
    state->changed.wait_for(lock, timeout, [&] { return state->settled; });
    state->settled = true;  // from here on nothing reaches `handle`
    const bool done = state->done;
    lock.unlock();
    link->close();
    return done;
}

Bytes bytesOf(const unsigned char* data, int size) { return Bytes(data, data + size); }

}  // namespace

// The deadline is fixed first, so everything done with this object counts against --seconds. Each
// pool gets a work guard before its threads start; without one, run() would return at once for
// lack of work and the thread would end.
Load::Load(Options options) : options_(std::move(options)) {
    end_ = Clock::now() + std::chrono::seconds(options_.seconds);
    work_.emplace(io_.get_executor());
    requestWork_.emplace(requests_.get_executor());
    for (int i = 0; i < std::max(1, options_.threads); ++i) threads_.emplace_back([this] { io_.run(); });
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { requests_.run(); });
}

Load::~Load() { stop(); }

// Dropping the guards alone would let the threads finish all pending work first; stop() makes
// run() return without waiting for it. Joined threads are no longer joinable, which makes a second
// call harmless. It must not be called from a pool thread, which would then join itself.
void Load::stop() {
    work_.reset();
    requestWork_.reset();
    io_.stop();
    requests_.stop();
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
}

asio::ip::address_v4 Load::source(int block, int index) {
    // 127.<block>.<1..250>.<1..250>: never 127.0.0.1, which the server's own tests use.
    const int x = 1 + (index / 250) % 250;
    // Index 549 of block 2 gives x = 1 + 2 = 3 and y = 1 + 49 = 50, so 127.2.3.50. There are 250 *
    // 250 = 62500 distinct addresses in a block, after which they repeat.
    const int y = 1 + index % 250;
    return asio::ip::make_address_v4("127." + std::to_string(block) + "." + std::to_string(x) + "." + std::to_string(y));
}

bool Load::findRoom() {
    Bytes answer;
    bool got = exchange(requests_, source(0, 0), plaza(), 3, 8,
                        test::gameServerRequest(static_cast<uint32_t>(options_.roomType),
                                                static_cast<uint32_t>(options_.roomId), 0),
                        5s, [&](uint16_t main, uint16_t sub, const unsigned char* data, int size) {
                            if (main != 3 || sub != 9) return false;
                            answer = bytesOf(data, size);
                            return true;
                        });
    // The size is checked before the reads at offsets 4 and 8, which need 12 bytes. A zero at
    // offset 8 counts as no room.
    if (!got || answer.size() < 12 || test::le32(answer, 8) == 0) return false;
    roomPort_ = static_cast<uint16_t>(test::le32(answer, 4));
    return roomPort_ != 0;
}

std::optional<Account> Load::logOn(const std::string& name, const std::string& password,
                                   const asio::ip::address_v4& from, std::chrono::milliseconds timeout,
                                   int32_t* refusedCode) {
    std::optional<Account> account;
    // Cleared first, so that after an empty result 0 means no refusal arrived.
    if (refusedCode) *refusedCode = 0;
    exchange(requests_, from, plaza(), 1, 2, test::accountLogon(name, test::md5Hex(password)), timeout,
             [&](uint16_t main, uint16_t sub, const unsigned char* data, int size) {
                 if (main != 1) return false;
                 if (sub == 100) {
                     if (auto answer = test::parseLogonSuccess(bytesOf(data, size)))
                         account = Account{name, answer->userId, answer->password};
                 } else if (sub == 101 && refusedCode) {
                     *refusedCode = test::parseLogonFailure(bytesOf(data, size)).first;
                 }
                 return sub == 100 || sub == 101;
             });
    // The account decides, not exchange()'s result: a refusal also ends the exchange as done. The
    // password kept is the answer's text, which enterRoom() sends on.
    return account;
}

// The result may be shorter than `count`, so callers must compare sizes before indexing. Names
// that failed are left out, and the rest keep their order.
std::vector<Account> Load::accounts(const std::string& prefix, int count) {
    std::vector<std::optional<Account>> made(static_cast<size_t>(count));
    std::atomic<int> next{0};
    auto work = [&] {
        // Each worker claims the next index from the shared counter. An index belongs to one
        // worker, so the slots of `made` need no lock.
        for (int i = next++; i < count && inTime(); i = next++) {
            const std::string name = prefix + std::to_string(i);
            std::optional<Account> account;
            bool taken = false;
            exchange(requests_, source(0, 0), plaza(), 1, 3, test::registration(name, test::md5Hex("load")), 30s,
                     [&](uint16_t main, uint16_t sub, const unsigned char* data, int size) {
                         if (main != 1) return false;
                         if (sub == 100) {
                             if (auto answer = test::parseLogonSuccess(bytesOf(data, size)))
                                 account = Account{name, answer->userId, answer->password};
                         } else if (sub == 101) {
                             taken = test::parseLogonFailure(bytesOf(data, size)).first == 2;
                         }
                         return sub == 100 || sub == 101;
                     });
            // Lets a later run reuse accounts that an earlier one registered, as long as their
            // password is "load".
            if (!account && taken) account = logOn(name, "load", source(0, 0), 30s);
            made[static_cast<size_t>(i)] = account;
        }
    };
    // Registrations of one address at a time stay below the server's limit per address.
    std::vector<std::thread> workers;
    for (int t = 0; t < 16; ++t) workers.emplace_back(work);
    for (auto& w : workers) w.join();
    std::vector<Account> out;
    for (auto& account : made)
        if (account) out.push_back(*account);
    return out;
}

std::optional<int> Load::enterRoom(const Account& account, const asio::ip::address_v4& from,
                                   std::chrono::milliseconds timeout) {
    int users = 0;
    bool finished = false;
    exchange(requests_, from, room(), 1, 1, test::roomLogon(account.userId, account.password), timeout,
             [&](uint16_t main, uint16_t sub, const unsigned char*, int) {
                 if (main == 3 && sub == 100) ++users;
                 // Both the finish and a refusal end the exchange, so this flag tells them apart.
                 // A finish with no user records gives 0, not an empty result.
                 finished = main == 1 && sub == 102;
                 return finished || (main == 1 && sub == 101);
             });
    if (!finished) return std::nullopt;
    return users;
}

double Load::serverCpuSeconds() const {
    if (options_.pid <= 0) return 0;
    std::ifstream stat("/proc/" + std::to_string(options_.pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    size_t close = text.rfind(')');
    // An unreadable file leaves the text empty, which also ends here with 0.
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size()) {
        size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space == std::string::npos ? std::string::npos : space - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name and state.
    if (fields.size() < 13) return 0;
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    // The list starts at field 3 of the line, the state, so field 14 is at index 14 - 3 = 11 and
    // field 15 at 12.
    return (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
}

Spread spreadOf(std::vector<double> ms) {
    Spread s;
    s.count = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    // With 8 values, p50 takes index 4 and p99 index 7 (7.92 cut down), which is also the maximum.
    // Small samples therefore show the same p99 and max.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
    s.p50 = at(0.50);
    s.p99 = at(0.99);
    s.max = ms.back();
    return s;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace kelp::load
