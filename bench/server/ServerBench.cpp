/*
 * Prepares what the server benchmarks measure: a server confined to one CPU, accounts in its
 * store, and readings of this process's memory. startPinnedServer narrows the calling thread's CPU
 * mask before start() creates threads and widens it again afterwards, so the benchmark's own
 * client code is not confined with the server. makeAccounts works through the server's loop, so it
 * needs a server that has already started.
 */
#include "ServerBench.h"

#include "../../tests/server/TestClient.h"
#include "server/core/PasswordHash.h"
#include "server/plaza/PlazaService.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace kelp::server::bench {

cpu_set_t pinToOneCpu() {
    cpu_set_t all;
    pthread_getaffinity_np(pthread_self(), sizeof all, &all);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    return all;
}

std::unique_ptr<KelpServer> startPinnedServer(ServerOptions options) {
    // Threads inherit the mask of the thread that creates them.
    const cpu_set_t all = pinToOneCpu();
    // Replaces whatever log sink the caller put into the options.
    options.logSink = [](std::string_view) {};
    auto server = std::make_unique<KelpServer>();
    std::string error;
    bool started = server->start(std::move(options), &error);
    // Only the calling thread gets its old mask back; threads created during start() keep the one
    // CPU they inherited.
    pthread_setaffinity_np(pthread_self(), sizeof all, &all);
    if (!started) {
        std::fprintf(stderr, "cannot start the server: %s\n", error.c_str());
        std::abort();
    }
    return server;
}

void makeAccounts(KelpServer& server, const std::string& prefix, int count) {
    server.runOnLoop([&](plaza::PlazaService& plaza) {
        for (int i = 0; i < count; ++i) {
            Account account;
            account.account = prefix + std::to_string(i);
            account.nickName = account.account;
            account.passwordHash = hashPassword(test::md5Hex("bench"), plaza.settings().hashCost);
            account.gold = 1000;
            plaza.accounts().create(account, {}, 0);
        }
    });
}

long residentBytes() {
    std::ifstream status("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first two fields of statm are the total and the resident size in pages: 2 500 resident
    // pages of 4 096 bytes give 10 240 000.
    status >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long heapBytesInUse() { return static_cast<long>(mallinfo2().uordblks); }

long raiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back because the result of setrlimit is not checked; the caller gets the limit that
    // really holds.
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<long>(limit.rlim_cur);
}

}  // namespace kelp::server::bench
