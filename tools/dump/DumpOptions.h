// kelp-dump's command line: a capture file to read, or one or more --proxy LISTEN TARGET routes to
// relay; --json, the port options and the proxy's --seconds.
#pragma once

#include "tools/dump/LineSink.h"
#include "tools/dump/PortHints.h"
#include "tools/dump/Proxy.h"

#include <string>
#include <vector>

namespace kelp::dump {

struct DumpOptions {
    std::string capture;  // empty in proxy mode
    std::vector<ProxyRoute> routes;
    double seconds = 0;   // the proxy's running time; 0: until a signal
    LineFormat format = LineFormat::Text;
    PortHints hints;
    bool help = false;
};

// Parses the arguments after the program name; false with a message for anything it does not take.
bool parseDumpOptions(const std::vector<std::string>& args, DumpOptions& out, std::string* error);

// "HOST:PORT" (an IPv6 host in brackets); the port may be 0 only when `allowAnyPort`.
bool parseHostPort(const std::string& text, bool allowAnyPort, std::string& host, uint16_t& port);

const char* dumpUsage();

}  // namespace kelp::dump
