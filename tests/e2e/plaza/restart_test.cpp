// Accounts live in the server's database: an account registered through the client's missions
// logs on again, with the same ids and money, after the server has been stopped and started anew
// on the same database file.
#include "PlazaE2E.h"

#include "tests/support/TempDir.h"

namespace e2e {
namespace {

class RestartTest : public PlazaE2ETest {
protected:
    std::string database() const { return dir_.file("plaza.db"); }
    testsupport::TempDir dir_{"kelp-e2e"};
};

TEST_F(RestartTest, RestartedServerKeepsTheAccounts) {
    startServer(serverOptions(database()));
    registerAndLogOn("jade", "keep-me");
    const tagGlobalUserData before = user();
    tagGPVisitorLogon visitor{};
    visitor.cbLogonFlags = 3;
    ASSERT_EQ(runLogin([&](KelpLoginMission& m) { m.visitorAccount(visitor); }),
              (std::vector<std::string>{"success", "complete"}));
    const uint32_t visitorId = user().dwUserID;
    server_->stop();

    startServer(serverOptions(database()));
    CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    EXPECT_EQ(runLogin([](KelpLoginMission& m) { m.loginAccount(accountRecord("jade", "keep-me")); }),
              (std::vector<std::string>{"success", "complete"}));
    EXPECT_EQ(user().dwUserID, before.dwUserID);
    EXPECT_EQ(user().dwGameID, before.dwGameID);
    EXPECT_EQ(user().lUserScore, before.lUserScore);
    EXPECT_STREQ(user().szNickName, "jade");

    // The device's visitor account is found again, not made anew.
    ASSERT_EQ(runLogin([&](KelpLoginMission& m) { m.visitorAccount(visitor); }),
              (std::vector<std::string>{"success", "complete"}));
    EXPECT_EQ(user().dwUserID, visitorId);

    // A name that was taken stays taken.
    LoginRecorder refused;
    runLogin([](KelpLoginMission& m) { m.registerAccount(registration("jade", "other")); }, &refused);
    EXPECT_EQ(refused.events, std::vector<std::string>{"failure"});
    EXPECT_EQ(refused.failureCode, 2);
}

}  // namespace
}  // namespace e2e
