// The `kelp` program's command line: the options every launch understands (server address, data
// folder, window or headless, screenshot, platform user, autoplay, run limits, fast ticking, the
// engine demo), parsed into ShellOptions. Both "--name value" and "--name=value" are accepted;
// --help and --version as in every Kelp program.
#pragma once

#include "tools/options/ProgramOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::shell {

struct ServerAddress {
    std::string host;
    uint16_t port = 0;
};

struct ShellOptions {
    std::optional<ServerAddress> server;  // none: the development server inside the process
    std::string dataDir;                  // empty: $XDG_DATA_HOME/kelp
    bool headless = false;
    std::string screenshot;               // a PNG of the last frame written at exit; empty for none
    std::string user;                     // the platform account id of the desktop login stand-in
    bool autoplay = false;
    std::optional<double> autoplayTableSeconds;  // the autoplayer's while at a table before a hall visit
    std::optional<double> seconds;        // run this long, then exit 0 (game time with --fast)
    std::optional<uint64_t> frames;       // run this many frames, then exit 0
    bool fast = false;                    // tick frame after frame without waiting for real time
    bool demo = false;                    // the engine demo instead of the game
};

struct CommandLineResult {
    ShellOptions options;
    // Set when the program ends here: after --help or --version, or with a usage error.
    std::optional<options::Stop> stop;
};

// The arguments after the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);
CommandLineResult parseCommandLine(int argc, const char* const* argv);

}  // namespace kelp::shell
