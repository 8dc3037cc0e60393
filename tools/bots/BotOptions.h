// kelp-bots' command line: a crowd against a kelp-server on this machine
// (--server HOST:PORT --bots N --seconds S, the room, names, password, paths, --rejoin, --json,
// --server-pid PID),
// or the money check of a stopped server's database (--reconcile FILE).
#pragma once

#include "tools/options/ProgramOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::bots {

struct BotOptions {
    std::string serverHost;  // an IPv4 address of 127.0.0.0/8
    uint16_t serverPort = 0;
    int bots = 1;
    int seconds = 60;
    int startEveryMs = 5;  // one bot starts every this many milliseconds
    int32_t roomId = 0;
    std::string namePrefix = "bot";
    std::string password = "kelp-bots";
    std::string pathFolder;  // the fish paths (holding small/, big/, …)
    bool rejoin = false;
    bool json = false;
    int serverPid = 0;  // the kelp-server process to watch (0: none)
    std::string reconcileFile;  // set: check this database instead of playing
};

// Parses the arguments after the program name. Nothing when the program should go on; otherwise
// why it stops (--help, --version, or a usage error for anything it does not take, a target
// outside 127.0.0.0/8 included).
std::optional<options::Stop> parseBotOptions(const std::vector<std::string>& args, BotOptions& out);

}  // namespace kelp::bots
