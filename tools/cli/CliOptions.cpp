#include "tools/cli/CliOptions.h"

#include <charconv>
#include <set>

#include "kelp/BuildSettings.h"
#include "tools/cli/ServiceCommands.h"

namespace kelp::cli {
namespace {

bool parseInt(const std::string& text, long long low, long long high, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

const std::set<std::string> kCommands = {"balance", "login", "register", "visitor", "rooms", "room-server", "refresh"};

}  // namespace

bool parseHostPort(const std::string& text, std::string& host, int& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    long long value = 0;
    if (!parseInt(text.substr(colon + 1), 1, 65535, value)) return false;
    host = text.substr(0, colon);
    port = static_cast<int>(value);
    return true;
}

const char* cliUsage() {
    return "usage: kelp-cli [options] COMMAND\n"
           "commands:\n"
           "  balance               ask the load balancer for the logon server\n"
           "  login                 log in by --account (or --game-id) and password\n"
           "  register              register --account with a password\n"
           "  visitor               log in as this machine's visitor\n"
           "  rooms                 list the rooms\n"
           "  room-server ROOM      the game server of room ROOM (--type 0 match, 1 fishing, 2 PK)\n"
           "  refresh               log in, then refresh the user data\n"
           "account services (each logs in first, like login):\n"
           "  bank                  the bank password's state (with --bank-password: check it)\n"
           "  bank-set              set the first bank password (--new-bank-password)\n"
           "  bank-change           change it (--bank-password, --new-bank-password)\n"
           "  deposit AMOUNT        wallet to bank (--bank-password)\n"
           "  withdraw AMOUNT       bank to wallet (--bank-password)\n"
           "  mail                  the unread count and the mailbox\n"
           "  mail-read MAIL        one mail's content      mail-take MAIL   collect its attachment\n"
           "  sign-info             the daily sign-in       sign-in / sign-box   sign in today / the seven-day box\n"
           "  items                 the backpack            give ITEM COUNT --to GAMEID   give items\n"
           "options:\n"
           "  --server HOST:PORT    plaza / load balancer (default: the build's plaza)\n"
           "  --timeout MS          give up after this long (default 10000)\n"
           "  --account NAME        --password TEXT | --password-stdin    --game-id N\n"
           "  --nickname NAME       --bank-password TEXT    --face N (0-11)\n"
           "  --machine-id TEXT     the device id the records carry (default: this machine's)\n"
           "  --type N              game type for room-server (default 1)\n"
           "  --new-bank-password TEXT    --to GAMEID\n"
           "Each command prints one JSON object and exits non-zero on failure.\n";
}

bool parseCliOptions(const std::vector<std::string>& args, CliOptions& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    out.host = kelp::build::kPlazaHost;
    out.port = kelp::build::kPlazaPort;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string text;
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--password-stdin") {
            out.passwordFromStdin = true;
        } else if (arg.rfind("--", 0) == 0) {
            if (!value(text)) return fail("missing value after " + arg);
            if (arg == "--server") {
                if (!parseHostPort(text, out.host, out.port)) return fail("--server takes HOST:PORT, not '" + text + "'");
            } else if (arg == "--timeout") {
                if (!parseInt(text, 1, 600000, number)) return fail("--timeout takes 1 to 600000 ms");
                out.timeoutMs = static_cast<int>(number);
            } else if (arg == "--machine-id") {
                out.machineId = text;
            } else if (arg == "--account") {
                out.account = text;
            } else if (arg == "--password") {
                out.password = text;
            } else if (arg == "--game-id") {
                if (!parseInt(text, 0, 0xFFFFFFFFLL, number)) return fail("--game-id takes a number");
                out.gameId = static_cast<uint32_t>(number);
            } else if (arg == "--nickname") {
                out.nickName = text;
            } else if (arg == "--bank-password") {
                out.bankPassword = text;
            } else if (arg == "--face") {
                if (!parseInt(text, 0, 65535, number)) return fail("--face takes a number");
                out.faceId = static_cast<int>(number);
            } else if (arg == "--new-bank-password") {
                out.newBankPassword = text;
            } else if (arg == "--to") {
                if (!parseInt(text, 0, 0xFFFFFFFFLL, number)) return fail("--to takes a game id");
                out.targetGameId = static_cast<uint32_t>(number);
            } else if (arg == "--type") {
                if (!parseInt(text, 0, 2, number)) return fail("--type takes 0, 1 or 2");
                out.gameType = static_cast<int>(number);
            } else {
                return fail("unknown option " + arg);
            }
        } else {
            positional.push_back(arg);
        }
    }
    if (out.help) return true;
    if (positional.empty()) return fail("no command given");
    out.command = positional[0];
    const bool service = isServiceCommand(out.command);
    if (!kCommands.count(out.command) && !service) return fail("unknown command '" + out.command + "'");
    const size_t wanted = 1 + (out.command == "room-server" ? 1 : serviceCommandArguments(out.command));
    if (positional.size() != wanted) {
        if (out.command == "room-server") return fail("room-server takes one ROOM");
        if (positional.size() > wanted) return fail("unexpected argument '" + positional.back() + "'");
        return fail(out.command + " takes " + std::to_string(wanted - 1) + " argument" + (wanted == 2 ? "" : "s"));
    }
    if (out.command == "deposit" || out.command == "withdraw") {
        long long number = 0;
        if (!parseInt(positional[1], 1, 9223372036854775807LL, number)) return fail("AMOUNT must be a number above 0");
        out.amount = number;
    }
    if (out.command == "mail-read" || out.command == "mail-take") {
        long long number = 0;
        if (!parseInt(positional[1], 0, 0xFFFFFFFFLL, number)) return fail("MAIL must be a mail id");
        out.mailId = static_cast<uint32_t>(number);
    }
    if (out.command == "give") {
        long long item = 0, count = 0;
        if (!parseInt(positional[1], 0, 0xFFFFFFFFLL, item) || !parseInt(positional[2], 0, 0xFFFFFFFFLL, count))
            return fail("give takes ITEM and COUNT as numbers");
        out.itemId = static_cast<uint32_t>(item);
        out.count = static_cast<uint32_t>(count);
    }
    if (out.command == "room-server") {
        long long number = 0;
        if (!parseInt(positional[1], -2147483648LL, 2147483647LL, number)) return fail("ROOM must be a number");
        out.roomId = static_cast<int>(number);
    }
    if (out.password && out.passwordFromStdin) return fail("give --password or --password-stdin, not both");
    return true;
}

}  // namespace kelp::cli
