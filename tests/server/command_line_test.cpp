// kelp-server's command line.
#include "server/host/CommandLine.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelp::server {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--listen", "0.0.0.0:9000", "--room-port", "0", "--db", "/tmp/k.db", "--key-file", "/tmp/k.key", "--seed",
                                  "42", "--hash-cost", "10,8,1", "--hash-threads", "3", "--idle-timeout", "5",
                                  "--max-per-address", "1000", "--max-connections", "9000", "--paths", "/p",
                                  "--fish-kinds", "/k.txt", "--scene-seconds", "30", "--tables", "250"},
                                 line, &error))
        << error;
    const ServerOptions& o = line.options;
    EXPECT_EQ(o.listenHost, "0.0.0.0");
    EXPECT_EQ(o.listenPort, 9000);
    EXPECT_EQ(o.roomPort, 0);
    EXPECT_EQ(o.databasePath, "/tmp/k.db");
    EXPECT_EQ(o.keyFile, "/tmp/k.key");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.plaza.hashCost.log2N, 10);
    EXPECT_EQ(o.hashThreads, 3);
    EXPECT_EQ(o.plazaLimits.idleTimeout, std::chrono::seconds(5));
    EXPECT_EQ(o.roomLimits.idleTimeout, std::chrono::seconds(5));
    EXPECT_EQ(o.roomLimits.maxPerAddress, 1000);
    EXPECT_EQ(o.plazaLimits.maxConnections, 9000);
    EXPECT_EQ(o.roomLimits.maxConnections, 9000);
    EXPECT_EQ(o.tables.pathFolder, "/p");
    EXPECT_EQ(o.tables.fishKindsFile, "/k.txt");
    EXPECT_EQ(o.tables.sea.scenePeriodSeconds, 30.0);
    ASSERT_FALSE(o.plaza.rooms.empty());
    for (const plaza::RoomListing& room : o.plaza.rooms) EXPECT_EQ(room.tableCount, 250);
}

TEST(CommandLine, DefaultsAndBracketedHosts) {
    CommandLine plain;
    ASSERT_TRUE(parseCommandLine({}, plain, nullptr));
    EXPECT_EQ(plain.options.listenHost, "127.0.0.1");
    EXPECT_EQ(plain.options.listenPort, 8300);
    EXPECT_EQ(plain.options.databasePath, ":memory:");
    EXPECT_EQ(plain.options.plaza.hashCost.log2N, 15);
    EXPECT_EQ(plain.options.hashThreads, std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1));
    CommandLine v6;
    ASSERT_TRUE(parseCommandLine({"--listen", "[::1]:0"}, v6, nullptr));
    EXPECT_EQ(v6.options.listenHost, "::1");
}

TEST(CommandLine, RefusesWhatItDoesNotTake) {
    const std::vector<std::vector<std::string>> bad = {
        {"--listen", "8300"},         {"--listen", "host:99999"}, {"--room-port", "-1"},
        {"--seed", "x"},              {"--hash-cost", "1,2"},     {"--hash-cost", "30,8,1"},
        {"--idle-timeout", "0"},      {"--db"},                   {"--frobnicate", "1"},
        {"--scene-seconds", "0"},     {"--paths", ""},            {"--tables", "0"},
        {"--tables", "1001"},
    };
    for (const auto& args : bad) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, line, &error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace kelp::server
