#include "tools/dump/DumpOptions.h"

#include <charconv>
#include <cmath>

namespace kelp::dump {

namespace {

bool parsePort(const std::string& text, bool allowZero, uint16_t& port) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    if (value > 65535 || (value == 0 && !allowZero)) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool parseSeconds(const std::string& text, double& seconds) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) return false;
    seconds = value;
    return true;
}

}  // namespace

bool parseHostPort(const std::string& text, bool allowAnyPort, std::string& host, uint16_t& port) {
    std::string hostPart, portPart;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        hostPart = text.substr(1, close - 1);
        portPart = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos || text.find(':') != colon) return false;
        hostPart = text.substr(0, colon);
        portPart = text.substr(colon + 1);
    }
    if (hostPart.empty() || !parsePort(portPart, allowAnyPort, port)) return false;
    host = hostPart;
    return true;
}

bool parseDumpOptions(const std::vector<std::string>& args, DumpOptions& out, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    bool secondsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::size_t ahead) -> const std::string* {
            return i + ahead < args.size() ? &args[i + ahead] : nullptr;
        };
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--json") {
            out.format = LineFormat::Json;
        } else if (arg == "--proxy") {
            const std::string* listen = value(1);
            const std::string* target = value(2);
            if (!listen || !target) return fail("--proxy wants LISTEN and TARGET");
            ProxyRoute route;
            if (!parseHostPort(*listen, true, route.listenHost, route.listenPort))
                return fail("--proxy wants LISTEN as HOST:PORT, not " + *listen);
            if (!parseHostPort(*target, false, route.targetHost, route.targetPort))
                return fail("--proxy wants TARGET as HOST:PORT, not " + *target);
            out.routes.push_back(route);
            i += 2;
        } else if (arg == "--seconds") {
            const std::string* text = value(1);
            if (!text || !parseSeconds(*text, out.seconds)) return fail("--seconds wants a number above 0");
            secondsGiven = true;
            ++i;
        } else if (arg == "--plaza-port" || arg == "--room-port") {
            const std::string* text = value(1);
            uint16_t port = 0;
            if (!text || !parsePort(*text, false, port)) return fail(arg + " wants a port of 1 to 65535");
            (arg == "--plaza-port" ? out.hints.plaza : out.hints.room).push_back(port);
            ++i;
        } else if (arg.size() > 1 && arg.front() == '-') {
            return fail("unknown option " + arg);
        } else {
            if (!out.capture.empty()) return fail("one capture file at a time, not also " + arg);
            out.capture = arg;
        }
    }
    if (out.help) return true;
    if (out.capture.empty() == out.routes.empty()) return fail("give a capture file or --proxy LISTEN TARGET");
    if (secondsGiven && out.routes.empty()) return fail("--seconds is for --proxy");
    return true;
}

const char* dumpUsage() {
    return "usage: kelp-dump [OPTIONS] CAPTURE\n"
           "       kelp-dump [OPTIONS] --proxy LISTEN TARGET [--proxy LISTEN TARGET]... [--seconds S]\n"
           "Prints every record of the game's connections by name with its fields, one line each.\n"
           "  CAPTURE                 a pcap or pcapng file (\"-\": standard input)\n"
           "  --proxy LISTEN TARGET   relay connections made to LISTEN (HOST:PORT; port 0: any free port)\n"
           "                          to TARGET (HOST:PORT), printing their records as they pass\n"
           "  --seconds S             stop the proxy after S seconds (default: at SIGINT or SIGTERM)\n"
           "  --json                  one JSON object per line\n"
           "  --plaza-port PORT       connections to this server port are plaza (or balancer) connections\n"
           "  --room-port PORT        connections to this server port are room connections\n"
           "Without a port option the records tell which kind a connection is. Passwords are never printed.\n";
}

}  // namespace kelp::dump
