// A file database survives a restart: accounts, visitor passwords and money.
#include "ServerFixture.h"

#include "tests/support/TempDir.h"

namespace kelp::server::test {
namespace {

class PersistenceTest : public ServerFixture {
protected:
    ServerOptions fileOptions() {
        ServerOptions o = baseOptions();
        o.databasePath = dir_.file("kelp.db");
        return o;
    }
    testsupport::TempDir dir_{"kelp-server-test"};
};

TEST_F(PersistenceTest, RestartKeepsAccountsVisitorsAndMoney) {
    startServer(fileOptions());
    LogonAnswer registered = registerAccount("keeper", "pw");
    auto visitor = connected()->request(1, 5, visitorLogon("kept-machine"));
    ASSERT_TRUE(visitor && visitor->sub == 100);
    LogonAnswer guest = *parseLogonSuccess(visitor->payload);
    auto daily = connected()->request(300, 1, userIdAndValue(registered.userId, 1));
    ASSERT_TRUE(daily && le32(daily->payload, 0) == 0);
    server_->stop();

    startServer(fileOptions());
    auto logon = connected()->request(1, 2, accountLogon("keeper", md5Hex("pw")));
    ASSERT_TRUE(logon);
    ASSERT_EQ(logon->sub, 100);
    LogonAnswer again = *parseLogonSuccess(logon->payload);
    EXPECT_EQ(again.userId, registered.userId);
    EXPECT_EQ(again.gameId, registered.gameId);
    EXPECT_EQ(again.gold, registered.gold + plaza::RewardRules{}.dailyGold);

    auto visitorAgain = connected()->request(1, 5, visitorLogon("kept-machine"));
    ASSERT_TRUE(visitorAgain);
    LogonAnswer guestAgain = *parseLogonSuccess(visitorAgain->payload);
    EXPECT_EQ(guestAgain.userId, guest.userId);
    EXPECT_EQ(guestAgain.password, guest.password);
    // The daily reward stays taken across the restart.
    auto twice = connected()->request(300, 1, userIdAndValue(registered.userId, 1));
    ASSERT_TRUE(twice);
    EXPECT_EQ(le32(twice->payload, 0), 1u);
}

TEST_F(PersistenceTest, UnusableDatabaseFailsTheStart) {
    ServerOptions options = baseOptions();
    options.databasePath = dir_.file("missing-folder/kelp.db");
    KelpServer server;
    std::string error;
    EXPECT_FALSE(server.start(std::move(options), &error));
    EXPECT_NE(error.find("database"), std::string::npos) << error;
    EXPECT_FALSE(server.running());
}

}  // namespace
}  // namespace kelp::server::test
