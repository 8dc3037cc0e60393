// kelp-load: drives a running kelp-server as a hostile crowd would, on loopback only, and prints
// the figures of each run. Every run is bounded: in connections by its options, in time by
// --seconds.
#include "Load.h"

#include <sys/resource.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* kUsage =
    "usage: kelp-load SCENARIO [--server 127.x.x.x:PORT] [--room TYPE:ID] [--players N] [--addresses N]\n"
    "                 [--probes N] [--seconds S] [--threads N] [--pid PID]\n"
    "scenarios (the server must allow the connections: --max-per-address, --max-connections):\n"
    "  crowd       N players (default 5000) enter one room one after another; each must be sent every user\n"
    "  storm       N sessions (default 2000, from 200 addresses) log on and enter one room at once; a fresh\n"
    "              client's logon times, and with --pid the server's CPU per room packet\n"
    "  flood       N connections (default 640, from 20 addresses) log on with wrong passwords; 10 players\n"
    "              from other addresses must get in within 3 s\n"
    "  room-flood  N connections (default 1600, from 50 addresses) send room logons of users that do not exist;\n"
    "              players' plaza logons are timed\n"
    "  held        N connections (default 4200) that never log on, held against the plaza and against the room;\n"
    "              a fresh client must get in within 1 s\n"
    "  --server    the plaza (default 127.0.0.1:8300); only 127.0.0.0/8 is accepted\n"
    "  --room      the room, by type and id (default 1:0, the first fishing room)\n"
    "  --seconds   the run ends by then (default 120, at most 900)\n"
    "  --pid       the server's process id, to read its CPU time\n";

template <typename Int>
bool number(const std::string& text, Int& value, Int lowest, Int highest) {
    Int parsed{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || parsed < lowest || parsed > highest) return false;
    value = parsed;
    return true;
}

bool parse(int argc, char** argv, kelp::load::Options& o, std::string& error) {
    if (argc < 2) {
        error = "no scenario";
        return false;
    }
    o.scenario = argv[1];
    for (int i = 2; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + flag;
            return false;
        }
        const std::string value = argv[i + 1];
        bool ok = true;
        if (flag == "--server") {
            size_t colon = value.rfind(':');
            asio::error_code ec;
            auto host = asio::ip::make_address_v4(value.substr(0, colon == std::string::npos ? 0 : colon), ec);
            // Loopback only: this command floods what it talks to.
            ok = colon != std::string::npos && !ec && (host.to_uint() >> 24) == 127 &&
                 number<uint16_t>(value.substr(colon + 1), o.plazaPort, 1, 65535);
            if (ok) o.host = host;
            if (!ok) error = "--server wants 127.x.x.x:PORT (loopback only), not " + value;
        } else if (flag == "--room") {
            size_t colon = value.find(':');
            ok = colon != std::string::npos && number<int32_t>(value.substr(0, colon), o.roomType, 0, 1000) &&
                 number<int32_t>(value.substr(colon + 1), o.roomId, 0, 1000000);
        } else if (flag == "--players") {
            ok = number(value, o.players, 1, 20000);
        } else if (flag == "--addresses") {
            ok = number(value, o.addresses, 1, 60000);
        } else if (flag == "--probes") {
            ok = number(value, o.probes, 1, 10000);
        } else if (flag == "--seconds") {
            ok = number(value, o.seconds, 1, 900);
        } else if (flag == "--threads") {
            ok = number(value, o.threads, 1, 64);
        } else if (flag == "--pid") {
            ok = number(value, o.pid, 1, 1 << 30);
        } else {
            error = "unknown option " + flag;
            return false;
        }
        if (!ok && error.empty()) error = "bad value for " + flag + ": " + value;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelp::load;
    Options options;
    std::string error;
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parse(argc, argv, options, error)) {
        std::fprintf(stderr, "kelp-load: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    Load load(options);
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
    if (options.scenario == "held") return runHeld(load);
    std::fprintf(stderr, "kelp-load: unknown scenario %s\n%s", options.scenario.c_str(), kUsage);
    return 2;
}
