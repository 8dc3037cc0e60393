/*
 * Turns the command line into a BotOptions, in two stages. The CLI library first fills the fields
 * and checks numeric ranges; the code after it then checks what depends on several options or on
 * the form of a text. The result is empty when the program may go on, and otherwise holds the
 * reason to stop. A reconcile run leaves before the second stage, so the server, name and password
 * are checked only for a run that plays.
 */
#include "tools/bots/BotOptions.h"

#include "kelp/BuildSettings.h"
#include "tools/bots/Crowd.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace kelp::bots {
namespace {

constexpr int kMostSeconds = 86400;
constexpr size_t kMostPrefix = 24;  // leaves room for the bot's number in a 31-unit account name
constexpr size_t kMostPassword = 32;

// Accepts only a dotted IPv4 address: a host name such as localhost fails to parse, since nothing
// is looked up here.
bool loopbackAddress(const std::string& host) {
    std::error_code ec;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(host, ec);
    return !ec && isLoopback(address);
}

// The unsigned char parameter matters: std::isalnum is undefined for negative values, which a
// plain char can hold for bytes outside ASCII. An empty prefix is refused, and the length is
// counted in bytes.
bool plainName(const std::string& text) {
    return !text.empty() && text.size() <= kMostPrefix && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_' || c == '-';
           });
}

}  // namespace

std::optional<options::Stop> parseBotOptions(const std::vector<std::string>& args, BotOptions& out) {
    // Set before the options are declared, because capture_default_str() records the value a field
    // holds at that moment as the default shown in the help. Moving this below --paths would show
    // an empty folder.
    out.pathFolder = std::string(build::kGeneratedAssetsDir) + "/path";
    CLI::App app{"Many players in one process against a kelp-server on this machine (127.0.0.0/8 only).\n"
                 "With --reconcile, checks a stopped server's money against its log instead.",
                 "kelp-bots"};
    options::setUpProgram(app);
    // Kept as raw text and split into host and port only after parsing, so out.serverHost and
    // out.serverPort stay at their defaults in a reconcile run.
    std::string server;
    app.add_option("--server", server, "the balancer and plaza, HOST:PORT with HOST in 127.0.0.0/8")
        ->type_name("HOST:PORT");
    // The option texts already state their limits, so the range check's own description is blanked
    // to keep it out of the help. The texts are written by hand and must be changed along with the
    // limits.
    app.add_option("--bots", out.bots, "players, each with an account of its own (1 to 5000)")
        ->type_name("N")
        ->check(CLI::Range(1, Crowd::kMostBots).description(""))
        ->capture_default_str();
    app.add_option("--seconds", out.seconds, "how long the crowd plays (1 to 86400)")
        ->type_name("S")
        ->check(CLI::Range(1, kMostSeconds).description(""))
        ->capture_default_str();
    app.add_option("--start-every", out.startEveryMs, "one bot starts every this many milliseconds (1 to 1000)")
        ->type_name("MS")
        ->check(CLI::Range(1, 1000).description(""))
        ->capture_default_str();
    app.add_option("--room", out.roomId, "the fishing room to play in, by its id")
        ->type_name("ID")
        ->check(options::wholeNumber())
        ->capture_default_str();
    app.add_option("--name", out.namePrefix, "accounts are this followed by the bot's number")
        ->type_name("PREFIX")
        ->capture_default_str();
    app.add_option("--password", out.password, "the accounts' password")->type_name("TEXT");
    app.add_option("--paths", out.pathFolder, "the fish paths (the folder holding small/, big/, huge/, ...)")
        ->type_name("DIR")
        ->capture_default_str();
    app.add_flag("--rejoin", out.rejoin, "a bot whose game ends comes back (a refused or lost connection, a server restart)");
    app.add_flag("--json", out.json, "the report as one JSON object");
    app.add_option("--server-pid", out.serverPid,
                   "the kelp-server process on this machine: the report gives its CPU and memory per player")
        ->type_name("PID")
        ->check(options::wholeNumber(1));
    app.add_option("--reconcile", out.reconcileFile,
                   "instead of playing: check that every account's money in this (stopped) server's database matches "
                   "its money log")
        ->type_name("FILE");
    if (std::optional<options::Stop> stop = options::parseArguments(app, args)) return stop;

    auto usage = [](const std::string& why) { return options::Stop{options::kUsageStatus, why}; };
    // This has to come before the test for --server, which a reconcile run does without; for the
    // same reason --server is not marked as required in the library.
    if (!out.reconcileFile.empty()) return std::nullopt;
    if (server.empty()) return usage("--server HOST:PORT is required");
    const std::optional<options::HostPort> address = options::parseHostPort(server, false);
    if (!address) return usage("--server wants HOST:PORT, not " + server);
    out.serverHost = address->host;
    out.serverPort = address->port;
    if (!loopbackAddress(out.serverHost))
        return usage("--server must be an address of this machine (127.0.0.0/8), not " + out.serverHost);
    if (!plainName(out.namePrefix)) return usage("--name wants 1 to 24 letters, digits, '_' or '-'");
    if (out.password.empty() || out.password.size() > kMostPassword) return usage("--password wants 1 to 32 characters");
    return std::nullopt;
}

}  // namespace kelp::bots
