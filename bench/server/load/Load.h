// What the load command's scenarios share: a pool of threads running the links, the server's
// addresses (loopback only), source addresses to stand for many players' machines, accounts,
// one-shot logons with their times, the server process's CPU time, and figures.
#pragma once

#include "Link.h"

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelp::server::test {}

namespace kelp::load {

// The request records and answer readers of the server's tests.
namespace test = kelp::server::test;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Options {
    std::string scenario;
    asio::ip::address_v4 host = asio::ip::make_address_v4("127.0.0.1");
    uint16_t plazaPort = 8300;
    int32_t roomType = 1;
    int32_t roomId = 0;
    int players = 0;     // the scenario's main count (0: its default)
    int addresses = 0;   // source addresses the crowd comes from (0: the scenario's default)
    int probes = 0;      // fresh clients timed (0: the scenario's default)
    int seconds = 120;   // the whole run ends by then, whatever it has done
    int threads = 4;
    int pid = 0;         // the server's process, for its CPU time (0: not measured)
};

struct Account {
    std::string name;
    uint32_t userId = 0;
    std::string password;  // the text the logon answer gave, for the room logon
};

class Load {
public:
    explicit Load(Options options);
    ~Load();

    const Options& options() const { return options_; }
    // The crowd's links run here, on the pool of --threads threads.
    asio::io_context& io() { return io_; }
    asio::ip::tcp::endpoint plaza() const { return {options_.host, options_.plazaPort}; }
    asio::ip::tcp::endpoint room() const { return {options_.host, roomPort_}; }
    // Asks the plaza for the room's port; false when it has none.
    bool findRoom();

    // The index-th address of a block of source addresses, 127.<block>.x.y.
    static asio::ip::address_v4 source(int block, int index);

    // True until the run's time is up.
    bool inTime() const { return Clock::now() < end_; }
    Clock::time_point end() const { return end_; }

    // The one-shot requests below run on threads of their own, so that what they time is the
    // server's answer, not this program's backlog of reading the crowd.

    // Registers (or, when the name is taken, logs on to) "<prefix>0" … with the password "load",
    // several at a time. Stops early when time runs out.
    std::vector<Account> accounts(const std::string& prefix, int count);

    // One account logon from `from`: the account's user id and password text, or nothing (a
    // refusal's code in `refusedCode`, 0 for no answer).
    std::optional<Account> logOn(const std::string& name, const std::string& password,
                                 const asio::ip::address_v4& from, std::chrono::milliseconds timeout,
                                 int32_t* refusedCode = nullptr);
    // One room logon from `from`, waiting for the logon finish; the number of user records it
    // was sent, or nothing when refused, dropped or out of time.
    std::optional<int> enterRoom(const Account& account, const asio::ip::address_v4& from,
                                 std::chrono::milliseconds timeout);

    // Stops the threads: no link's handler runs afterwards, so a scenario may then let go of what
    // its handlers use. Safe to call twice.
    void stop();

    // The server process's CPU seconds so far (user and system); 0 without a pid.
    double serverCpuSeconds() const;

private:
    Options options_;
    uint16_t roomPort_ = 0;
    Clock::time_point end_;
    asio::io_context io_;
    asio::io_context requests_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_, requestWork_;
    std::vector<std::thread> threads_;
};

// Figures of a list of durations, in milliseconds.
struct Spread {
    size_t count = 0;
    double p50 = 0, p99 = 0, max = 0;
};
Spread spreadOf(std::vector<double> milliseconds);

double millisecondsSince(Clock::time_point start);

// The scenarios; each prints its figures and returns the process's exit status.
int runCrowd(Load& load);
int runStorm(Load& load);
int runFlood(Load& load);
int runHeld(Load& load);
int runRoomFlood(Load& load);

}  // namespace kelp::load
