// kelp-cli's account-service commands against kelp-server: each logs on, runs the client's
// mission and prints one JSON object, also for a refusal (with the server's result code).
#include "ServicesE2E.h"

#include "../plaza/CliRun.h"

namespace e2e {
namespace {

// Runs the commands one after another on a single account and checks exit status, output fragments
// and the shape of the output. The rows of the table share the server's state, so each row's
// numbers follow from those before it, and inserting or moving a row changes the later ones.
// Status 0 stands for success, 1 for a refusal by the server and 2 for a command line that lacks
// an argument.
class ServicesCliTest : public ServicesE2ETest {};

TEST_F(ServicesCliTest, EveryServiceFromTheCommandLine) {
    const std::vector<std::string> server = {"--server", "127.0.0.1:" + std::to_string(plazaPort()), "--timeout",
                                             "5000", "--machine-id", "cli-machine"};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), server.begin(), server.end());
        // The server options come first, so the element at server.size() is the command itself.
        // Register is left out because its calls name their own account.
        if (args[server.size()] != "register") args.insert(args.end(), {"--account", "cleo", "--password", "pw"});
        return runCli(args);
    };
    ASSERT_EQ(run({"register", "--account", "friend", "--password", "pw"}).status, 0);
    ASSERT_EQ(run({"register", "--account", "cleo", "--password", "pw", "--bank-password", "bank"}).status, 0);

    // The args leave out server and logon options, which run() adds. The pieces are substrings
    // that must all appear; an empty list checks only the status and the general rules below.
    struct Step {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> pieces;
    };
    // Gold through the table: 15000 after the deposit, 15100 after withdrawing 100, 20100 with the
    // mail's 5000 and 23100 with the sign-in's 3000. The refused rows in between change nothing.
    const Step steps[] = {
        {{"bank"}, 0, {"\"status\":1"}},
        {{"deposit", "5000", "--bank-password", "bank"}, 0, {"\"gold\":15000,\"bank\":5000"}},
        {{"withdraw", "100", "--bank-password", "nope"}, 1, {"\"error\":\"wrong bank password\",\"code\":3"}},
        {{"withdraw", "100", "--bank-password", "bank"}, 0, {"\"message\":\"取款成功！\"", "\"bank\":4900"}},
        {{"bank-change", "--bank-password", "bank", "--new-bank-password", "vault"}, 0, {}},
        {{"bank", "--bank-password", "vault"}, 0, {"\"status\":2"}},
        {{"mail"}, 0, {"\"unread\":3", "{\"mailId\":6,\"state\":2,\"type\":3,\"from\":\"系统\",\"time\":\"2024-05-01 12:00\",\"title\":\"新手礼包\"}"}},
        {{"mail-read", "6"}, 0, {"\"attachmentKind\":1,\"amount\":5000"}},
        {{"mail-take", "6"}, 0, {"\"result\":0,\"gold\":20100", "\"user\":{"}},
        {{"mail-take", "6"}, 1, {"\"code\":1,\"result\":1,\"gold\":0"}},
        {{"sign-info"}, 0, {"\"consecutiveDays\":0,\"monthDays\":0,\"today\":1"}},
        {{"sign-in"}, 0, {"\"result\":0,\"coins\":3000", "\"gold\":23100"}},
        {{"sign-box"}, 1, {"\"code\":3"}},
        {{"items"}, 0, {"\"items\":[{\"itemId\":1000,\"count\":10}"}},
        {{"give", "1000", "50", "--to", "100001"}, 1, {"\"code\":4,\"result\":4,\"remaining\":10"}},
        {{"give", "1000"}, 2, {"COUNT is required"}},
    };
    for (const Step& step : steps) {
        CliRun result = run(step.args);
        EXPECT_EQ(result.status, step.status) << step.args[0] << ": " << result.out;
        for (const std::string& piece : step.pieces) EXPECT_TRUE(has(result.out, piece)) << step.args[0] << ": " << result.out;
        // Exactly one newline is expected for refusals and usage errors too, so a script can read
        // one line per call.
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << "one JSON object: " << result.out;
        // Only "vault" can be searched for, as "bank" is also a key in the JSON.
        EXPECT_FALSE(has(result.out, "vault")) << "passwords are never printed";
    }
}

}  // namespace
}  // namespace e2e
