// kelp-load: drives a running kelp-server as a hostile crowd would, on loopback only, and prints
// the figures of each run. Every run is bounded: in connections by its options, in time by
// --seconds.
#include "Load.h"
#include "tools/options/ProgramOptions.h"

#include <sys/resource.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// The defaults quoted here are set in the scenarios themselves, such as the 2000 sessions and 200
// addresses in runStorm(), so a change there needs one here too.
const char* kScenarios =
    "Drives a running kelp-server as a hostile crowd would, on loopback only, and prints the figures of each run.\n"
    "Scenarios (the server must allow the connections: --max-per-address, --max-connections):\n"
    "  crowd       N players (default 5000) enter one room one after another; each must be sent every user\n"
    "  storm       N sessions (default 2000, from 200 addresses) log on and enter one room at once; a fresh\n"
    "              client's logon times, and with --pid the server's CPU per room packet\n"
    "  flood       N connections (default 640, from 20 addresses) log on with wrong passwords; 10 players\n"
    "              from other addresses must get in within 3 s\n"
    "  room-flood  N connections (default 1600, from 50 addresses) send room logons of users that do not exist;\n"
    "              players' plaza logons are timed\n"
    "  held        N connections (default 4200) that never log on, held against the plaza and against the room;\n"
    "              a fresh client must get in within 1 s";

// Of kelp-load's numbers: an integer of the range, in digits.
template <typename Int>
CLI::Option* number(CLI::App& app, const std::string& name, Int& value, Int lowest, Int highest, const std::string& help) {
    // An option left out keeps the value it has in Options, while one outside the range is refused
    // during parsing. The empty description keeps the range out of the help text.
    return app.add_option(name, value, help)->type_name("N")->check(CLI::Range(lowest, highest).description(""));
}

// Fills the options and returns nothing when the run should go on, or the reason to stop, which
// main() passes to finish(). The scenario names accepted here must match the tests in main(): a
// name added only here would run the held scenario.
std::optional<kelp::options::Stop> parse(int argc, char** argv, kelp::load::Options& o) {
    CLI::App app(kScenarios, "kelp-load");
    kelp::options::setUpProgram(app);
    app.add_option("SCENARIO", o.scenario, "crowd, storm, flood, room-flood or held")
        ->required()
        ->check(CLI::IsMember({"crowd", "storm", "flood", "room-flood", "held"}));
    app.add_option_function<std::string>(
           "--server",
           [&o](const std::string& text) {
               // The check below has already accepted the text when this runs, so the result is
               // used without testing it.
               const auto address = kelp::options::parseHostPort(text, false);
               o.host = asio::ip::make_address_v4(address->host);
               o.plazaPort = address->port;
           },
           "the plaza (default 127.0.0.1:8300); only 127.0.0.0/8 is accepted")
        ->type_name("127.x.x.x:PORT")
        ->check(CLI::Validator(
            [](std::string& text) {
                // Loopback only: this command floods what it talks to.
                const auto address = kelp::options::parseHostPort(text, false);
                // With an error code, a host that is not an IPv4 address leads to the message
                // below instead of an exception.
                asio::error_code ec;
                const auto host = address ? asio::ip::make_address_v4(address->host, ec) : asio::ip::address_v4();
                if (address && !ec && (host.to_uint() >> 24) == 127) return std::string();
                return "wants 127.x.x.x:PORT (loopback only), not " + text;
            },
            ""));
    app.add_option_function<std::string>(
           "--room",
           [&o](const std::string& text) {
               // "2:15" gives type 2 and id 15. The check has made sure of the colon and of both
               // numbers, so neither conversion can throw.
               const size_t colon = text.find(':');
               o.roomType = std::stoi(text.substr(0, colon));
               o.roomId = std::stoi(text.substr(colon + 1));
           },
           "the room, by type and id (default 1:0, the first fishing room)")
        ->type_name("TYPE:ID")
        ->check(CLI::Validator(
            [](std::string& text) {
                int32_t type = 0, id = 0;
                const size_t colon = text.find(':');
                // The number must fill the whole text. "1x" stops at the x, an empty part has no
                // digits, and in "1:2:3" the second part stops at its colon, so all three are
                // refused; "-1" is read but fails the lower bound.
                auto whole = [](const std::string& digits, int32_t& value, int32_t highest) {
                    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
                    return ec == std::errc() && end == digits.data() + digits.size() && value >= 0 && value <= highest;
                };
                if (colon != std::string::npos && whole(text.substr(0, colon), type, 1000) &&
                    whole(text.substr(colon + 1), id, 1000000))
                    return std::string();
                return "wants TYPE:ID, not " + text;
            },
            ""));
    // The lowest value is 1, so 0 can only mean that the option was left out and the scenario's
    // default applies.
    number(app, "--players", o.players, 1, 20000, "the scenario's main count");
    // The limit stays below the 62500 addresses that Load::source() can give in one block, so the
    // crowd's addresses do not repeat early.
    number(app, "--addresses", o.addresses, 1, 60000, "source addresses the crowd comes from");
    number(app, "--probes", o.probes, 1, 10000, "fresh clients timed");
    number(app, "--seconds", o.seconds, 1, 900, "the run ends by then (default 120)");
    number(app, "--threads", o.threads, 1, 64, "threads running the crowd (default 4)");
    number(app, "--pid", o.pid, 1, 1 << 30, "the server's process id, to read its CPU time");
    return kelp::options::parseArguments(app, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelp::load;
    Options options;
    if (auto stop = parse(argc, argv, options)) return kelp::options::finish("kelp-load", *stop);
    // Writing to a connection the server has closed must come back as an error on that link, not
    // end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Line buffering shows each figure as it is printed, even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Each link takes a file descriptor, and a run may open thousands, often more than the soft
    // limit allows. A process may raise its soft limit up to the hard one without privileges.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    // The run's time starts here, as do the threads, so looking up the room already counts against
    // --seconds.
    Load load(options);
    // This must come before any scenario, since it sets the port they connect to. On failure the
    // return destroys `load`, whose destructor joins the threads.
    if (!load.findRoom()) {
        std::fprintf(stderr, "kelp-load: the plaza at %s:%u names no room %d:%d\n", options.host.to_string().c_str(),
                     options.plazaPort, options.roomType, options.roomId);
        return 1;
    }
    std::printf("kelp-load %s against %s:%u (room port %u)\n", options.scenario.c_str(),
                options.host.to_string().c_str(), options.plazaPort, load.room().port());
    if (options.scenario == "crowd") return runCrowd(load);
    if (options.scenario == "storm") return runStorm(load);
    if (options.scenario == "flood") return runFlood(load);
    if (options.scenario == "room-flood") return runRoomFlood(load);
    return runHeld(load);  // "held", the last the command line takes
}
