// kelp-server's command line: --config FILE and --print-config, the addresses (--listen
// HOST:PORT, --room-port PORT), the store (--db FILE, --key-file FILE), --seed N, the tuning
// options (--hash-cost, --hash-threads, --idle-timeout, --max-per-address, --max-connections) and
// the fishing tables' (--paths, --fish-kinds, --scene-seconds, --tables for every room's table
// count). The options override the file.
#pragma once

#include "server/host/KelpServer.h"
#include "tools/options/ProgramOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace kelp::server {

struct CommandLine {
    // The defaults, then the configuration file's keys, then the options.
    ServerOptions options;
    std::string configFile;  // empty: none given
    bool printConfig = false;
};

// Parses the arguments after the program name and reads the configuration file they name. A
// stop when the program ends here: after --help or --version (status 0), or with a usage error
// (one line) or the configuration file's faults (one line each), status 2.
std::optional<options::Stop> parseCommandLine(const std::vector<std::string>& args, CommandLine& out);

}  // namespace kelp::server
