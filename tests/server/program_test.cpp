// kelp-server as a program: what it prints once it serves, a clean end on SIGTERM, and the room
// list of its configuration file (a file with a fault keeps it from starting).
#include "ServerProcess.h"
#include "server/plaza/PlazaSettings.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kelp::server {
namespace {

#ifdef KELP_SERVER_PATH

TEST(Program, PrintsThePlazaAndEveryRoomThenEndsOnSigterm) {
    test::ServerProcess server(KELP_SERVER_PATH, {"--listen", "127.0.0.1:0", "--room-port", "0", "--hash-cost", "lowest"});
    ASSERT_TRUE(server.started());
    const size_t rooms = plaza::defaultRooms().size();
    std::vector<std::string> lines = server.readLines(1 + rooms, std::chrono::seconds(10));
    const int status = server.end(SIGTERM);

    ASSERT_EQ(lines.size(), 1 + rooms);
    const std::regex plaza(R"(plaza listening on 127\.0\.0\.1:[1-9][0-9]*)");
    const std::regex room(R"(room listening on 127\.0\.0\.1:([1-9][0-9]*))");
    EXPECT_TRUE(std::regex_match(lines[0], plaza)) << lines[0];
    std::set<std::string> ports;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::smatch port;
        EXPECT_TRUE(std::regex_match(lines[i], port, room)) << lines[i];
        if (port.size() == 2) ports.insert(port[1]);
    }
    EXPECT_EQ(ports.size(), rooms) << "a port for each room";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Program, ServesTheRoomListOfItsConfigurationFile) {
    testsupport::TempDir dir("kelp-server-config");
    const std::string file = dir.write("kelp.toml",
                                       "[hashing]\nlog2n = 1\nr = 1\n"
                                       "[[rooms]]\nkind = \"fishing\"\nid = 0\n"
                                       "[[rooms]]\nkind = \"pk\"\nid = 4\nstake = 500\n");
    test::ServerProcess server(KELP_SERVER_PATH, {"--config", file, "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(server.started());
    std::vector<std::string> lines = server.readLines(3, std::chrono::seconds(10));
    server.end(SIGTERM);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(server.readLines(1, std::chrono::seconds(10)).empty()) << "the plaza and the file's two rooms, no more";
    EXPECT_EQ(lines[0].rfind("plaza listening on 127.0.0.1:", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].rfind("room listening on 127.0.0.1:", 0), 0u) << lines[2];

    // --print-config shows what the file and the options made; it reads back to the same.
    const std::string printedFile = dir.file("printed.toml");
    const testsupport::ProgramResult printed = testsupport::runProgram(KELP_SERVER_PATH, {"--config", file, "--seed", "5", "--print-config"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.out.find("seed = 5\n"), std::string::npos);
    EXPECT_NE(printed.out.find("kind = 'pk'\nid = 4\n"), std::string::npos);
    dir.write("printed.toml", printed.out);
    const testsupport::ProgramResult again = testsupport::runProgram(KELP_SERVER_PATH, {"--config", printedFile, "--print-config"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, printed.out);

    const std::string bad = dir.write("bad.toml", "[limits.plaza]\nmax_per_address = 0\n");
    const testsupport::ProgramResult refused = testsupport::runProgram(KELP_SERVER_PATH, {"--config", bad});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kelp-server: " + bad + ":2: limits.plaza.max_per_address wants an integer from 1 to 100000, not 0\n");
    EXPECT_EQ(refused.out, "") << "it never listened";
}

#endif

}  // namespace
}  // namespace kelp::server
