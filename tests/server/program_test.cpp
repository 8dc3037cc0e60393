// kelp-server as a program: what it prints once it serves, and a clean end on SIGTERM.
#include "ServerProcess.h"
#include "server/plaza/PlazaSettings.h"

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

#endif

}  // namespace
}  // namespace kelp::server
