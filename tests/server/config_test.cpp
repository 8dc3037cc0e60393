// kelp-server's configuration file: the example in the sources reads to the defaults and names
// every key, a printed configuration reads back to itself, every fault is refused with its key and
// line, and the command line's options override the file.
#include "kelp/BuildSettings.h"
#include "server/host/CommandLine.h"
#include "server/host/ServerConfig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace kelp::server {
namespace {

// The path starts from the source folder fixed at build time, so the tests find the example from
// whatever folder they are run in.
const std::string kExample = std::string(build::kSourceDir) + "/server/kelp-server.toml";

// An empty list gives an empty string, so comparing the result with "" both checks for no faults
// and prints them all when there are some.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Reads `text` over the defaults; the faults in `problems`.
ServerOptions readConfig(const std::string& text, std::vector<std::string>* problems = nullptr) {
    ServerOptions options;
    ConfigReader reader;
    // finish() runs only after a text that was read without fault, so its own checks add nothing
    // to a text already refused. The options come back even after a fault; a caller that cares has
    // to pass `problems` and look at it.
    if (reader.readText(text, "cfg.toml", options)) reader.finish(options);
    if (problems) *problems = reader.problems();
    return options;
}

TEST(Config, TheTableOfKeysHoldsTogether) {
    // Each name once, and each range within its field's type.
    EXPECT_EQ(joined(serverKeys().tableFaults()), "");
}

TEST(Config, TheExampleFileReadsToTheDefaults) {
    ServerOptions options;
    ConfigReader reader;
    ASSERT_TRUE(reader.readFile(kExample, options) && reader.finish(options)) << joined(reader.problems());
    // The two are compared as printed text, which covers each field printConfig writes; a field it
    // left out could differ here unseen.
    EXPECT_EQ(printConfig(options), printConfig(ServerOptions{}));
}

TEST(Config, TheExampleFileNamesEveryKey) {
    // The keys the example writes, set or commented out, under their sections' headers; the items
    // of a one-line-table list as "list.key".
    std::ifstream in(kExample);
    // Matches both a table and an array of tables: "[sea.waves.boss]" gives "sea.waves.boss" and
    // "[[rooms]]" gives "rooms". A header followed by a comment on the same line would not match.
    const std::regex header(R"(^\[\[?([a-z0-9_.]+)\]\]?$)");
    // The optional "# " lets a commented-out key count as named, so "# seed = 1" gives "seed". The
    // pattern wants exactly one space on each side of the equals sign.
    const std::regex key(R"(^(?:# )?([a-z0-9_]+) = (.*)$)");
    const std::regex itemKey(R"(([a-z0-9_]+) = )");
    std::set<std::string> named;
    std::string section, lastKey;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // Keys above the first header have no section and keep their bare name.
        const auto within = [&](const std::string& name) { return section.empty() ? name : section + "." + name; };
        if (std::regex_match(line, m, header)) {
            section = m[1];
            // The section's own name is recorded too, since a list such as "rooms" appears in the
            // file as a header and not as "rooms = ".
            named.insert(section);
        } else if (std::regex_match(line, m, key)) {
            // Kept past this line because the items of a list follow on lines of their own and
            // need the name of the key that opened it.
            lastKey = m[1];
            named.insert(within(lastKey));
        } else if (line.find("    { ") == 0) {
            // Takes each key of an indented one-line table. Under [room], after "cannon_levels =
            // [", the line "    { multiple = 1, gold = 0 }" adds room.cannon_levels.multiple and
            // room.cannon_levels.gold. The four leading spaces are part of the match, so the
            // example's indentation matters.
            for (std::sregex_iterator i(line.begin(), line.end(), itemKey), end; i != end; ++i)
                named.insert(within(lastKey) + "." + (*i)[1].str());
        }
    }
    // A file that did not open gives no lines; stopping here tells that apart from an example that
    // lacks single keys.
    ASSERT_FALSE(named.empty());
    // The check runs one way: a key the server knows must be in the example, while a commented-out
    // name the server does not know goes unnoticed.
    for (const std::string& name : serverKeys().keyNames()) EXPECT_TRUE(named.count(name)) << name << " is not in " << kExample;
}

