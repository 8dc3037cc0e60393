// kelp-server: the development server (load balancer, plaza and a room server per room) on the
// command line, set up by its configuration file and options.
// Serves until SIGINT or SIGTERM.
#include "server/host/CommandLine.h"
#include "server/host/KelpServer.h"
#include "server/host/ServerConfig.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>

int main(int argc, char** argv) {
    using namespace kelp::server;
    CommandLine line;
    if (auto stop = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line))
        return kelp::options::finish("kelp-server", *stop);
    if (line.printConfig) {
        std::fputs(printConfig(line.options).c_str(), stdout);
        return 0;
    }
    // The server's threads inherit the blocked signals; this thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Every connection is a descriptor: allow as many as the system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    KelpServer server;
    std::string error;
    if (!server.start(std::move(line.options), &error)) {
        std::fprintf(stderr, "kelp-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("plaza listening on %s:%u\n", server.host().c_str(), static_cast<unsigned>(server.plazaPort()));
    for (const auto& room : server.rooms())
        std::printf("room listening on %s:%u\n", server.host().c_str(), static_cast<unsigned>(room.port));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
