// kelp-dump's command line: a capture file to read, or one or more --proxy LISTEN TARGET routes to
// relay; --json, the port options and the proxy's --seconds.
#pragma once

#include "tools/dump/LineSink.h"
#include "tools/dump/PortHints.h"
#include "tools/dump/Proxy.h"
#include "tools/options/ProgramOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace kelp::dump {

struct DumpOptions {
    std::string capture;  // empty in proxy mode
    std::vector<ProxyRoute> routes;
    double seconds = 0;   // the proxy's running time; 0: until a signal
    LineFormat format = LineFormat::Text;
    PortHints hints;
};

// Parses the arguments after the program name; a stop when the program ends here (--help,
// --version, or a usage error in one line).
std::optional<options::Stop> parseDumpOptions(const std::vector<std::string>& args, DumpOptions& out);

}  // namespace kelp::dump
