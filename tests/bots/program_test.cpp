// The kelp-bots program: it refuses a command line it cannot take (a target off this machine
// above all) before it connects anywhere, a short run against a kelp-server prints its report as
// one JSON object, and a signal ends a run early with its report.
#include "tests/server/ServerFixture.h"
#include "tests/server/ServerProcess.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <csignal>
#include <thread>

namespace kelp::bots {
namespace {

using namespace std::chrono_literals;
using server::test::ServerProcess;

// The program's exit status once it has ended by itself (-1 when it died otherwise).
int exitStatus(ServerProcess& program) {
    const int status = program.end(0);  // signal 0: nothing sent, only the wait
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BotsProgram, RefusesWhatItCannotTake) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases = {
        {{"--server", "10.1.2.3:8300"}, 2},  // not this machine
        {{"--server", "localhost:8300"}, 2},  // names are not looked up
        {{"--server", "127.0.0.1:0"}, 2},
        {{"--server", "127.0.0.1:8300", "--bots", "0"}, 2},
        {{"--server", "127.0.0.1:8300", "--name", "no spaces"}, 2},
        {{"--bots", "3"}, 2},                                // no server
        {{"--reconcile", "/nonexistent/kelp.db"}, 1},       // nothing to read
    };
    for (const Case& c : cases) {
        ServerProcess program(KELP_BOTS_PATH, c.args);
        ASSERT_TRUE(program.started());
        EXPECT_TRUE(program.readLines(1, 5s).empty()) << c.args[1] << ": nothing on standard output";
        EXPECT_EQ(exitStatus(program), c.status) << c.args[0] << " " << c.args[1];
    }
}

class BotsProgramRun : public server::test::ServerFixture {};

TEST_F(BotsProgramRun, ReportsAShortRunAsOneJsonObject) {
    startServer();
    ServerProcess program(KELP_BOTS_PATH, {"--server", "127.0.0.1:" + std::to_string(port()), "--bots", "2",
                                           "--seconds", "2", "--name", "program", "--json"});
    const std::vector<std::string> lines = program.readLines(1, 20s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(exitStatus(program), 0) << "every bot was playing at the end";
    const nlohmann::json report = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(report["bots"], 2);
    EXPECT_EQ(report["playing_at_end"], 2);
    EXPECT_GT(report["shots"].get<int>(), 0);
    EXPECT_GT(report["shots_per_second"].get<double>(), 0.0);
    EXPECT_GT(report["echo_ms"]["count"].get<int>(), 0);
    EXPECT_GE(report["echo_ms"]["p99"].get<double>(), report["echo_ms"]["p50"].get<double>());
    EXPECT_EQ(report["refusals"]["total"], 0);
    EXPECT_EQ(report["disconnects"]["total"], 0);
}

TEST_F(BotsProgramRun, ASignalEndsTheRunEarlyAndTheReportStillComes) {
    startServer();
    ServerProcess program(KELP_BOTS_PATH, {"--server", "127.0.0.1:" + std::to_string(port()), "--bots", "1",
                                           "--seconds", "600", "--name", "signal", "--json"});
    bool playing = false;
    for (auto until = std::chrono::steady_clock::now() + 10s; !playing && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms))
        playing = logCount("100/1 game option") == 1;
    ASSERT_TRUE(playing);
    const int status = program.end(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> lines = program.readLines(1, 5s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["playing_at_end"], 1);
}

}  // namespace
}  // namespace kelp::bots
