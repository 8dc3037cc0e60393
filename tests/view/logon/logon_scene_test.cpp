/*
 * Drives the logon scene through posted notifications, taps and direct calls of its login
 * callbacks, then reads back the stored accounts, the request records, the overlay and the host
 * SDK's counters. The login server is pointed at a local peer that stays silent, so an outcome
 * comes from the scene itself or from a callback the test calls by hand. A scene has to be entered
 * before anything is posted, because it is the scene that reacts to the post.
 */
#include "tests/view/ViewTestSupport.h"

#include "tests/support/LoopbackPeer.h"

#include "app/MTData.h"
#include "app/MTNotificationImp.h"
#include "engine/events/NotificationCenter.h"
#include "kelp/BuildSettings.h"
#include "view/logon/AccountRecords.h"
#include "view/logon/LogonScene.h"

namespace {

class LogonSceneTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // A plaza that never answers: the scene's own rules decide what the player sees.
        LogonScene::setLoginServer("127.0.0.1", plaza.port());
        // With 1 here, entering the scene starts no host login by itself. The test of that
        // automatic start sets 0 again before it enters.
        GlobelDef::isFirst_Baidu_Login = 1;
        engine::NotificationCenter::getInstance()->addObserver(this, "TO_HALL_NOTIFY", [this](engine::Ref*) { ++halls; });
    }
    void TearDown() override {
        // The address is static state of LogonScene and would outlive this fixture, leaving later
        // tests with the port of a peer that is gone.
        LogonScene::setLoginServer(kelp::build::kPlazaHost, kelp::build::kPlazaPort);
        ViewFixture::TearDown();
    }
    LogonScene* enterLogon() {
        LogonScene* logon = LogonScene::create();
        show(logon);
        return logon;
    }
    void post(const char* name, MTData* data) { engine::NotificationCenter::getInstance()->postNotification(name, data); }
    // A completed login of this kind, as the login mission reports it.
    void logIn(LogonScene* logon, unsigned kind, const std::string& account, const std::string& password = "pw") {
        // The completion callback takes no arguments, so the post has to come first: it is what
        // tells the scene the kind, account and password to record.
        post(kOnLogonNotify, MTData::create(kind, 0, 0, account, password));
        logon->onGPLoginComplete();
    }
    std::vector<std::string> accounts() {
        std::vector<std::string> names;
        // Joining both fields lets one comparison check slot order, name and password, e.g.
        // "a4/pa4" in slot 0.
        for (const auto& r : AccountRecords::load()) names.push_back(r.account + "/" + r.password);
        return names;
    }

    // Takes the connections into its backlog and never answers.
    testsupport::LoopbackPeer plaza;
    int halls = 0;
};

TEST_F(LogonSceneTest, FourAccountsLeaveTheLastInSlotZero) {
    LogonScene* logon = enterLogon();
    for (const char* account : {"a1", "a2", "a3", "a4"}) logIn(logon, 1, account, std::string("p") + account);
    // There are three slots. a1, a2 and a3 fill them, then a4 overwrites slot 0, so a1 is lost and
    // the other two stay where they were.
    EXPECT_EQ(accounts(), (std::vector<std::string>{"a4/pa4", "a2/pa2", "a3/pa3"}));
    EXPECT_EQ(AccountRecords::preUserIndex(), 0);
    EXPECT_EQ(halls, 4) << "each completed login asks for the hall";
}

TEST_F(LogonSceneTest, ARepeatedAccountOnlyChangesItsPassword) {
    LogonScene* logon = enterLogon();
    logIn(logon, 1, "a1", "old");
    logIn(logon, 1, "a2", "two");
    logIn(logon, 1, "a1", "new");
    EXPECT_EQ(accounts(), (std::vector<std::string>{"a1/new", "a2/two"}));
    // Three logins but only two records: the repeated a1 keeps slot 0 and does not move the index
    // on.
    EXPECT_EQ(AccountRecords::preUserIndex(), 2);
}

TEST_F(LogonSceneTest, TwoVisitorLoginsLeaveOneVisitorRecordWithoutPassword) {
    LogonScene* logon = enterLogon();
    logIn(logon, 2, "", "");
    logIn(logon, 2, "", "");
    // A visitor login carries no name, so the record takes its name from the text table. Nothing
    // follows the slash because the password is empty.
    EXPECT_EQ(accounts(), (std::vector<std::string>{text("visitor_name") + "/"}));
}