TEST(Config, APrintedConfigurationReadsBackUnchanged) {
    ServerOptions o;
    o.seed = 4242;
    o.listenHost = "::1";
    // The quotes, the backslash and the tab must be escaped when printed, and the Chinese
    // characters must come through as they are.
    o.databasePath = "/tmp/a \"quoted\" \\ name\twith 中文.db";
    // An apostrophe would end a single-quoted TOML string early.
    o.keyFile = "it's.key";
    o.hashThreads = 3;
    o.roomLimits.idleTimeout = std::chrono::milliseconds(1234);
    // Beyond the range of 32 bits, like the share tier's gold below, so a narrower step on the way
    // out or back would show.
    o.logBudget.burstLines = 1e12;
    o.plaza.dayOffsetSeconds = -5 * 3600;
    // An emptied list has to be printed as empty: if it were left out, reading back would keep
    // whatever the defaults hold.
    o.plaza.rewards.giftCodes.clear();
    o.plaza.rewards.shareTierGold[3] = 123456789012;
    o.room.cannonLevels = {{1, 0, 100}, {7, 3, 700}};
    plaza::RoomListing bay;
    bay.info.roomType = 2;
    bay.info.roomId = 9;
    bay.name = "海湾 \"9\"";
    bay.tableCount = 3;
    o.plaza.rooms = {bay};
    // A float, so it must return as the same float although 0.1 has no exact binary form.
    o.tables.sea.tideSeconds = 0.1f;
    o.tables.sea.waves.boss.on = false;
    o.tables.sea.waves.school.minSeconds = 0.1;
    // One third has no finite decimal form either; the printer must write enough digits to find
    // the same double again.
    o.tables.sea.waves.school.maxSeconds = 1.0 / 3.0;
    // The sum is 0.30000000000000004 and not 0.3, so a printer that rounds to fewer than 17
    // significant digits would read back as another number.
    o.tables.economy.returnRate = 0.1 + 0.2;
    o.tables.economy.dropItems = {1013};
    o.tables.economy.weapons = {{8, 999}, {2, 0}};

    const std::string printed = printConfig(o);
    std::vector<std::string> problems;
    const ServerOptions back = readConfig(printed, &problems);
    ASSERT_TRUE(problems.empty()) << joined(problems) << printed;
    // Equal texts alone do not prove that nothing was lost, since a field the printer skips is
    // absent from both. The checks on single fields below cover that for the values most likely to
    // suffer.
    EXPECT_EQ(printConfig(back), printed);
    EXPECT_EQ(back.seed, 4242u);
    EXPECT_EQ(back.databasePath, o.databasePath);
    EXPECT_EQ(back.keyFile, o.keyFile);
    EXPECT_EQ(back.plaza.rooms.size(), 1u);
    EXPECT_EQ(back.plaza.rooms[0].name, bay.name);
    EXPECT_TRUE(back.plaza.rewards.giftCodes.empty());
    EXPECT_EQ(back.tables.economy.returnRate, o.tables.economy.returnRate) << "bit for bit";
    EXPECT_EQ(back.tables.sea.tideSeconds, 0.1f);
    EXPECT_EQ(back.tables.sea.waves.school.maxSeconds, 1.0 / 3.0);
    ASSERT_EQ(back.tables.economy.weapons.size(), 2u);
    EXPECT_EQ(back.tables.economy.weapons[0].weapon, 8u);
    EXPECT_EQ(back.tables.economy.weapons[0].diamond, 999u);

    // An unset seed is left out, and stays unset.
    EXPECT_FALSE(readConfig(printConfig(ServerOptions{})).seed);
}

