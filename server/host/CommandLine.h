// kelp-server's command line: --listen HOST:PORT, --room-port PORT, --db FILE, --key-file FILE,
// --seed N, the tuning options (--hash-cost, --hash-threads, --idle-timeout, --max-per-address,
// --max-connections), the fishing tables' (--paths, --fish-kinds, --scene-seconds) and the rooms'
// table count (--tables).
#pragma once

#include "server/host/KelpServer.h"

#include <string>
#include <vector>

namespace kelp::server {

struct CommandLine {
    ServerOptions options;
    bool help = false;
};

// Parses the arguments after the program name. False with a message for anything it does not take.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error);

const char* commandLineUsage();

}  // namespace kelp::server
