// kelp-cli run as a program against kelp-server: each command prints one JSON object, exits 0 on
// success, and on failure exits non-zero with the reason.
#include "CliRun.h"
#include "PlazaE2E.h"
#include "ScriptedPeer.h"
#include "server/plaza/PlazaCommands.h"
#include "server/plaza/PlazaRecords.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <future>

namespace e2e {
namespace {

// Runs each command as a program with the same leading options. Only the command and its own
// arguments differ from call to call, and the server listens on the port that plazaPort() gives.
class CliTest : public PlazaE2ETest {
protected:
    // Puts the shared options first and the command with its arguments after them. Cases that need
    // another server address or time limit build their own list instead.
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

    // This answer is compared whole, port and closing line break included. The commands below are
    // searched only for the parts that matter.
    CliRun balance = runCli(base({"balance"}));
    EXPECT_EQ(balance.status, 0);
    EXPECT_EQ(balance.out, "{\"command\":\"balance\",\"ok\":true,\"address\":\"127.0.0.1\",\"port\":" + port + "}\n");

    // The password arrives on standard input with a line break after it. The logins below give
    // plain s3cret and succeed, so the break is not kept as part of the password.
    CliRun reg = runCli(base({"register", "--account", "kim", "--password-stdin", "--face", "3"}), "s3cret\n");
    EXPECT_EQ(reg.status, 0) << reg.out;
    EXPECT_TRUE(has(reg.out, "\"account\":\"kim\"")) << reg.out;
    EXPECT_TRUE(has(reg.out, "\"faceId\":3")) << reg.out;
    EXPECT_FALSE(has(reg.out, "s3cret")) << "the password is never printed";

    // Both commands sign in with the account just registered and print its user data. A new
    // account holds 20000 gold and nothing here spends it, so the two answers agree.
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

