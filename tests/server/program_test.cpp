// kelp-server as a program: what it prints once it serves, and a clean end on SIGTERM.
#include "server/plaza/PlazaSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace kelp::server {
namespace {

#ifdef KELP_SERVER_PATH

// Reads whole lines from `fd` until `count` have come or the deadline passes.
std::vector<std::string> readLines(int fd, size_t count, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    std::vector<std::string> lines;
    std::string pending;
    while (lines.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[512];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        pending.append(chunk, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            lines.push_back(pending.substr(0, end));
    }
    return lines;
}

TEST(Program, PrintsThePlazaAndEveryRoomThenEndsOnSigterm) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {KELP_SERVER_PATH, "--listen", "127.0.0.1:0", "--room-port", "0",
                                     "--hash-cost", "lowest"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, KELP_SERVER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ASSERT_EQ(spawned, 0);

    const size_t rooms = plaza::defaultRooms().size();
    std::vector<std::string> lines = readLines(out[0], 1 + rooms, std::chrono::seconds(10));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);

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
