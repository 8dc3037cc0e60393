// The service missions' records without a server: what each request writes, and answers the
// server never gives (short, odd-sized, empty) handed to the read handlers the way the socket
// engine hands them over. The missions are never connected, so their stop() calls do nothing.
#include "ServicesE2E.h"
#include "../plaza/ScriptedPeer.h"

#include "app/DF.h"
#include "plaza/BackPackMission.h"
#include "plaza/KelpDaySignMission.h"
#include "plaza/KelpInsureMission.h"
#include "plaza/KelpMailMission.h"

namespace e2e {
namespace {

// Tests the missions' record handling in memory: buildRequest() writes the record of the request
// chosen last, and read() passes made-up payloads to the read handler. One counter serves the
// callbacks of all four services, so a test sees whether an answer reached the sink by how much
// the count has grown. The handler's return value is a separate signal: false refuses a record,
// while true can also mean that it was ignored, so the tests check both.
struct Calls : IKelpInsureMissionSink, IKelpMailMissionSink, IKelpDaySignMissionSink, IBackPackSink {
    int count = 0;
    void onInsureSuccess(int, const char*) override { ++count; }
    void onInsureFailure(int, const char*) override { ++count; }
    void onPasswordStateRes(CMD_GP_USER_BANK_STATUS_RES*) override { ++count; }
    void onSetBankPassRes(CMD_GP_SET_BANK_PASSWORD_RES*) override { ++count; }
    void onChangeBankPassRes(int) override { ++count; }
    void onMailListItemResult(const MailItem&) override { ++count; }
    void onSignInfoRes(CMD_GET_SIGN_INFO_RET*) override { ++count; }
    void onSignInGameRes(CMD_SIGN_ACK*) override { ++count; }
    void onGiveRes(CMD_KELP_GIVE_ITEM_RET*) override { ++count; }
};

class MissionAnswersTest : public PlazaE2ETest {
protected:
    void SetUp() override {
        PlazaE2ETest::SetUp();
        // No logon takes place here, so the user id and login digest that the requests carry are
        // put into the user data by hand.
        user().dwUserID = 77;
        kelp::plaza::storeText(user().szPassword, DF::MD5Encrypt("login"));
    }
    static bool read(ISocketEngineSink& mission, int main, int sub, Bytes payload) {
        return mission.onEventTCPSocketRead(main, sub, payload.data(), static_cast<int>(payload.size()));
    }
    // The offset counts bytes but the length counts two-byte units, so 33 units cover 66 bytes.
    static std::string textAt(const unsigned char* record, int offset, int units) {
        PacketAide in = PacketAide::reader(record + offset, 2 * units);
        return in.readString(units);
    }
};

TEST_F(MissionAnswersTest, BankRequestsCarryTheRightDigests) {
    KelpInsureMission mission("127.0.0.1", 1);
    unsigned char record[160];
    int sub = 0;

    mission.queryPasswordState();
    // The digest starts at byte 8 and takes 66 bytes, which gives the 74 of the whole record.
    ASSERT_EQ(mission.buildRequest(record, sizeof record, &sub), 74);
    EXPECT_EQ(sub, 409);
    EXPECT_EQ(record[4], 0) << "flag 0 without a held digest";
    EXPECT_EQ(textAt(record, 8, 33), "");

    mission.takeFromBank(300);
    ASSERT_EQ(mission.buildRequest(record, sizeof record, &sub), 144);
    EXPECT_EQ(sub, 401);
    EXPECT_EQ(textAt(record, 12, 33), DF::MD5Encrypt("login")) << "the login digest, not the bank's";

    mission.onValidataPass("bankpw");
    ASSERT_EQ(mission.buildRequest(record, sizeof record, &sub), 74);
    EXPECT_EQ(record[4], 1);
    EXPECT_EQ(textAt(record, 8, 33), DF::MD5Encrypt("bankpw"));
    // The digest under validation is only pending in the mission; BankE2ETest shows that the user
    // data takes it over once the server accepts it.
    EXPECT_STREQ(mission.getPendingDigest(), DF::MD5Encrypt("bankpw"));

    mission.saveToBank(5);
    ASSERT_EQ(mission.buildRequest(record, sizeof record, &sub), 78);
    EXPECT_EQ(sub, 400);
}

TEST_F(MissionAnswersTest, MalformedBankAnswersNeverReachTheSink) {
    Calls sink;
    KelpInsureMission mission("127.0.0.1", 1);
    mission.setMissionSink(&sink);
    mission.saveToBank(1);
    struct Case {
        int sub;
        size_t size;
        bool accepted;
    };
    // Sizes sit on both sides of each limit: 19 bytes are refused for 405 and 20 are read. For 410
    // the size must match exactly, as 11 and 13 both fail and only 12 passes.
    const Case cases[] = {
        {405, 19, false}, {405, 20, true}, {406, 3, false}, {406, 4, true}, {410, 11, false},
        {410, 13, false}, {410, 12, true}, {414, 11, false}, {414, 12, true}, {412, 3, false},
    };
    for (const Case& c : cases) {
        const int before = sink.count;
        EXPECT_EQ(read(mission, 3, c.sub, Bytes(c.size, 0)), c.accepted) << c.sub << " of " << c.size;
        // The growth is compared per case, so a refused record that still reached the sink would
        // show up at its own row.
        EXPECT_EQ(sink.count - before, c.accepted ? 1 : 0) << c.sub << " of " << c.size;
    }
    // The record sizes are checked only under the bank's main command; under main command 1 the
    // same sub command with 3 bytes passes without a size check.
    EXPECT_TRUE(read(mission, 1, 405, Bytes(3, 0))) << "another main command is ignored";
}

TEST_F(MissionAnswersTest, TheOtherServicesReadOnlyWholeRecords) {
    Calls sink;
    KelpMailMission mail("127.0.0.1", 1);
    mail.setMissionSink(&sink);
    EXPECT_FALSE(read(mail, 3, 705, Bytes(259, 0)));
    EXPECT_TRUE(read(mail, 3, 705, Bytes()));  // the empty row closes the list's connection
    EXPECT_TRUE(read(mail, 3, 705, Bytes(260, 0)));
    EXPECT_FALSE(read(mail, 300, 305, Bytes(12, 0)));
    // Of the four reads only the whole 260-byte row was delivered. The empty row is accepted, but
    // it does not count as a mail.
    EXPECT_EQ(sink.count, 1);

    KelpDaySignMission sign("127.0.0.1", 1);
    sign.setMissionSink(&sink);
    // Unlike the bank and mail handlers, this one returns true for short records, so only the
    // unchanged count shows that they were dropped.
    EXPECT_TRUE(read(sign, 3, 931, Bytes(11, 0)));
    EXPECT_TRUE(read(sign, 3, 933, Bytes(271, 0)));
    EXPECT_EQ(sink.count, 1) << "short sign-in records are accepted and not read";
    EXPECT_TRUE(read(sign, 3, 935, Bytes(272, 0)));
    EXPECT_EQ(sink.count, 2);

    BackPackMission backpack("127.0.0.1", 1);
    backpack.setBackPackSink(&sink);
    // One byte too many is enough for the gift result to be skipped, again with a return value of
    // true.
    EXPECT_TRUE(read(backpack, 300, 241, Bytes(13, 0)));
    EXPECT_EQ(sink.count, 2) << "a gift result of another size is ignored";
    EXPECT_TRUE(read(backpack, 300, 241, Bytes(12, 0)));
    EXPECT_EQ(sink.count, 3);

    // The gift record: user, item, count, target, in this order.
    backpack.onGive(100005, 1002, 50);
    unsigned char record[64];
    int sub = 0;
    // Four fields of four bytes each make 16.
    ASSERT_EQ(backpack.buildRequest(record, sizeof record, &sub), 16);
    EXPECT_EQ(sub, 240);
    PacketAide in = PacketAide::reader(record, 16);
    // 77 is the user id stored in SetUp. The target is the first argument of onGive() but the last
    // field of the record, so swapping the two orders would send the gift to the wrong id.
    EXPECT_EQ(in.read4Byte(), 77u);
    EXPECT_EQ(in.read4Byte(), 1002u);
    EXPECT_EQ(in.read4Byte(), 50u);
    EXPECT_EQ(in.read4Byte(), 100005u);
}

}  // namespace
}  // namespace e2e