TEST(Config, FaultsAreRefusedWithTheirKeyAndLine) {
    struct Case {
        std::string text;
        std::string fault;
    };
    const Case cases[] = {
        // Keys that are not there.
        {"[server]\nlisten_prot = 8300\n", "cfg.toml:2: server.listen_prot is not a key of this file"},
        {"\n[sever]\nlisten_port = 1\n", "cfg.toml:2: sever is not a key of this file"},
        {"limits = 3\n", "cfg.toml:1: limits wants a table of keys, not 3"},
        // Values of the wrong type.
        {"[server]\nlisten_port = \"8300\"\n", "cfg.toml:2: server.listen_port wants an integer from 0 to 65535, not '8300'"},
        {"[sea]\nmax_fish = 1.5\n", "cfg.toml:2: sea.max_fish wants an integer from 0 to 5000, not 1.5"},
        {"[sea.waves.boss]\non = 1\n", "cfg.toml:2: sea.waves.boss.on wants true or false, not 1"},
        {"[store]\ndatabase = \"\"\n", "cfg.toml:2: store.database wants a string that is not empty"},
        // Values out of range.
        {"[economy]\nreturn_rate = 11\n", "cfg.toml:2: economy.return_rate wants a number from 0 to 10, not 11"},
        {"[economy]\ndrop_items = [1000, 5]\n",
         "cfg.toml:2: economy.drop_items wants an array of up to 64 integers from 1000 to 1999, not 5"},
        {"[rewards]\nshare_tier_counts = [1, 2]\n", "cfg.toml:2: rewards.share_tier_counts wants an array of 4 integers"},
        // The room list: an item's own keys, a missing kind, the same room twice.
        {"[[rooms]]\nkind = \"fishing\"\nid = 0\n\n[[rooms]]\nkind = \"arena\"\nid = 1\n",
         "cfg.toml:6: rooms[1].kind wants one of \"match\", \"fishing\", \"pk\", not 'arena'"},
        {"[[rooms]]\nid = 2\n", "cfg.toml:1: rooms[0].kind is missing"},
        {"[[rooms]]\nkind = \"fishing\"\nid = 2\n\n[[rooms]]\nkind = \"fishing\"\nid = 2\n",
         "cfg.toml:5: rooms[1] is fishing room 2 again (rooms[0] is the same)"},
        {"[room]\ncannon_levels = [\n  { multiple = 1 },\n  { multiple = 0 },\n]\n",
         "cfg.toml:4: room.cannon_levels[1].multiple wants an integer from 1 to 1000000, not 0"},
        {"[room]\ncannon_levels = [{ multiple = 5, gold = 2147483648 }]\n",
         "cfg.toml:2: room.cannon_levels[0].gold wants an integer from 0 to 2147483647, not 2147483648"},
        {"[economy]\nweapons = [{ weapon = 9, diamond = 1 }]\n",
         "cfg.toml:2: economy.weapons[0].weapon wants an integer from 1 to 8, not 9"},
        // Across keys, and TOML itself.
        {"[broadcast]\nred_packet_min_seconds = 700\n", "cfg.toml:2: broadcast.red_packet_min_seconds is above red_packet_max_seconds"},
        {"[server]\nlisten_port = 1\nlisten_port = 2\n", "cfg.toml:3: "},
        {"[server\n", "cfg.toml:1: "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        readConfig(c.text, &problems);
        // Exactly one problem: a fault must not draw further complaints after it.
        ASSERT_EQ(problems.size(), 1u) << c.text << joined(problems);
        // Only the beginning is compared. That lets the last two cases, where the TOML itself is
        // broken, ask for the file and line without fixing the wording that follows.
        EXPECT_EQ(problems[0].rfind(c.fault, 0), 0u) << c.text << "\n  told: " << problems[0];
    }

    // Every fault of a file is told, not only the first.
    std::vector<std::string> problems;
    // The three are two ports below 0 and the unknown key sea.nothing, spread over two sections,
    // so reading has to go on after a fault and into the next section.
    readConfig("[server]\nlisten_port = -1\nroom_port = -1\n[sea]\nnothing = 1\n", &problems);
    EXPECT_EQ(problems.size(), 3u) << joined(problems);
}

TEST(Config, TheCommandLineOverridesTheFile) {
    testsupport::TempDir dir("kelp-config");
    const std::string file = dir.write("kelp.toml",
                                       "[server]\nseed = 3\nlisten_port = 9100\n"
                                       "[limits.room]\nidle_timeout_ms = 5000\n"
                                       "[sea]\nscene_seconds = 30\n"
                                       "[[rooms]]\nkind = \"fishing\"\nid = 7\n");
    CommandLine line;
    // The options win wherever they stand, before the --config or after it.
    const auto stop = parseCommandLine({"--seed", "9", "--config", file, "--scene-seconds", "45.5"}, line);
    ASSERT_FALSE(stop) << stop->text;
    const ServerOptions& o = line.options;
    // --seed stands before --config and still beats the file's 3, so the file has to be applied
    // before the options, not in the order of the arguments.
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.tables.sea.scenePeriodSeconds, 45.5);
    EXPECT_EQ(o.listenPort, 9100);
    EXPECT_EQ(o.roomLimits.idleTimeout, std::chrono::milliseconds(5000));
    // The file sets only the room's limit, and no option touches either, so the plaza keeps its
    // default of 30000 ms.
    EXPECT_EQ(o.plazaLimits.idleTimeout, std::chrono::milliseconds(30000));
    // The file's rooms replace the default list, which is not empty, instead of being added to it.
    ASSERT_EQ(o.plaza.rooms.size(), 1u);
    EXPECT_EQ(o.plaza.rooms[0].info.roomId, 7);

    CommandLine both;
    ASSERT_FALSE(parseCommandLine({"--config", file, "--idle-timeout", "7", "--listen", "0.0.0.0:0"}, both));
    // The option overrides the file's 5000 ms for the room and the default for the plaza alike: 7
    // seconds are 7000 ms.
    EXPECT_EQ(both.options.roomLimits.idleTimeout, std::chrono::milliseconds(7000));
    EXPECT_EQ(both.options.plazaLimits.idleTimeout, std::chrono::milliseconds(7000));
    EXPECT_EQ(both.options.listenHost, "0.0.0.0");
    EXPECT_EQ(both.options.listenPort, 0);
    EXPECT_EQ(both.options.seed, 3u);

    // A file that cannot be read, or holds a fault, stops the server with status 2.
    CommandLine missing;
    const auto none = parseCommandLine({"--config", dir.file("none.toml")}, missing);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 2);
    // The text has no line number because no line was read; the faulty file below is told with its
    // line.
    EXPECT_EQ(none->text, dir.file("none.toml") + ": cannot be read");
    CommandLine bad;
    const auto fault = parseCommandLine({"--config", dir.write("bad.toml", "[sea]\nmax_fish = -1\n")}, bad);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->status, 2);
    EXPECT_EQ(fault->text, dir.file("bad.toml") + ":2: sea.max_fish wants an integer from 0 to 5000, not -1");
}

}  // namespace
}  // namespace kelp::server