TEST_F(LogonSceneTest, TheHostLoginStartsByItselfOnlyOnTheFirstLogonScene) {
    GlobelDef::isFirst_Baidu_Login = 0;
    enterLogon();
    EXPECT_EQ(sdk.logins, 1);
    LogonScene* second = enterLogon();
    EXPECT_EQ(sdk.logins, 1) << "back from the hall: no login by itself";
    ticks(1);
    tap(second->getChildByTag(LogonScene::kLoginTag));
    EXPECT_EQ(sdk.logins, 2) << "the big button starts it";
    tap(second->getChildByTag(LogonScene::kReturnTag));
    backKey();
    // The counter adds up over both ways out, so 1 would mean that one of them did not reach the
    // host.
    EXPECT_EQ(sdk.exits, 2) << "the return button and the back key hand the exit to the host";
}

TEST_F(LogonSceneTest, TheHostAnswerRegistersANewUserAndLogsInAKnownOne) {
    LogonScene* logon = enterLogon();
    // The second number is the host's hasUser value: 0 registers, 1 logs in, and 7 further down
    // changes nothing. The id "777" becomes the account "bd777".
    post(Kelp::kOnBaiduLogonNotify, MTData::create(0, 0, 0, "777"));
    EXPECT_EQ(logon->loginMode(), LogonScene::kModeRegister);
    const tagGPRegisterAccount& reg = logon->registerRecord();
    EXPECT_STREQ(reg.szAccounts, "bd777");
    EXPECT_STREQ(reg.szNickName, "bd777");
    EXPECT_EQ(std::string(reg.szLogonPass), std::string("777") + kelp::build::kHostAccountPasswordSuffix);
    EXPECT_STREQ(reg.szInsurePass, kelp::build::kDefaultBankPassword);
    EXPECT_LT(reg.wFaceID, 12);
    EXPECT_EQ(reg.cbLogonFlags, 3);
    EXPECT_FALSE(logon->isLoadingShown()) << "a registration shows no overlay";

    post(Kelp::kOnBaiduLogonNotify, MTData::create(0, 1, 0, "777"));
    EXPECT_EQ(logon->loginMode(), LogonScene::kModeAccount);
    EXPECT_STREQ(logon->accountRecord().szAccounts, "bd777");
    EXPECT_TRUE(logon->isLoadingShown());

    // Clears the overlay left by the login above, so that the last check proves the ignored answer
    // did not raise one.
    logon->onRemoveLoading();
    post(Kelp::kOnBaiduLogonNotify, MTData::create(0, 7, 0, "888"));
    EXPECT_STREQ(logon->accountRecord().szAccounts, "bd777") << "another hasUser value is ignored";
    EXPECT_FALSE(logon->isLoadingShown());
}

TEST_F(LogonSceneTest, TheOverlayTakesEveryTouchAndGoesWithinTenSeconds) {
    LogonScene* logon = enterLogon();
    ticks(1);
    post(kOnLogonNotify, MTData::create(1, 0, 0, "acc", "pw"));
    ASSERT_TRUE(logon->isLoadingShown());
    tap(logon->getChildByTag(LogonScene::kLoginTag));
    EXPECT_EQ(sdk.logins, 0) << "the button under the overlay cannot be pressed";
    // 9.9 and then 0.2 more seconds put the two checks on either side of the ten second limit.
    seconds(9.9f);
    EXPECT_TRUE(logon->isLoadingShown());
    seconds(0.2f);
    EXPECT_FALSE(logon->isLoadingShown());

    // A refusal shows the server's text and takes the overlay away at once.
    post(kOnLogonNotify, MTData::create(1, 0, 0, "acc", "pw"));
    logon->onGPLoginFailure(3, "密码错误");
    EXPECT_FALSE(logon->isLoadingShown());
    EXPECT_EQ(toastText(), "密码错误");
    // Covers both attempts: neither the timeout nor the refusal may lead to the hall.
    EXPECT_EQ(halls, 0);
}

}  // namespace
