// kelp-server's command line.
#include "server/host/CommandLine.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelp::server {
namespace {

// A result that tests false means that the line was taken and the server may go on; otherwise it
// holds the text to print and the exit status.
TEST(CommandLine, ReadsEveryOption) {
    CommandLine line;
    const auto stop = parseCommandLine(
        {"--listen", "0.0.0.0:9000", "--room-port", "0", "--db", "/tmp/k.db", "--key-file", "/tmp/k.key", "--seed", "42",
         "--hash-cost", "10,8,1", "--hash-threads", "3", "--idle-timeout", "5", "--max-per-address", "1000",
         "--max-connections", "9000", "--paths", "/p", "--fish-kinds", "/k.txt", "--scene-seconds", "30", "--tables", "250", "--print-config"},
        line);
    ASSERT_FALSE(stop) << stop->text;
    const ServerOptions& o = line.options;
    EXPECT_EQ(o.listenHost, "0.0.0.0");
    EXPECT_EQ(o.listenPort, 9000);
    EXPECT_EQ(o.roomPort, 0);
    EXPECT_EQ(o.databasePath, "/tmp/k.db");
    EXPECT_EQ(o.keyFile, "/tmp/k.key");
    EXPECT_EQ(o.seed, 42u);
    // The option gives three numbers, "10,8,1"; the first of them lands in log2N.
    EXPECT_EQ(o.plaza.hashCost.log2N, 10);
    EXPECT_EQ(o.hashThreads, 3);
    // One --idle-timeout, given in seconds, sets both the plaza's and the room's limit;
    // --max-connections fans out the same way below.
    EXPECT_EQ(o.plazaLimits.idleTimeout, std::chrono::seconds(5));
    EXPECT_EQ(o.roomLimits.idleTimeout, std::chrono::seconds(5));
    EXPECT_EQ(o.roomLimits.maxPerAddress, 1000);
    EXPECT_EQ(o.plazaLimits.maxConnections, 9000);
    EXPECT_EQ(o.roomLimits.maxConnections, 9000);
    EXPECT_EQ(o.tables.pathFolder, "/p");
    EXPECT_EQ(o.tables.fishKindsFile, "/k.txt");
    EXPECT_EQ(o.tables.sea.scenePeriodSeconds, 30.0);
    EXPECT_TRUE(line.printConfig);
    // Without this guard an empty room list would let the loop below pass with nothing checked.
    // --tables sets the count of each listed room, not of one.
    ASSERT_FALSE(o.plaza.rooms.empty());
    for (const plaza::RoomListing& room : o.plaza.rooms) EXPECT_EQ(room.tableCount, 250);
}

TEST(CommandLine, DefaultsAndBracketedHosts) {
    CommandLine plain;
    ASSERT_FALSE(parseCommandLine({}, plain));
    EXPECT_EQ(plain.options.listenHost, "127.0.0.1");
    EXPECT_EQ(plain.options.listenPort, 8300);
    EXPECT_EQ(plain.options.databasePath, ":memory:");
    EXPECT_EQ(plain.options.plaza.hashCost.log2N, 15);
    // One hardware thread is left free, but at least one hash thread remains: 8 threads give 7, 1
    // gives 1, and hardware_concurrency() may report 0, where 0 - 1 is raised to 1 as well.
    EXPECT_EQ(plain.options.hashThreads, std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1));
    EXPECT_FALSE(plain.printConfig);
    CommandLine v6;
    // The brackets keep the colons of an IPv6 host apart from the one before the port. They are
    // stripped from the stored host, and the bare "::1:8300" is refused in the next test.
    ASSERT_FALSE(parseCommandLine({"--listen", "[::1]:0"}, v6));
    EXPECT_EQ(v6.options.listenHost, "::1");
}

TEST(CommandLine, RefusesWhatItDoesNotTakeInOneLine) {
    // Among these are a port above 65535, a hash cost of two numbers instead of three, an option
    // without its value, and table counts on both sides of the range, 0 and 1001.
    const std::vector<std::vector<std::string>> bad = {
        {"--listen", "8300"},         {"--listen", "host:99999"}, {"--room-port", "-1"},
        {"--seed", "x"},              {"--hash-cost", "1,2"},     {"--hash-cost", "30,8,1"},
        {"--idle-timeout", "0"},      {"--db"},                   {"--frobnicate", "1"},
        {"--scene-seconds", "0"},     {"--paths", ""},            {"--hash-threads", "99"},
        {"--listen", "::1:8300"},     {"stray"},                  {"--tables", "0"},
        {"--tables", "1001"},
    };
    for (const auto& args : bad) {
        // A new CommandLine for each case keeps whatever a refused line had already stored out of
        // the next one.
        CommandLine line;
        const auto stop = parseCommandLine(args, line);
        ASSERT_TRUE(stop) << args[0];
        // Status 2 marks a refusal, as against the 0 of --help and --version.
        EXPECT_EQ(stop->status, 2) << args[0];
        EXPECT_FALSE(stop->text.empty());
        EXPECT_EQ(stop->text.find('\n'), std::string::npos) << stop->text;
    }
    CommandLine line;
    EXPECT_EQ(parseCommandLine({"--hash-threads", "99"}, line)->text,
              "--hash-threads wants an integer from 1 to 64, not 99");
}

TEST(CommandLine, HelpAndVersionStopWithStatusZero) {
    CommandLine line;
    const auto help = parseCommandLine({"--help"}, line);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->status, 0);
    // This list is a subset: --tables and --paths, for example, are taken by the parser but not
    // looked for here, so a new option has to be added by hand.
    for (const char* option : {"--config", "--print-config", "--listen", "--room-port", "--db", "--seed", "--hash-cost",
                               "--hash-threads", "--idle-timeout", "--max-per-address", "--version"})
        EXPECT_NE(help->text.find(option), std::string::npos) << option;
    const auto version = parseCommandLine({"--version"}, line);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 0);
    // rfind from position 0 can match only at the very start, so this checks a prefix and leaves
    // the version text itself open.
    EXPECT_EQ(version->text.rfind("kelp-server ", 0), 0u) << version->text;
}

}  // namespace
}  // namespace kelp::server
