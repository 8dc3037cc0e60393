// The in-process kelp-server of the server fuzzers: ephemeral ports on 127.0.0.1, an in-memory
// database, the cheapest password hash, one hash worker, a fixed seed and wall clock, and its log
// on standard error only with KELP_FUZZ_SERVER_LOG set. Each fuzzer changes what it needs.
#pragma once

#include "server/core/PasswordHash.h"
#include "server/host/KelpServer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzsupport {

inline kelp::server::ServerOptions fuzzServerOptions() {
    static const bool verbose = std::getenv("KELP_FUZZ_SERVER_LOG") != nullptr;
    kelp::server::ServerOptions options;
    options.listenPort = 0;
    options.roomPort = 0;
    options.seed = 7;
    options.hashThreads = 1;
    options.plaza.hashCost = kelp::server::HashCost::lowest();
    options.clock = [] { return int64_t{1714536000}; };
    options.logSink = [](std::string_view line) {
        if (verbose) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
    return options;
}

}  // namespace fuzzsupport