    // Room 3 answers with server id 203 and with the port the server itself reports for type 1,
    // room 3. Room 0 answers 200 in the next test.
    CliRun server = runCli(base({"room-server", "3"}));
    EXPECT_EQ(server.status, 0) << server.out;
    EXPECT_TRUE(has(server.out, "\"port\":" + std::to_string(server_->roomPort(1, 3)) + ",\"serverId\":203")) << server.out;
}

// The plaza hands out rooms by the user the request names: room-server logs in first when it is
// given an account, by name or by game id, and names that user; without one it names nobody.
TEST_F(CliTest, RoomServerAsksAsTheAccountItIsGiven) {
    startServer();
    ASSERT_EQ(runCli(base({"register", "--account", "kim", "--password", "s3cret"})).status, 0);
    // Counts the room requests the server logged for one user id. The arrow after the id is part
    // of the search, so user 1 does not also match user 10. The lock keeps the log still while it
    // is counted.
    auto gameServerRequests = [this](const std::string& user) {
        std::lock_guard lock(serverLog_->mutex);
        return std::count_if(serverLog_->lines.begin(), serverLog_->lines.end(), [&](const std::string& line) {
            return line.find("game server type 1 room 0 user " + user + " ->") != std::string::npos;
        });
    };
    // The same account named in two ways. On a fresh server the first registration gets user id 1
    // and game id 100001, so both runs must log a request for user 1.
    for (const auto& who : {std::vector<std::string>{"--account", "kim"}, std::vector<std::string>{"--game-id", "100001"}}) {
        std::vector<std::string> args = {"room-server", "0", "--password", "s3cret"};
        args.insert(args.end(), who.begin(), who.end());
        CliRun run = runCli(base(args));
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_TRUE(has(run.out, "\"serverId\":200")) << run.out;
    }
    EXPECT_EQ(gameServerRequests("1"), 2);
    // Without an account there is no login, and the request carries user id 0.
    EXPECT_EQ(runCli(base({"room-server", "0"})).status, 0);
    EXPECT_EQ(gameServerRequests("0"), 1);
    CliRun wrong = runCli(base({"room-server", "0", "--game-id", "100001", "--password", "nope"}));
    EXPECT_EQ(wrong.status, 1) << "a refused login asks for no room: " << wrong.out;
    // Still two, as before the refused login: the wrong password ended the run before a room was
    // requested.
    EXPECT_EQ(gameServerRequests("1"), 2);
}

TEST_F(CliTest, FailuresExitNonZeroWithTheReason) {
    startServer();
    ScriptedPeer silent;  // accepts and never answers
    const std::string closed = "127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort());
    // In these cases status 1 means that the arguments were read but the command could not be
    // carried out, a missing password included. Status 2 means that the arguments themselves were
    // refused.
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
        {{"frobnicate"}, 2, "not expected: frobnicate"},
        {{"--server", "nowhere", "balance"}, 2, "--server: wants HOST:PORT"},
        // An argument that is not UTF-8 is shown replaced, never passed through.
        {{"\xFF\xFEx"}, 2, "not expected: \xEF\xBF\xBD\xEF\xBF\xBDx"},
    };
    for (const Case& c : cases) {
        CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_TRUE(has(run.out, c.reason)) << run.out;
        // One line break in the whole output means one line. Together with the JSON check below,
        // this holds for refused arguments as well as for failed commands.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "one JSON object: " << run.out;
        EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    }
}

// Plays both servers by hand so that the logon answer can hold a nickname the real server would
// not produce from ordinary text. The program must still print valid JSON.
TEST_F(CliTest, ANicknameThatIsNoTextStillAnswersInJson) {
    namespace server = kelp::server::plaza;
    ScriptedPeer plaza;  // the balancer and the logon server both
    // The run blocks until the program exits, so it needs its own thread while this one answers as
    // the servers. If a check below returns early, the future waits for the run to end, and the
    // run has its own time limit.
    std::future<CliRun> cli = std::async(std::launch::async, [&] {
        return runCli({"--server", "127.0.0.1:" + std::to_string(plaza.port()), "--timeout", "5000", "--machine-id",
                       "cli-machine", "login", "--account", "kim", "--password", "pw"});
    });
    {
        // The balancer's answer names this same scripted peer as the logon server, so the
        // program's next connection arrives at the same port and is accepted below.
        PeerConnection balancer = plaza.accept();
        ASSERT_EQ(balancer.receive().sub, server::kSubBalancer);
        const uint8_t loopback[4] = {127, 0, 0, 1};
        balancer.send(server::kMainServerList, server::kSubBalancerAnswer,
                      server::balancerAnswer(loopback, static_cast<uint32_t>(plaza.port())));
    }
    PeerConnection logon = plaza.accept();
    ASSERT_EQ(logon.receive().sub, server::kSubLogonAccount);
    kelp::server::Account account;
    account.userId = 7;
    account.account = "kim";
    // Plain letters that appear nowhere else in the record, so that the search below can find the
    // field by its bytes.
    account.nickName = "NICK";
    Bytes success = server::logonSuccess(account, "pw");
    // Over the nickname field's first units: a lone surrogate, a quote, a backslash, a control
    // character, a line break.
    const Bytes nick = {'N', 0, 'I', 0, 'C', 0, 'K', 0};
    // Five 2-byte units, low byte first, so the first is 0xD800. They are one unit longer than
    // NICK and so also cover the unit after it, which still lies inside the nickname field.
    const Bytes odd = {0x00, 0xD8, '"', 0, '\\', 0, 0x01, 0, '\n', 0};
    auto at = std::search(success.begin(), success.end(), nick.begin(), nick.end());
    ASSERT_NE(at, success.end());
    // Overwrites in place: the record keeps its size and the fields after the nickname stay where
    // they were.
    std::copy(odd.begin(), odd.end(), at);
    logon.send(server::kMainLogon, server::kSubLogonSuccess, success);
    logon.send(server::kMainLogon, server::kSubLogonFinish, server::logonFinish());

    const CliRun run = cli.get();
    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    // The lone surrogate becomes the replacement character EF BF BD. The quote, the backslash and
    // the two control characters come back unchanged after parsing, so the output must have
    // escaped them.
    EXPECT_EQ(nlohmann::json::parse(run.out)["user"]["nickName"], "\xEF\xBF\xBD\"\\\x01\n");
}

}  // namespace
}  // namespace e2e
