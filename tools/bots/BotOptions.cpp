#include "tools/bots/BotOptions.h"

#include "kelp/BuildSettings.h"
#include "tools/bots/Crowd.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>

namespace kelp::bots {
namespace {

constexpr int kMostSeconds = 86400;
constexpr size_t kMostPrefix = 24;  // leaves room for the bot's number in a 31-unit account name
constexpr size_t kMostPassword = 32;

// HOST:PORT with HOST a dotted IPv4 address.
bool splitHostPort(const std::string& text, std::string& host, uint16_t& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string digits = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

bool loopbackAddress(const std::string& host) {
    std::error_code ec;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(host, ec);
    return !ec && isLoopback(address);
}

bool plainName(const std::string& text) {
    return !text.empty() && text.size() <= kMostPrefix && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_' || c == '-';
           });
}

}  // namespace

bool parseBotOptions(const std::vector<std::string>& args, BotOptions& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    out.pathFolder = std::string(build::kGeneratedAssetsDir) + "/path";
    CLI::App app{"kelp-bots: many players in one process against a kelp-server on this machine (127.0.0.0/8 only)",
                 "kelp-bots"};
    std::string server;
    app.add_option("--server", server, "the balancer and plaza, HOST:PORT with HOST in 127.0.0.0/8");
    app.add_option("--bots", out.bots, "players, each with an account of its own (1 to 5000)")
        ->check(CLI::Range(1, Crowd::kMostBots))
        ->capture_default_str();
    app.add_option("--seconds", out.seconds, "how long the crowd plays (1 to 86400)")
        ->check(CLI::Range(1, kMostSeconds))
        ->capture_default_str();
    app.add_option("--start-every", out.startEveryMs, "one bot starts every this many milliseconds (1 to 1000)")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_option("--room", out.roomId, "the fishing room to play in, by its id")->check(CLI::NonNegativeNumber)->capture_default_str();
    app.add_option("--name", out.namePrefix, "accounts are this followed by the bot's number")->capture_default_str();
    app.add_option("--password", out.password, "the accounts' password");
    app.add_option("--paths", out.pathFolder, "the fish paths (the folder holding small/, big/, huge/, ...)")
        ->capture_default_str();
    app.add_flag("--rejoin", out.rejoin, "a bot whose game ends comes back (a refused or lost connection, a server restart)");
    app.add_flag("--json", out.json, "the report as one JSON object");
    app.add_option("--server-pid", out.serverPid,
                   "the kelp-server process on this machine: the report gives its CPU and memory per player")
        ->check(CLI::PositiveNumber);
    app.add_option("--reconcile", out.reconcileFile,
                   "instead of playing: check that every account's money in this (stopped) server's database matches "
                   "its money log");
    out.usage = app.help();

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out.help = true;
        return true;
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }
    if (!out.reconcileFile.empty()) return true;
    if (server.empty()) return fail("--server HOST:PORT is required");
    if (!splitHostPort(server, out.serverHost, out.serverPort)) return fail("--server wants HOST:PORT, not " + server);
    if (!loopbackAddress(out.serverHost))
        return fail("--server must be an address of this machine (127.0.0.0/8), not " + out.serverHost);
    if (!plainName(out.namePrefix)) return fail("--name wants 1 to 24 letters, digits, '_' or '-'");
    if (out.password.empty() || out.password.size() > kMostPassword) return fail("--password wants 1 to 32 characters");
    return true;
}

}  // namespace kelp::bots
