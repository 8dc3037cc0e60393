#include "server/host/CommandLine.h"

#include <charconv>

namespace kelp::server {
namespace {

// Every table of a room is made when the server starts, seated or not.
constexpr uint16_t kMostTables = 1000;

template <typename Int>
bool parseNumber(const std::string& text, Int& value, Int lowest, Int highest) {
    Int parsed{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || parsed < lowest || parsed > highest)
        return false;
    value = parsed;
    return true;
}

bool parsePort(const std::string& text, uint16_t& port) {
    return parseNumber<uint16_t>(text, port, 0, 65535);
}

// HOST:PORT; an IPv6 host is written in brackets.
bool parseHostPort(const std::string& text, std::string& host, uint16_t& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string name = text.substr(0, colon);
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (!parsePort(text.substr(colon + 1), port)) return false;
    host = name;
    return true;
}

// "standard", "lowest" or "LOG2N,R,P".
bool parseHashCost(const std::string& text, HashCost& cost) {
    if (text == "standard") {
        cost = HashCost::standard();
        return true;
    }
    if (text == "lowest") {
        cost = HashCost::lowest();
        return true;
    }
    size_t first = text.find(',');
    size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos) return false;
    HashCost parsed;
    if (!parseNumber(text.substr(0, first), parsed.log2N, 1, 20) ||
        !parseNumber(text.substr(first + 1, second - first - 1), parsed.r, 1, 32) ||
        !parseNumber(text.substr(second + 1), parsed.p, 1, 16))
        return false;
    cost = parsed;
    return true;
}

}  // namespace

const char* commandLineUsage() {
    return "usage: kelp-server [--listen HOST:PORT] [--room-port PORT] [--db FILE] [--key-file FILE] [--seed N]\n"
           "                   [--hash-cost standard|lowest|LOG2N,R,P] [--hash-threads N]\n"
           "                   [--idle-timeout SECONDS] [--max-per-address N] [--max-connections N]\n"
           "                   [--paths DIR] [--fish-kinds FILE] [--scene-seconds S] [--tables N]\n"
           "  --listen HOST:PORT   balancer and plaza (default 127.0.0.1:8300; port 0: any free port)\n"
           "  --room-port PORT     first room's server on the same host, the next rooms on PORT+1, ...\n"
           "                       (default 0: any free ports)\n"
           "  --db FILE            SQLite database (default :memory:, a throw-away one)\n"
           "  --key-file FILE      the server's key, mode 0600 (default: FILE.key beside the database)\n"
           "  --seed N             seed of the server's randomness\n"
           "  --hash-cost C        scrypt cost of the password hashes (default standard: 15,8,1)\n"
           "  --hash-threads N     password hash workers (default: the cores less one, at least 1)\n"
           "  --idle-timeout S     close connections (plaza and rooms) silent for S seconds (default 30)\n"
           "  --max-per-address N  connections allowed from one address (default 32)\n"
           "  --max-connections N  connections the plaza, and each room, hold at once (default 4096)\n"
           "  --paths DIR          the fishing tables' fish paths (default: the build tree's generated ones)\n"
           "  --fish-kinds FILE    the fish kinds table (default: assets/fish_kinds.txt of the sources)\n"
           "  --scene-seconds S    how long a table's scene lasts before the tide (default 240)\n"
           "  --tables N           tables in every room of the room list (default: each room's own, 20)\n";
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            out.help = true;
            continue;
        }
        if (i + 1 >= args.size()) return fail(flag == "" ? "empty argument" : "missing value after " + flag);
        const std::string& value = args[++i];
        ServerOptions& o = out.options;
        if (flag == "--listen") {
            if (!parseHostPort(value, o.listenHost, o.listenPort)) return fail("--listen wants HOST:PORT, not " + value);
        } else if (flag == "--room-port") {
            if (!parsePort(value, o.roomPort)) return fail("--room-port wants a port, not " + value);
        } else if (flag == "--db") {
            if (value.empty()) return fail("--db wants a file name");
            o.databasePath = value;
        } else if (flag == "--key-file") {
            if (value.empty()) return fail("--key-file wants a file name");
            o.keyFile = value;
        } else if (flag == "--seed") {
            uint32_t seed = 0;
            if (!parseNumber<uint32_t>(value, seed, 0, UINT32_MAX)) return fail("--seed wants a number, not " + value);
            o.seed = seed;
        } else if (flag == "--hash-cost") {
            if (!parseHashCost(value, o.plaza.hashCost)) return fail("--hash-cost wants standard, lowest or LOG2N,R,P");
        } else if (flag == "--hash-threads") {
            if (!parseNumber(value, o.hashThreads, 1, 64)) return fail("--hash-threads wants 1 to 64");
        } else if (flag == "--idle-timeout") {
            int seconds = 0;
            if (!parseNumber(value, seconds, 1, 86400)) return fail("--idle-timeout wants 1 to 86400 seconds");
            o.plazaLimits.idleTimeout = std::chrono::seconds(seconds);
            o.roomLimits.idleTimeout = o.plazaLimits.idleTimeout;
        } else if (flag == "--max-connections") {
            if (!parseNumber(value, o.plazaLimits.maxConnections, 1, 1000000))
                return fail("--max-connections wants 1 to 1000000");
            o.roomLimits.maxConnections = o.plazaLimits.maxConnections;
        } else if (flag == "--max-per-address") {
            if (!parseNumber(value, o.plazaLimits.maxPerAddress, 1, 100000))
                return fail("--max-per-address wants 1 to 100000");
            o.roomLimits.maxPerAddress = o.plazaLimits.maxPerAddress;
        } else if (flag == "--paths") {
            if (value.empty()) return fail("--paths wants a folder");
            o.tables.pathFolder = value;
        } else if (flag == "--fish-kinds") {
            if (value.empty()) return fail("--fish-kinds wants a file name");
            o.tables.fishKindsFile = value;
        } else if (flag == "--scene-seconds") {
            int seconds = 0;
            if (!parseNumber(value, seconds, 1, 86400)) return fail("--scene-seconds wants 1 to 86400 seconds");
            o.tables.sea.scenePeriodSeconds = seconds;
        } else if (flag == "--tables") {
            uint16_t tables = 0;
            if (!parseNumber<uint16_t>(value, tables, 1, kMostTables))
                return fail("--tables wants 1 to " + std::to_string(kMostTables));
            for (plaza::RoomListing& room : o.plaza.rooms) room.tableCount = tables;
        } else {
            return fail("unknown option " + flag);
        }
    }
    return true;
}

}  // namespace kelp::server
