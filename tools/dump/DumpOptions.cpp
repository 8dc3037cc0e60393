#include "tools/dump/DumpOptions.h"

namespace kelp::dump {

std::optional<options::Stop> parseDumpOptions(const std::vector<std::string>& args, DumpOptions& out) {
    CLI::App app("Prints every record of the game's connections by name with its fields, one line each.\n"
                 "Without a port option the records tell which kind a connection is. Passwords are never printed.",
                 "kelp-dump");
    options::setUpProgram(app);
    app.add_option("CAPTURE", out.capture, "a pcap or pcapng file (\"-\": standard input)")->type_name("FILE");
    std::vector<std::pair<std::string, std::string>> proxies;
    app.add_option("--proxy", proxies,
                   "relay connections made to LISTEN (HOST:PORT; port 0: any free port) to TARGET (HOST:PORT), printing "
                   "their records as they pass; again for more routes")
        ->type_name("LISTEN TARGET");
    CLI::Option* seconds = app.add_option("--seconds", out.seconds, "stop the proxy after S seconds (default: at SIGINT or SIGTERM)")
                               ->type_name("S")
                               ->check(options::positiveNumber());
    app.add_flag_callback("--json", [&out] { out.format = LineFormat::Json; }, "one JSON object per line");
    app.add_option("--plaza-port", out.hints.plaza, "connections to this server port are plaza (or balancer) connections")
        ->type_name("PORT")
        ->check(CLI::Range(1, 65535).description(""));
    app.add_option("--room-port", out.hints.room, "connections to this server port are room connections")
        ->type_name("PORT")
        ->check(CLI::Range(1, 65535).description(""));
    if (std::optional<options::Stop> stop = options::parseArguments(app, args)) return stop;

    auto usage = [](const std::string& why) { return options::Stop{options::kUsageStatus, why}; };
    for (const auto& [listenText, targetText] : proxies) {
        const std::optional<options::HostPort> listen = options::parseHostPort(listenText, true);
        const std::optional<options::HostPort> target = options::parseHostPort(targetText, false);
        if (!listen) return usage("--proxy wants LISTEN as HOST:PORT, not " + listenText);
        if (!target) return usage("--proxy wants TARGET as HOST:PORT, not " + targetText);
        out.routes.push_back({listen->host, listen->port, target->host, target->port});
    }
    if (out.capture.empty() == out.routes.empty()) return usage("give a capture file or --proxy LISTEN TARGET");
    if (seconds->count() > 0 && out.routes.empty()) return usage("--seconds is for --proxy");
    return std::nullopt;
}

}  // namespace kelp::dump
