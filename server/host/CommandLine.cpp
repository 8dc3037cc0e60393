/*
 * Parses the arguments in two phases, because options must win over a file that is itself named by
 * an option. CLI11 first stores each option's raw text in an Override; the configuration file is
 * then read into the settings, and the Apply of each option that was given converts its text and
 * writes over them. The functions that build these Apply closures differ in how they convert text
 * and which keys they set. The first step that fails ends the run with the faults the reader has
 * gathered.
 */
#include "server/host/CommandLine.h"

#include "server/host/ServerConfig.h"

#include <charconv>
#include <functional>

namespace kelp::server {
namespace {

// The rooms' tables are all made when the server starts, seated or not (the file's own limit).
constexpr int64_t kMostTables = 1000;

// An option's value is taken through the configuration's own keys, so that it meets the same
// ranges as the file's; what it overrides is set after the file is read.
using Apply = std::function<bool(ConfigReader&, ServerOptions&, const std::string& value)>;

// Ties a registered option to its raw text and to the conversion that runs later. CLI11 writes
// through a reference to `value`, so the object must keep its address from registration until
// parsing ends.
struct Override {
    CLI::Option* option = nullptr;
    std::string value;
    Apply apply;
};

// The whole text must be consumed: "12x", " 12", "+12" and "" all give nothing, as does a number
// too large for int64_t.
std::optional<int64_t> integerOf(const std::string& text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Same whole-text rule as integerOf: "1.5" and "2e3" are taken, "1.5s" is not. from_chars ignores
// the locale, so the decimal separator is a point everywhere.
std::optional<double> numberOf(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The result is false in every case, so an Apply can report a fault and fail in a single return
// statement.
bool refuse(ConfigReader& reader, const std::string& option, const std::string& why) {
    reader.fault(option + " " + why);
    return false;
}

// An option that sets these keys to its integer value.
Apply integerKeys(std::string option, std::vector<std::string> keys) {
    // The closure owns its strings, since it runs long after the call that built it has returned.
    return [option = std::move(option), keys = std::move(keys)](ConfigReader& reader, ServerOptions& o,
                                                                 const std::string& text) {
        const std::optional<int64_t> value = integerOf(text);
        if (!value) return refuse(reader, option, "wants an integer, not " + text);
        // Stops at the first key that refuses the value; keys before it in the list are already
        // changed by then.
        for (const std::string& key : keys)
            if (!reader.set(o, key, toml::value<int64_t>(*value), option)) return false;
        return true;
    };
}

Apply numberKey(std::string option, std::string key) {
    return [option = std::move(option), key = std::move(key)](ConfigReader& reader, ServerOptions& o,
                                                               const std::string& text) {
        const std::optional<double> value = numberOf(text);
        if (!value) return refuse(reader, option, "wants a number, not " + text);
        return reader.set(o, key, toml::value<double>(*value), option);
    };
}

Apply textKey(std::string option, std::string key) {
    return [option = std::move(option), key = std::move(key)](ConfigReader& reader, ServerOptions& o,
                                                               const std::string& text) {
        // Passes the text on as it is, so whether an empty one will do is left to the key.
        return reader.set(o, key, toml::value<std::string>(text), option);
    };
}

Apply listen() {
    return [](ConfigReader& reader, ServerOptions& o, const std::string& text) {
        const std::optional<options::HostPort> address = options::parseHostPort(text, true);
        if (!address) return refuse(reader, "--listen", "wants HOST:PORT, not " + text);
        // The port is set only once the host has been taken.
        return reader.set(o, "server.listen_host", toml::value<std::string>(address->host), "--listen") &&
               reader.set(o, "server.listen_port", toml::value<int64_t>(address->port), "--listen");
    };
}

// "standard", "lowest" or "LOG2N,R,P".
Apply hashCost() {
    return [](ConfigReader& reader, ServerOptions& o, const std::string& text) {
        HashCost cost;
        if (text == "standard") {
            cost = HashCost::standard();
        } else if (text == "lowest") {
            cost = HashCost::lowest();
        } else {
            const size_t first = text.find(',');
            // Without a first comma this stays npos and the text is refused below. "15,8,1" has
            // its commas at 2 and 4 and yields 15, 8 and 1; "15,8,1,2" leaves "1,2" for p, which
            // integerOf turns down.
            const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
            std::optional<int64_t> log2N, r, p;
            if (second != std::string::npos) {
                log2N = integerOf(text.substr(0, first));
                r = integerOf(text.substr(first + 1, second - first - 1));
                p = integerOf(text.substr(second + 1));
            }
            if (!log2N || !r || !p) return refuse(reader, "--hash-cost", "wants standard, lowest or LOG2N,R,P, not " + text);
            cost = {static_cast<int>(*log2N), static_cast<int>(*r), static_cast<int>(*p)};
        }
        // The named costs pass through the same three keys as a spelled-out triple.
        return reader.set(o, "hashing.log2n", toml::value<int64_t>(cost.log2N), "--hash-cost") &&
               reader.set(o, "hashing.r", toml::value<int64_t>(cost.r), "--hash-cost") &&
               reader.set(o, "hashing.p", toml::value<int64_t>(cost.p), "--hash-cost");
    };
}

// Seconds on the command line, milliseconds in the file.
Apply idleTimeout() {
    return [](ConfigReader& reader, ServerOptions& o, const std::string& text) {
        const std::optional<int64_t> seconds = integerOf(text);
        // Checked before the multiplication below, which therefore reaches 86,400,000 at most; 30
        // seconds become 30000 for both keys.
        if (!seconds || *seconds < 1 || *seconds > 86'400)
            return refuse(reader, "--idle-timeout", "wants 1 to 86400 seconds, not " + text);
        for (const char* key : {"limits.plaza.idle_timeout_ms", "limits.room.idle_timeout_ms"})
            if (!reader.set(o, key, toml::value<int64_t>(*seconds * 1000), "--idle-timeout")) return false;
        return true;
    };
}

// Every room of the room list (the file's or the default one) gets this many tables.
Apply tableCount() {
    return [](ConfigReader& reader, ServerOptions& o, const std::string& text) {
        const std::optional<int64_t> tables = integerOf(text);
        // The upper limit also keeps the narrowing to uint16_t below free of loss.
        if (!tables || *tables < 1 || *tables > kMostTables)
            return refuse(reader, "--tables", "wants an integer from 1 to " + std::to_string(kMostTables) + ", not " + text);
        // Writes to the rooms directly instead of through a key, which is why the range is checked
        // here. It must run after the file is read, or the file's room list would not be the one
        // changed.
        for (plaza::RoomListing& room : o.plaza.rooms) room.tableCount = static_cast<uint16_t>(*tables);
        return true;
    };
}

}  // namespace

// Fills `out` in place, so after a Stop it can hold a partial mix of defaults, file values and
// options.
std::optional<options::Stop> parseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
    CLI::App app("The development server: a load balancer, a plaza and a room server for each room of its list.\n"
                 "The options override the configuration file; --print-config shows every key with its value.",
                 "kelp-server");
    options::setUpProgram(app);
    app.add_option("--config", out.configFile, "the configuration file (TOML)")->type_name("FILE");
    app.add_flag("--print-config", out.printConfig, "print the configuration as a file for --config, and exit");

    std::vector<Override> overrides;
    // Registers an option without interpreting it; conversion waits until the file has been read.
    auto add = [&](const std::string& name, const std::string& type, const std::string& help, Apply apply) {
        Override& o = overrides.emplace_back();
        o.apply = std::move(apply);
        o.option = app.add_option(name, o.value, help)->type_name(type);
    };
    // Fourteen options follow. A seventeenth would make the vector reallocate and leave CLI11
    // writing to strings that have moved, so raise this number along with the list.
    overrides.reserve(16);  // the options hold their values' addresses
    add("--listen", "HOST:PORT", "balancer and plaza (default 127.0.0.1:8300; port 0: any free port)", listen());
    add("--room-port", "PORT", "the first room's server, the next rooms on PORT+1, ... (default 0: any free ports)",
        integerKeys("--room-port", {"server.room_port"}));
    add("--db", "FILE", "the SQLite database (default :memory:, a throw-away one)", textKey("--db", "store.database"));
    add("--key-file", "FILE", "the server's key, mode 0600 (default: FILE.key beside the database)",
        textKey("--key-file", "store.key_file"));
    add("--seed", "N", "seed of the server's randomness", integerKeys("--seed", {"server.seed"}));
    add("--hash-cost", "standard|lowest|LOG2N,R,P", "scrypt cost of the password hashes (default standard: 15,8,1)",
        hashCost());
    add("--hash-threads", "N", "password hash workers (default: the cores less one, at least 1)",
        integerKeys("--hash-threads", {"hashing.workers"}));
    add("--idle-timeout", "SECONDS", "close connections (plaza and rooms) silent this long (default 30)", idleTimeout());
    add("--max-per-address", "N", "connections allowed from one address (default 32)",
        integerKeys("--max-per-address", {"limits.plaza.max_per_address", "limits.room.max_per_address"}));
    add("--max-connections", "N", "connections the plaza, and each room, hold at once (default 4096)",
        integerKeys("--max-connections", {"limits.plaza.max_connections", "limits.room.max_connections"}));
    add("--paths", "DIR", "the fishing tables' fish paths (default: the build tree's generated ones)",
        textKey("--paths", "tables.paths"));
    add("--fish-kinds", "FILE", "the fish kinds table (default: assets/fish_kinds.txt of the sources)",
        textKey("--fish-kinds", "tables.fish_kinds"));
    add("--scene-seconds", "S", "how long a table's scene lasts before the tide (default 240)",
        numberKey("--scene-seconds", "sea.scene_seconds"));
    add("--tables", "N", "tables in every room of the room list (default: each room's table_count, 20)", tableCount());

    // Has to come before the file is read, since it fills in configFile; help and usage errors
    // therefore return without opening the file.
    if (std::optional<options::Stop> stop = options::parseArguments(app, args)) return stop;

    ConfigReader reader;
    auto faults = [&reader] {
        std::string text;
        for (const std::string& line : reader.problems()) text += (text.empty() ? "" : "\n") + line;
        return options::Stop{options::kUsageStatus, text};
    };
    if (!out.configFile.empty() && !reader.readFile(out.configFile, out.options)) return faults();
    // count() tells an omitted option from a given one, so that its empty text does not replace
    // the file's value. Options are applied in the order registered above, whatever their order on
    // the command line.
    for (Override& o : overrides)
        if (o.option->count() > 0 && !o.apply(reader, out.options, o.value)) return faults();
    // Comes last, when file and options are both in, and runs even if neither was given.
    if (!reader.finish(out.options)) return faults();
    return std::nullopt;
}

}  // namespace kelp::server
