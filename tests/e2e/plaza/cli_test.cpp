// kelp-cli run as a program against kelp-server: each command prints one JSON object, exits 0 on
// success, and on failure exits non-zero with the reason.
#include "PlazaE2E.h"
#include "ScriptedPeer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace e2e {
namespace {

struct CliRun {
    int status = -1;
    std::string out;
};

// Runs kelp-cli with the arguments (and `input` on its standard input); its stderr is dropped.
CliRun runCli(std::vector<std::string> args, const std::string& input = "") {
    CliRun run;
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    args.insert(args.begin(), KELP_CLI_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, KELP_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    if (spawned == 0 && !input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

bool has(const std::string& json, const std::string& piece) {
    return json.find(piece) != std::string::npos;
}

class CliTest : public PlazaE2ETest {
protected:
    std::vector<std::string> base(std::vector<std::string> rest) {
        std::vector<std::string> args = {"--server", "127.0.0.1:" + std::to_string(plazaPort()), "--timeout", "5000",
                                         "--machine-id", "cli-machine"};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }
};

TEST_F(CliTest, CommandsDriveTheMissionsAgainstTheServer) {
    startServer();
    const std::string port = std::to_string(plazaPort());

    CliRun balance = runCli(base({"balance"}));
    EXPECT_EQ(balance.status, 0);
    EXPECT_EQ(balance.out, "{\"command\":\"balance\",\"ok\":true,\"address\":\"127.0.0.1\",\"port\":" + port + "}\n");

    CliRun reg = runCli(base({"register", "--account", "kim", "--password-stdin", "--face", "3"}), "s3cret\n");
    EXPECT_EQ(reg.status, 0) << reg.out;
    EXPECT_TRUE(has(reg.out, "\"account\":\"kim\"")) << reg.out;
    EXPECT_TRUE(has(reg.out, "\"faceId\":3")) << reg.out;
    EXPECT_FALSE(has(reg.out, "s3cret")) << "the password is never printed";

    for (const char* command : {"login", "refresh"}) {
        CliRun run = runCli(base({command, "--account", "kim", "--password", "s3cret"}));
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_TRUE(has(run.out, "\"gold\":20000")) << run.out;
        EXPECT_FALSE(has(run.out, "password")) << run.out;
    }

    CliRun visitor = runCli(base({"visitor"}));
    EXPECT_EQ(visitor.status, 0) << visitor.out;
    EXPECT_TRUE(has(visitor.out, "\"account\":\"guest_")) << visitor.out;

    CliRun rooms = runCli(base({"rooms"}));
    EXPECT_EQ(rooms.status, 0) << rooms.out;
    EXPECT_TRUE(has(rooms.out, "\"fishing\":[{\"roomId\":0,\"roomType\":1")) << rooms.out;
    EXPECT_TRUE(has(rooms.out, "\"pk\":[{\"roomId\":0,\"roomType\":2")) << rooms.out;

    CliRun server = runCli(base({"room-server", "3"}));
    EXPECT_EQ(server.status, 0) << server.out;
    EXPECT_TRUE(has(server.out, "\"port\":" + std::to_string(server_->roomPort(1, 3)) + ",\"serverId\":203")) << server.out;
}

TEST_F(CliTest, FailuresExitNonZeroWithTheReason) {
    startServer();
    ScriptedPeer silent;  // accepts and never answers
    const std::string closed = "127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort());
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason;
    };
    const Case cases[] = {
        {base({"login", "--account", "nobody", "--password", "x"}), 1, "\"error\":\"帐号或密码错误，请重新输入！\",\"code\":1"},
        {{"--server", closed, "balance"}, 1, "\"error\":\"cannot connect to the load balancer at " + closed + "\""},
        {{"--server", closed, "rooms"}, 1, "\"error\":\"cannot connect to the plaza at " + closed + "\""},
        {{"--server", "127.0.0.1:" + std::to_string(silent.port()), "--timeout", "200", "balance"}, 1,
         "\"error\":\"no answer from the load balancer within 200 ms\""},
        {base({"login", "--account", "kim"}), 1, "needs --password"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"--server", "nowhere", "balance"}, 2, "--server takes HOST:PORT"},
    };
    for (const Case& c : cases) {
        CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_TRUE(has(run.out, c.reason)) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "one JSON object: " << run.out;
    }
}

}  // namespace
}  // namespace e2e
