// Logging in against kelp-server (account, game id, registration, visitor, the visitor password,
// the user data refresh) and, through a scripted plaza, the exact request records and the
// answers the server never sends: short and odd-sized records, and extension items.
#include "PlazaE2E.h"
#include "ScriptedPeer.h"

#include "app/DF.h"
#include "app/MTData.h"
#include "plaza/KelpReqVisitorPwMission.h"
#include "plaza/KelpUpdateUserInfoMission.h"

#include <cstring>

namespace e2e {
namespace {

// Keeps the sign-in ids and ignores the rest, so a test can tell how many logons were reported and
// for which user.
struct AnalyticsRecorder : kelp::Analytics {
    std::vector<std::string> signIns;
    void start(const std::string&, const std::string&) override {}
    void update(float) override {}
    void onBackground() override {}
    void onForeground() override {}
    void signIn(const std::string& id) override { signIns.push_back(id); }
    void event(const std::string&) override {}
    void end() override {}
};

// Reads a fixed text field at a byte offset. The length is in 2-byte units, so 33 units at offset
// 7 take 66 bytes and end at 73. The offset must lie inside the payload, which is why callers
// check the size first.
std::string text(const Bytes& payload, size_t offset, int units) {
    PacketAide in = PacketAide::reader(payload.data() + offset, static_cast<int>(payload.size() - offset));
    return in.readString(units);
}
// Low byte first and without a bounds check, so the caller must know the size. The top byte is
// made unsigned before the shift because a value of 0x80 or more would otherwise reach the sign
// bit.
uint32_t le32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

class LoginTest : public PlazaE2ETest {};

TEST_F(LoginTest, RegisteredAccountLogsOnByNameAndByGameIdWithTheServersPasswordText) {
    startServer();
    AnalyticsRecorder analytics;
    // The recorder lives on this function's stack, so the earlier object is kept and put back
    // before the test ends.
    kelp::Analytics* previous = kelp::setAnalytics(&analytics);
    registerAndLogOn("alice", "secret");
    const uint32_t userId = user().dwUserID;
    const uint32_t gameId = user().dwGameID;
    EXPECT_NE(userId, 0u);
    EXPECT_STREQ(user().szAccounts, "alice");
    EXPECT_STREQ(user().szNickName, "alice");
    EXPECT_EQ(user().wFaceID, 4);
    EXPECT_EQ(user().lUserScore, 20000);
    EXPECT_EQ(user().lUserDiamond, 10);
    EXPECT_EQ(user().dwMaxCannonMultiple, 10u);
    // The server's text replaces the typed password.
    EXPECT_STRNE(user().szPassword, "secret");
    // The text from the server equals the MD5 text of the password, so the user data no longer
    // holds what was typed. The plain password must still be given for the logons below.
    EXPECT_STREQ(user().szPassword, std::string(DF::MD5Encrypt("secret")).c_str());

    // Clears the user data, so the id checked below can only come from the new logon and not from
    // the registration.
    CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    EXPECT_EQ(runLogin([](KelpLoginMission& m) { m.loginAccount(accountRecord("alice", "secret")); }),
              (std::vector<std::string>{"success", "complete"}));
    EXPECT_EQ(user().dwUserID, userId);

    CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    // Set to zero first, so that the fields not filled in here have a known value.
    tagGPLoginGameID byId{};
    byId.dwGameID = gameId;
    kelp::plaza::storeText(byId.szPassword, "secret");
    byId.cbLogonFlags = 3;
    EXPECT_EQ(runLogin([&](KelpLoginMission& m) { m.loginGameID(byId); }),
              (std::vector<std::string>{"success", "complete"}));
    EXPECT_EQ(user().dwUserID, userId);
    EXPECT_STREQ(user().szAccounts, "alice");

    kelp::setAnalytics(previous);
    // Three sign-ins with the same id: the registration, the logon by name and the logon by game
    // id.
    EXPECT_EQ(analytics.signIns, std::vector<std::string>(3, std::to_string(userId)));
}

TEST_F(LoginTest, RefusedLogonShowsTheServersTextAndCloses) {
    startServer();
    registerAndLogOn("bob", "right");
    LoginRecorder sink;
    KelpLoginMission mission("127.0.0.1", plazaPort());
    mission.setMissionSink(&sink);
    mission.loginAccount(accountRecord("bob", "wrong"));
    ASSERT_TRUE(pumpUntil([&] { return sink.ended(); }));
    // A refusal is the only event: no success comes before it and no completion after it.
    EXPECT_EQ(sink.events, std::vector<std::string>{"failure"});
    EXPECT_EQ(sink.failureCode, 1);
    EXPECT_EQ(sink.failureMessage, "帐号或密码错误，请重新输入！");
    EXPECT_FALSE(mission.isAlive());
}

TEST_F(LoginTest, UnreachableLogonServerIsAConnectionError) {
    LoginRecorder sink;
    KelpLoginMission mission("127.0.0.1", testsupport::closedLoopbackPort());
    mission.setMissionSink(&sink);
    mission.loginAccount(accountRecord("carol", "pw"));
    // There is no pumping between the request and this check, so the failed connection must be
    // reported before loginAccount returns.
    EXPECT_EQ(sink.events, std::vector<std::string>{"error 1025"});
}

TEST_F(LoginTest, VisitorLogsOnWithoutAPasswordAndFetchesTheOneTheServerKeeps) {
    startServer();
    tagGPVisitorLogon visitor{};
    visitor.wFaceID = 2;
    visitor.cbLogonFlags = 3;
    ASSERT_EQ(runLogin([&](KelpLoginMission& m) { m.visitorAccount(visitor); }),
              (std::vector<std::string>{"success", "complete"}));
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the name begins with guest_.
    EXPECT_EQ(std::string(user().szAccounts).rfind("guest_", 0), 0u) << user().szAccounts;
    const std::string password = user().szPassword;
    EXPECT_EQ(password.size(), 32u);

    // Clears the password that the logon left behind. The comparison at the end can then only
    // succeed if the second mission fetched it again.
    std::memset(user().szPassword, 0, sizeof user().szPassword);
    struct Sink : IKelpReqVisitorPwMissionSink {
        int results = 0;
        void onReqResult() override { ++results; }
    } sink;
    KelpReqVisitorPwMission mission;  // the plaza record of IPConfig
    mission.setMissionSink(&sink);
    mission.onReq();
    // Waits for exactly one result and for the mission to close its connection by itself.
    ASSERT_TRUE(pumpUntil([&] { return sink.results == 1 && !mission.isAlive(); }));
    EXPECT_EQ(std::string(user().szPassword), password);
}

TEST_F(LoginTest, RefreshUpdatesTheMoneyAndAnnouncesAllFiveEvenWhenNothingChanged) {
    startServer();
    registerAndLogOn("dora", "pw");
    std::vector<std::string> heard;
    for (const char* name : {kUpdateScoreNotify, kUpdateDiamondNotify, kUpdatePhoneFeeNotify, kUpdateNickNameNotify,
                             kUpdateVipNotify}) {
        // The name is captured by value because the loop variable changes, while the list is
        // shared by all five observers. The assertion inside leaves only the callback, so a wrong
        // object adds no entry and the wait below fails.
        engine::NotificationCenter::getInstance()->addObserver(this, name, [&heard, name](engine::Ref* object) {
            auto* data = dynamic_cast<MTData*>(object);
            ASSERT_NE(data, nullptr) << name;
            heard.push_back(std::string(name) + "=" + data->str1 + "/" + std::to_string(data->num1));
        });
    }
    // The server's values are the same in both rounds. The second round shows that the
    // notifications do not depend on a change since the last refresh.
    for (int round = 0; round < 2; ++round) {
        // A wrong amount on purpose: only a refresh that writes the server's 20000 over it can
        // pass.
        user().lUserScore = 1;
        heard.clear();
        KelpUpdateUserInfoMission mission;
        mission.onUpdate();
        ASSERT_TRUE(pumpUntil([&] { return heard.size() == 5 && !mission.isAlive(); })) << "round " << round;
        EXPECT_EQ(user().lUserScore, 20000);
        // The order is checked too. The values travel as text and the number beside them stays 0.
        // The VIP notification carries no text at all.
        EXPECT_EQ(heard, (std::vector<std::string>{"UPDATE_SCORE_NOTIFY=20000/0", "UPDATE_diamond_NOTIFY=10/0",
                                                   "UPDATE_PHONE_FEE_NOTIFY=0/0", "UPDATE_NICKNAME_NOTIFY=dora/0",
                                                   "UPDATE_VIP_NOTIFY=/0"}));
    }
}

// ---- Scripted plaza ----

// A success record with distinct values in every field, ending right after the one-byte field
// that precedes the extension items; `items` follow it.
Bytes successRecord(uint32_t userId, const Bytes& items = {}) {
    RecordBuilder r;
    // The face, the user id and the game id. Only the user id varies, so that a test can tell one
    // record from the next.
    r.u16(7).u32(userId).u32(515151);
    for (uint32_t v = 1; v <= 5; ++v) r.u32(v);
    // The first amount does not fit in 32 bits, so reading it as a 4-byte value would show up at
    // once.
    r.i64(123456789012LL).i64(5).i64(66).u32(1000).u32(12).i64(3456).byte(1).byte(2);
    r.text("eve", 32).text("server-text", 33).text("夏娃", 32).text("not kept", 32);
    r.u32(40).u32(3).u32(8).u32(9).u32(10).u32(11).u32(12).text("hello", 102).byte(0);
    // With no items the record ends here, at the shortest length a client accepts. One byte less
    // is refused, as the test of short answers shows.
    return r.raw(items).bytes();
}

// Holds one mission and one connection at a time, with a peer and a recorder that last for the
// whole test.
class ScriptedLoginTest : public PlazaE2ETest {
protected:
    // The mission goes first, while the recorder it reports to and the peer still exist. The base
    // class cleans up last, when no mission is left.
    void TearDown() override {
        mission_.reset();
        conn_.close();
        PlazaE2ETest::TearDown();
    }
    // Starts a login on a fresh scripted plaza and returns the request it sent.
    PeerPacket begin(const std::function<void(KelpLoginMission&)>& request) {
        // Each call replaces the mission but keeps the peer and the recorder. The recorder still
        // holds earlier events, so a test that counts from zero must reset it.
        mission_ = std::make_unique<KelpLoginMission>("127.0.0.1", peer_.port());
        mission_->setMissionSink(&sink_);
        request(*mission_);
        // The request has to come first, because sending it is what makes the mission connect.
        conn_ = peer_.accept();
        return conn_.receive();
    }
    PeerPacket beginAccountLogon() {
        return begin([](KelpLoginMission& m) { m.loginAccount(accountRecord("eve", "typed")); });
    }
    bool eventsReach(size_t n) {
        // The number is a total since the recorder was last reset. A closed mission ends the wait
        // early, and the second comparison then decides, so a last event that came together with
        // the close still counts.
        return pumpUntil([&] { return sink_.events.size() >= n || !mission_->isAlive(); }) && sink_.events.size() >= n;
    }

