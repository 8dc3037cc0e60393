// The bank end to end: the password state, its validation, and coins moved both ways through the
// client's mission; wallet and bank are the same in the client and in the database, also after
// the server restarts.
#include "ServicesE2E.h"

#include "app/DF.h"
#include "plaza/KelpInsureMission.h"

namespace e2e {
namespace {

// Drives bank requests through the client's mission and compares the answer, the client's balances
// and the database row. Each request runs on its own mission, whose sink turns the callback into
// one short string, such as "success 1" for a deposit or "failure 2" plus the server's text for a
// withdrawal. The bank password digest lives in the global user data, not in the mission, so a
// digest accepted by one request is there for the next. The steps of each test therefore build on
// each other and can't be reordered.
struct InsureRecorder : IKelpInsureMissionSink {
    std::vector<std::string> calls;
    void onInsureSuccess(int kind, const char*) override { calls.push_back("success " + std::to_string(kind)); }
    void onInsureFailure(int kind, const char* message) override {
        calls.push_back("failure " + std::to_string(kind) + " " + message);
    }
    void onPasswordStateRes(CMD_GP_USER_BANK_STATUS_RES* state) override {
        calls.push_back("state " + std::to_string(state->dwStatus));
    }
    void onSetBankPassRes(CMD_GP_SET_BANK_PASSWORD_RES* result) override {
        calls.push_back("set " + std::to_string(result->dwResult));
    }
    void onChangeBankPassRes(int result) override { calls.push_back("change " + std::to_string(result)); }
};

class BankE2ETest : public ServicesE2ETest {
protected:
    // Issues one request on a new mission and returns the sink's call.
    std::string ask(const std::function<void(KelpInsureMission&)>& request) {
        // The sink is declared before the mission, so it is destroyed after it and the mission's
        // sink pointer stays valid to the end.
        InsureRecorder sink;
        KelpInsureMission mission;
        mission.setMissionSink(&sink);
        request(mission);
        // A request without an answer gives "(nothing)", which matches none of the expected
        // strings, so the comparison in the test fails with readable text.
        if (!pumpUntil([&] { return !sink.calls.empty(); })) return "(nothing)";
        EXPECT_TRUE(pumpUntil([&] { return !mission.isAlive(); })) << "the mission closes after its answer";
        return sink.calls.front();
    }
    static const char* heldDigest() { return CGlobalUserInfo::GetInstance()->GetIndividualUserData()->szInsurePass; }
};

TEST_F(BankE2ETest, CoinsMovedThroughTheBankStayAfterARestart) {
    registerAndLogOn("banker", "pw");
    // The id is kept here because restartServer() clears the user data.
    const uint32_t id = user().dwUserID;
    const int64_t grant = user().lUserScore;
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.queryPasswordState(); }), "state 1") << "no digest held: flag 0";
    // A wrong password gives state 3 and the held digest stays empty; the right one gives state 2
    // and its digest is kept.
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.onValidataPass("654321"); }), "state 3");
    EXPECT_STREQ(heldDigest(), "");
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.onValidataPass("123456"); }), "state 2");
    EXPECT_STREQ(heldDigest(), DF::MD5Encrypt("123456"));
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.queryPasswordState(); }), "state 2") << "the held digest is sent";

    EXPECT_EQ(ask([&](KelpInsureMission& m) { m.saveToBank(grant); }), "success 1");
    EXPECT_EQ(user().lUserScore, 0);
    EXPECT_EQ(user().lUserInsure, grant);
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.takeFromBank(2500); }), "success 2") << "with the login digest";
    // The bank holds grant - 2500 at this point, so asking for the whole grant is 2500 too much.
    // The refusal must leave both balances as they were.
    EXPECT_EQ(ask([&](KelpInsureMission& m) { m.takeFromBank(grant); }), "failure 2 银行存款不足！");
    EXPECT_EQ(user().lUserScore, 2500);
    EXPECT_EQ(user().lUserInsure, grant - 2500);

    restartServer();
    logOn("banker", "pw");
    // The client's user data was reset with the restart, so these balances can only come from the
    // new logon.
    EXPECT_EQ(user().lUserScore, 2500);
    EXPECT_EQ(user().lUserInsure, grant - 2500);
    const kelp::server::Account account = stored(id);
    EXPECT_EQ(account.gold, 2500);
    EXPECT_EQ(account.bank, grant - 2500);
}

TEST_F(BankE2ETest, SettingAndChangingThePasswordKeepTheAcceptedDigest) {
    tagGPVisitorLogon visitor{};
    visitor.cbLogonFlags = 3;
    ASSERT_EQ(runLogin([&](KelpLoginMission& m) { m.visitorAccount(visitor); }),
              (std::vector<std::string>{"success", "complete"}));
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.queryPasswordState(); }), "state 0") << "a visitor has none";
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.onSetPassword("first"); }), "set 0");
    EXPECT_STREQ(heldDigest(), DF::MD5Encrypt("first"));
    // A password is already set, so a second set is refused with result 1.
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.onSetPassword("again"); }), "set 1");
    EXPECT_STREQ(heldDigest(), DF::MD5Encrypt("first")) << "a refused digest is not kept";
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.onChangePassword("second"); }), "change 0");
    EXPECT_STREQ(heldDigest(), DF::MD5Encrypt("second"));

    // Another account on this device does not send the first one's digest.
    registerAndLogOn("other", "pw");
    // State 1 is the answer to a query without a digest. Had the digest of "second" been sent
    // along, it would not match this account's password, and a mismatch is answered with 3.
    EXPECT_EQ(ask([](KelpInsureMission& m) { m.queryPasswordState(); }), "state 1");
}

}  // namespace
}  // namespace e2e