    ScriptedPeer peer_;
    PeerConnection conn_;
    LoginRecorder sink_;
    std::unique_ptr<KelpLoginMission> mission_;
};

// Sends each of the four requests and reads its fields at fixed offsets. The sizes are asserted
// first because the readers do not check bounds.
TEST_F(ScriptedLoginTest, RequestRecordsHaveTheirLayoutsAndHashThePasswords) {
    const std::string typedHash = DF::MD5Encrypt("typed");
    const std::string bankHash = DF::MD5Encrypt("bank");

    PeerPacket account = beginAccountLogon();
    EXPECT_EQ(account.main, 1);
    EXPECT_EQ(account.sub, 2);
    ASSERT_EQ(account.payload.size(), 234u);  // 1 + 2 + 4 + 66 + 24 + 66 + 64 + 4 + 1 + 2
    const Bytes& a = account.payload;
    EXPECT_EQ(a[0], 0x10);
    EXPECT_EQ(le16(a, 1), 890);
    EXPECT_EQ(le32(a, 3), 0x06060003u);
    // Each offset follows from the fields before it: 1 + 2 + 4 = 7 here, then 7 + 66 = 73, 73 + 24
    // = 97 and 97 + 66 = 163.
    EXPECT_EQ(text(a, 7, 33), kMachineId);
    EXPECT_EQ(text(a, 73, 12), kDeviceName);
    EXPECT_EQ(text(a, 97, 33), typedHash);
    EXPECT_EQ(text(a, 163, 32), "eve");
    EXPECT_EQ(le32(a, 227), 1000u);
    EXPECT_EQ(a[231], 3);
    EXPECT_EQ(le16(a, 232), 0);
    // Until the server answers, the user data holds the typed password.
    EXPECT_STREQ(user().szPassword, "typed");

    tagGPLoginGameID byId{};
    byId.dwGameID = 100042;
    kelp::plaza::storeText(byId.szPassword, "typed");
    byId.cbLogonFlags = 3;
    PeerPacket gameId = begin([&](KelpLoginMission& m) { m.loginGameID(byId); });
    EXPECT_EQ(gameId.sub, 1);
    // The first 97 bytes are as long as in the account request. Then come the id, the hash and the
    // flags: 97 + 4 + 66 + 1 = 168.
    ASSERT_EQ(gameId.payload.size(), 168u);
    EXPECT_EQ(le32(gameId.payload, 97), 100042u);
    EXPECT_EQ(text(gameId.payload, 101, 33), typedHash);
    EXPECT_EQ(gameId.payload[167], 3);

    tagGPRegisterAccount form = registration("frank", "typed");
    // A different password from the logon one, so that swapping the two hashes in the record would
    // be noticed.
    kelp::plaza::storeText(form.szInsurePass, "bank");
    kelp::plaza::storeText(form.szRegisterText3, "t3");
    PeerPacket reg = begin([&](KelpLoginMission& m) { m.registerAccount(form); });
    EXPECT_EQ(reg.sub, 3);
    ASSERT_EQ(reg.payload.size(), 499u);
    const Bytes& r = reg.payload;
    EXPECT_EQ(text(r, 97, 33), typedHash);
    EXPECT_EQ(text(r, 163, 33), bankHash);
    // The second hash ends at 163 + 66 = 229. The face takes two bytes here, and the byte at 231
    // follows it.
    EXPECT_EQ(le16(r, 229), 4);
    EXPECT_EQ(r[231], 0);
    EXPECT_EQ(text(r, 232, 32), "frank");
    EXPECT_EQ(text(r, 296, 32), "frank");
    EXPECT_EQ(text(r, 462, 16), "t3");
    EXPECT_EQ(r[494], 3);
    // The last four bytes: 495 + 4 = 499, the whole record.
    EXPECT_EQ(le32(r, 495), 1000u);

    // The earlier requests left the typed password in the user data. Clearing it lets the last
    // check show that the visitor request stores none.
    std::memset(user().szPassword, 0, sizeof user().szPassword);
    tagGPVisitorLogon visitor{};
    // Needs two bytes, although the visitor record has only one for it: 0x05 is sent and the high
    // byte is dropped.
    visitor.wFaceID = 0x0105;
    visitor.cbLogonFlags = 3;
    PeerPacket v = begin([&](KelpLoginMission& m) { m.visitorAccount(visitor); });
    EXPECT_EQ(v.sub, 5);
    // This record starts directly with the machine id, without the seven bytes that come first in
    // the account request: 66 + 24 + 1 + 1 + 4 = 96.
    ASSERT_EQ(v.payload.size(), 96u);
    EXPECT_EQ(text(v.payload, 0, 33), kMachineId);
    EXPECT_EQ(text(v.payload, 66, 12), kDeviceName);
    EXPECT_EQ(v.payload[90], 0x05);  // the low byte of the face
    EXPECT_EQ(v.payload[91], 3);
    EXPECT_EQ(le32(v.payload, 92), 1000u);
    EXPECT_STREQ(user().szPassword, "") << "a visitor logon carries no password";
}

TEST_F(ScriptedLoginTest, SuccessRecordFillsTheUserDataAndItsExtensionItemsAreOptional) {
    beginAccountLogon();
    // Known values in the extension fields, set once the request has gone out, so that whatever
    // happens to them afterwards comes from the answer.
    user().cbExtensionFlag = 9;
    user().wExtensionValues[0] = 77;
    kelp::plaza::storeText(user().szExtraText, "keep");

    conn_.send(1, 100, successRecord(4242));
    ASSERT_TRUE(eventsReach(1));
    EXPECT_EQ(user().dwUserID, 4242u);
    EXPECT_EQ(user().dwGameID, 515151u);
    EXPECT_EQ(user().wFaceID, 7);
    EXPECT_EQ(user().lUserScore, 123456789012LL);
    EXPECT_EQ(user().lUserInsure, 5);
    EXPECT_EQ(user().lUserDiamond, 66);
    EXPECT_EQ(user().dwMaxCannonMultiple, 1000u);
    EXPECT_EQ(user().dwUserLevel, 12u);
    EXPECT_EQ(user().lUserExperience, 3456);
    EXPECT_STREQ(user().szAccounts, "eve");
    EXPECT_STREQ(user().szPassword, "server-text");
    EXPECT_STREQ(user().szNickName, "夏娃");
    EXPECT_EQ(user().dwLevelProgress, 40u);
    EXPECT_EQ(user().dwVipLevel, 3u);
    EXPECT_EQ(user().dwPhoneBill, 8u);
    EXPECT_EQ(user().dwCannonType, 9u);
    // The record holds 40, 3, 8, 9, 10, 11 and 12 in a row. This is the sixth of them, so a field
    // read one place too early or too late would give a neighbour's number.
    EXPECT_EQ(user().dwGuideStage, 11u);
    EXPECT_STREQ(user().szUserText, "hello");
    // The record ended before its items: the extension fields keep their values.
    EXPECT_EQ(user().cbExtensionFlag, 9);
    EXPECT_EQ(user().wExtensionValues[0], 77);
    EXPECT_STREQ(user().szExtraText, "keep");

    // Each item starts with its size in bytes and its kind, two bytes each. The size counts only
    // the data after these four bytes, which lets a reader step over a kind it does not know.
    RecordBuilder items;
    items.u16(3).u16(9).raw({1, 2, 3});  // a kind this client does not know: skipped by its size
    // Kind 2 holds one byte and eight 2-byte values: 1 + 8 * 2 = 17.
    items.u16(17).u16(2).byte(5);
    for (unsigned v = 100; v < 108; ++v) items.u16(v);
    // Kind 3 is text whose length comes from the item size: 4 bytes are two units.
    items.u16(4).u16(3).text("额外", 2);
    // Size 0 and kind 0 end the list. If reading went on, the item after it would replace the text
    // with "no".
    items.u16(0).u16(0);
    items.u16(4).u16(3).text("no", 2);  // after the end of the list
    conn_.send(1, 100, successRecord(4243, items.bytes()));
    ASSERT_TRUE(eventsReach(2));
    EXPECT_EQ(user().cbExtensionFlag, 5);
    EXPECT_EQ(user().wExtensionValues[0], 100);
    EXPECT_EQ(user().wExtensionValues[7], 107);
    EXPECT_STREQ(user().szExtraText, "额外");

    // An item running past the end of the record is not read; the rest of the record is.
    conn_.send(1, 100, successRecord(4244, RecordBuilder().u16(40).u16(3).text("cut", 3).bytes()));
    // The item claims 40 bytes but only 6 follow. The logon still succeeds, and the text from the
    // record before stays in place.
    ASSERT_TRUE(eventsReach(3));
    EXPECT_EQ(user().dwUserID, 4244u);
    EXPECT_STREQ(user().szExtraText, "额外");
    EXPECT_TRUE(mission_->isAlive()) << "the connection stays open after a success";
}

TEST_F(ScriptedLoginTest, ShortOrOddSizedAnswers) {
    struct Case {
        const char* name;
        int sub;
        Bytes payload;
        std::vector<std::string> events;
        bool closes;
        std::string message;
    };
    Bytes success = successRecord(1);
    // The record without items, less its last byte, so every field but the final one is complete.
    Bytes shortSuccess(success.begin(), success.end() - 1);
    // The failure text after the 4-byte code may have any length, and a single byte left at its
    // end is dropped: AB and one more byte give "AB". The finish record is stricter and is refused
    // at five bytes. The 4-byte security card and the unknown sub cause no event and leave the
    // connection open.
    const Case cases[] = {
        {"success one byte short", 100, shortSuccess, {}, true, ""},
        {"odd failure message", 101, RecordBuilder().u32(7).text("AB", 2).byte(0x43).bytes(), {"failure"}, true, "AB"},
        {"failure without its code", 101, Bytes{1, 0, 0}, {}, true, ""},
        {"finish of five bytes", 102, Bytes(5, 0), {}, true, ""},
        {"finish", 102, Bytes(4, 0), {"complete"}, true, ""},
        {"security card", 103, Bytes(4, 0), {}, false, ""},
        {"security card of three bytes", 103, Bytes(3, 0), {}, true, ""},
        {"unknown sub", 150, Bytes{1}, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the user data and the recorder start empty for each case, so events and ids from
        // the case before cannot count towards this one.
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
        sink_ = LoginRecorder();
        beginAccountLogon();
        conn_.send(1, c.sub, c.payload);
        std::vector<std::string> expected = c.events;
        if (!c.closes) {
            // A success record after it shows that the answer was read and the connection kept.
            conn_.send(1, 100, success);
            // The helper record goes out on the same connection, so its event can only arrive if
            // the answer before it did not close the mission.
            expected.push_back("success");
            ASSERT_TRUE(eventsReach(expected.size()));
            EXPECT_TRUE(mission_->isAlive());
        } else {
            // Here the client itself must end the connection. The peer's end is checked as well,
            // to show that the socket was really closed.
            ASSERT_TRUE(pumpUntil([&] { return !mission_->isAlive(); }));
            EXPECT_TRUE(conn_.closedByClient());
        }
        EXPECT_EQ(sink_.events, expected);
        EXPECT_EQ(sink_.failureMessage, c.message);
        // Only the short success record reaches this check. It carries user id 1, so a client that
        // stored fields before checking the length would leave 1 here and not 0.
        if (c.sub == 100) {
            EXPECT_EQ(user().dwUserID, 0u) << "a short record changes nothing";
        }
    }
}

}  // namespace
}  // namespace e2e
