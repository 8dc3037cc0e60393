// The record catalog against the protocol itself: every game record the protocol names has a
// reader with that name and its size rule, packets made independently of this code (the codec
// vectors) read as what they are, and every request the client's missions build reads back as
// what they put in.
#include "DumpTestSupport.h"

#include "../net/net_test_util.h"
#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/KelpCore.h"
#include "engine/base/Log.h"
#include "game/protocol/GameCommands.h"
#include "net/codec/PacketFormat.h"
#include "plaza/GameRecords.h"
#include "plaza/KelpFreeGoldMission.h"
#include "plaza/KelpLoginMission.h"
#include "tools/dump/ConnectionDecoder.h"
#include "tests/support/LoopbackPeer.h"
#include "tools/dump/RecordCatalog.h"

#include <functional>

using namespace dumptest;
using kelp::dump::ConnectionDecoder;
using kelp::dump::ConnectionKind;
using kelp::dump::DecodedRecord;

namespace {

constexpr auto C2S = Direction::ClientToServer;
constexpr auto S2C = Direction::ServerToClient;

// An empty payload goes in with size 0, and the pointer that data() gives may then be null.
DecodedRecord decode(ConnectionKind kind, Direction d, int main, int sub, const Bytes& payload) {
    return kelp::dump::decodeRecord(kind, d, main, sub, payload.data(), static_cast<int>(payload.size()));
}

}  // namespace

// Walks every 16-bit sub number in both directions, so the protocol's names and the catalog's
// readers are held against each other both ways: a name without a reader fails, and so does a
// reader without a name.
TEST(DumpCatalog, EveryGameRecordOfTheProtocolIsReadWithItsOwnNameAndSize) {
    int named = 0;
    // The counter is an int because a uint16_t would wrap from 65535 back to 0 and the loop would
    // never end; the narrowed copy is only for the protocol lookups.
    for (int sub = 0; sub <= 0xFFFF; ++sub) {
        const auto s = static_cast<uint16_t>(sub);
        for (Direction d : {S2C, C2S}) {
            const char* name = d == S2C ? kelp::ServerRecordName(s) : kelp::ClientRecordName(s);
            const kelp::SizeRule rule = d == S2C ? kelp::ServerRecordRule(s) : kelp::ClientRecordRule(s);
            const auto* decoder = kelp::dump::findRecord(ConnectionKind::Room, d, kelp::MDM_GF_GAME_RECORDS, sub);
            // A sub number without a name must have no reader either, and there is no record whose
            // size could be tried, so the rest of the pass is skipped.
            if (name == nullptr) {
                EXPECT_EQ(decoder, nullptr) << "200/" << sub << " has a reader but no name in the protocol";
                continue;
            }
            ++named;
            // Asserted rather than expected, because the next line reads through the pointer.
            ASSERT_NE(decoder, nullptr) << name << " has no reader";
            EXPECT_STREQ(decoder->name, name);
            // The full size reads; a size the rule refuses is malformed.
            const Bytes full(static_cast<size_t>(rule.size), 0);
            // The payload is all zeros, so a reader has to accept zero in every field. The literal
            // 200 must stay equal to MDM_GF_GAME_RECORDS, or the lookup above and this decode
            // would be about different records.
            EXPECT_EQ(decode(ConnectionKind::Room, d, 200, sub, full).status, DecodedRecord::Status::Ok) << name;
            // A rule of SizeCheck::Any sets no size to break, so only the others are tried with
            // one byte too many: a rule of 12 bytes, for example, is given 13. Payloads that are
            // too short are not tried here.
            if (rule.check != kelp::SizeCheck::Any) {
                const Bytes longer(static_cast<size_t>(rule.size) + 1, 0);
                EXPECT_EQ(decode(ConnectionKind::Room, d, 200, sub, longer).status, DecodedRecord::Status::Malformed)
                    << name;
            }
        }
    }
    // Guards against a hollow pass: if the name lookups returned null for everything, the loop
    // would compare nothing and still succeed. At least 61 names must turn up.
    EXPECT_GT(named, 60);
}

TEST(DumpCatalog, IndependentlyMadePacketsReadAsWhatTheyAre) {
    CollectedLines lines;
    int id = 0;
    for (const auto& v : nettest::loadCodecVectors()) {
        // Each on a connection of its own, whose kind the record tells.
        ConnectionDecoder decoder(++id, "c", "s", ConnectionKind::Unknown, lines);
        // The direction is worked out here from the sub number: 104 is taken as the server's and
        // anything else as the client's. A new vector sent by the server under another sub number
        // needs this condition widened.
        const Direction d = v.sub == 104 ? S2C : C2S;
        decoder.bytes(d, v.wire.data(), static_cast<int>(v.wire.size()), 0.0);
    }
    // Stops the test before the lookups by name below, which count on these records being there.
    ASSERT_EQ(lines.records().size(), 6u);
    for (const Json& r : lines.records()) EXPECT_EQ(r["status"], "ok") << r.dump();

    const Json balancer = lines.find("SUB_GP_LOAD_BALANCE_RESULT")["fields"];
    // The whole object is compared, so an extra or renamed field fails as well as a wrong value.
    EXPECT_EQ(balancer, Json::parse(R"({"address":"10.0.0.2","port":8300})"));

    const Json account = lines.find("SUB_GP_LOGON_ACCOUNTS")["fields"];
    EXPECT_EQ(account["account"], "bd123456");
    EXPECT_EQ(account["passwordHash"], "<hidden>");
    EXPECT_EQ(account["device"]["machineId"], "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(account["device"]["phone"], "kelp-desktop");
    EXPECT_EQ(account["device"]["plazaKind"], 890);
    EXPECT_EQ(account["constant"], 1000);

    const Json logon = lines.find("SUB_GR_LOGON_USERID")["fields"];
    EXPECT_EQ(logon["userId"], 1001);
    EXPECT_EQ(logon["password"], "<hidden>");
    EXPECT_EQ(logon["kindId"], 890);

    const Json fire = lines.find("CMD_C_FIRE")["fields"];
    EXPECT_EQ(fire["wChairID"], 2);
    // 0.5 has an exact binary form, so it compares equal without a tolerance.
    EXPECT_EQ(fire["fAngle"], 0.5);
    EXPECT_EQ(fire["dwBulletID"], 3000042);

    const Json option = lines.find("SUB_GF_GAME_OPTION")["fields"];
    EXPECT_EQ(option["dwFrameVersion"], 0x06060003);
    // An empty object is not equal to null in JSON, so a record without a payload must still carry
    // a fields object.
    EXPECT_EQ(lines.find("HEARTBEAT")["fields"], Json::object());
    // As no two vectors share a decoder, the kind can only come from the one record it read. A
    // heartbeat does not settle the kind, so its connection stays unknown.
    EXPECT_EQ(lines.find("SUB_GP_LOAD_BALANCE_RESULT")["kind"], "balancer");
    EXPECT_EQ(lines.find("SUB_GP_LOGON_ACCOUNTS")["kind"], "plaza");
    EXPECT_EQ(lines.find("SUB_GR_LOGON_USERID")["kind"], "room");
    EXPECT_EQ(lines.find("HEARTBEAT")["kind"], "unknown");
    // Neither the hash of "secret" nor the room's password text is printed.
    for (const Json& line : lines.all()) {
        EXPECT_EQ(line.dump().find("5ebe2294ecd0e0f08eab7690d2a6ee69"), std::string::npos);
        EXPECT_EQ(line.dump().find("a1b2c3"), std::string::npos);
    }
}

class DumpClientRequests : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once, before the first test of the suite, since the tests compare against DF's
        // machine id and phone.
        DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, "kelp");
        // The profile keeps the first identity it reads, whichever suite set it.
        KelpCore::getInstance()->deviceID = "dump-machine";
        KelpCore::getInstance()->deviceName = "dump-phone";
    }
    void SetUp() override {
        // The user info is a singleton that outlives each test. It is reset first and given its id
        // after, so the reset cannot undo the 4321 that the free gold requests are expected to
        // carry.
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
        CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID = 4321;
    }
    engine::ScopedLogCapture log_;  // the missions' connection attempts

    static Json read(int main, int sub, const unsigned char* payload, int size) {
        DecodedRecord r = kelp::dump::decodeRecord(ConnectionKind::Plaza, C2S, main, sub, payload, size);
        // A failed expectation does not stop the test, so the fields are returned even then and
        // the caller's own comparisons may fail as well.
        EXPECT_EQ(r.status, DecodedRecord::Status::Ok) << main << "/" << sub;
        return r.fields;
    }
};

TEST_F(DumpClientRequests, EveryLogonTheLoginMissionBuildsReadsBack) {
    // Each case pairs a call on the mission with the sub number it must choose and a check of the
    // decoded fields.
    struct Case {
        std::function<void(KelpLoginMission&)> request;
        int sub;
        std::function<void(const Json&)> check;
    };
    const Case cases[] = {
        {[](KelpLoginMission& m) {
             // The braces zero the whole struct, so fields the case does not set hold zeros rather
             // than leftovers from the stack.
             tagGPRegisterAccount r{};
             kelp::plaza::storeText(r.szAccounts, "海星");
             kelp::plaza::storeText(r.szNickName, "nick");
             kelp::plaza::storeText(r.szLogonPass, "typed");
             kelp::plaza::storeText(r.szRegisterText2, "t2");
             r.wFaceID = 9;
             r.cbGender = 1;
             r.cbLogonFlags = 3;
             m.registerAccount(r);
         },
         KelpLoginMission::kSubRegister,
         [](const Json& f) {
             EXPECT_EQ(f["account"], "海星");
             EXPECT_EQ(f["nickName"], "nick");
             EXPECT_EQ(f["text2"], "t2");
             EXPECT_EQ(f["faceId"], 9);
             EXPECT_EQ(f["gender"], 1);
             EXPECT_EQ(f["flags"], 3);
             EXPECT_EQ(f["passwordHash"], "<hidden>");
             // The request sets no bank password, yet the field is still printed as hidden.
             EXPECT_EQ(f["bankPasswordHash"], "<hidden>");
             EXPECT_EQ(f["device"]["machineId"], DF::shared()->GetMachineID());
         }},
        {[](KelpLoginMission& m) {
             tagGPLoginGameID r{};
             r.dwGameID = 100077;
             kelp::plaza::storeText(r.szPassword, "typed");
             r.cbLogonFlags = 3;
             m.loginGameID(r);
         },
         KelpLoginMission::kSubGameID,
         [](const Json& f) {
             EXPECT_EQ(f["gameId"], 100077);
             EXPECT_EQ(f["device"]["phone"], DF::shared()->GetMobilePhone());
         }},
        {[](KelpLoginMission& m) {
             tagGPVisitorLogon r{};
             // The two bytes differ on purpose: 0x0105 is 261 as a whole, 5 in the low byte and 1
             // in the high byte, so the check below shows which part was sent.
             r.wFaceID = 0x0105;
             r.cbLogonFlags = 3;
             m.visitorAccount(r);
         },
         KelpLoginMission::kSubVisitor,
         [](const Json& f) {
             EXPECT_EQ(f["faceId"], 5);  // the low byte
             EXPECT_EQ(f["machineId"], DF::shared()->GetMachineID());
             EXPECT_EQ(f["constant"], 1000);
         }},
    };
    for (const Case& c : cases) {
        // A new mission for each case, so no case can pass on a record kept from the one before.
        KelpLoginMission mission("127.0.0.1", testsupport::closedLoopbackPort());
        c.request(mission);  // the start fails (nothing listens there); the record stays
        std::vector<unsigned char> buffer(kelp::net::kMaxPayloadSize);
        int sub = 0;
        // The test calls buildRequest itself and decodes the buffer directly, so no connection is
        // needed.
        const int size = mission.buildRequest(buffer.data(), static_cast<int>(buffer.size()), &sub);
        ASSERT_GT(size, 0);
        EXPECT_EQ(sub, c.sub);
        c.check(read(KelpLoginMission::kMain, sub, buffer.data(), size));
    }
}

TEST_F(DumpClientRequests, EveryFreeGoldRequestReadsBackWithItsValue) {
    struct Case {
        std::function<void(KelpFreeGoldMission&)> request;
        int main;
        int sub;
        Json fields;
    };
    // Each row gives the call, the main and sub numbers and the exact fields.
    // onShareSucNotify(300) reads back as 44 because only the low byte is kept: 300 - 256 = 44.
    // onVipRewardReq and onDailyRewark share 300/1 and differ only in the value, 2 or 1. A braced
    // list of pairs that start with a string becomes a JSON object.
    const Case cases[] = {
        {[](KelpFreeGoldMission& m) { m.onGenerateCodeReq(); }, 300, 260, {{"userId", 4321}}},
        {[](KelpFreeGoldMission& m) { m.onShareSucNotify(300); }, 300, 281, {{"userId", 4321}, {"value", 44}}},
        {[](KelpFreeGoldMission& m) { m.onGetShareTimes(); }, 300, 277, {{"userId", 4321}}},
        {[](KelpFreeGoldMission& m) { m.onReceiveAwark(); }, 300, 275, {{"userId", 4321}}},
        {[](KelpFreeGoldMission& m) { m.onExchange(987654); }, 300, 262, {{"userId", 4321}, {"value", 987654}}},
        {[](KelpFreeGoldMission& m) { m.onVipRewardReq(); }, 300, 1, {{"userId", 4321}, {"value", 2}}},
        {[](KelpFreeGoldMission& m) { m.onDailyRewark(); }, 300, 1, {{"userId", 4321}, {"value", 1}}},
        {[](KelpFreeGoldMission& m) { m.onQueryReceiveState(); }, 300, 2, {{"userId", 4321}}},
        {[](KelpFreeGoldMission& m) { m.onShareInfo(); }, 300, 283, {{"userId", 4321}}},
        {[](KelpFreeGoldMission& m) { m.onShareAwards(3); }, 300, 285, {{"userId", 4321}, {"value", 3}}},
        {[](KelpFreeGoldMission& m) { m.onEvaReward(); }, 1, 7,
         {{"machineId", DF::shared()->GetMachineID()}, {"phone", DF::shared()->GetMobilePhone()}, {"userId", 4321}}},
    };
    for (const Case& c : cases) {
        KelpFreeGoldMission mission("127.0.0.1", testsupport::closedLoopbackPort());
        c.request(mission);
        unsigned char buffer[128] = {};
        int main = 0, sub = 0;
        const int size = mission.buildRequest(buffer, sizeof buffer, &main, &sub);
        // A negative size must not reach the decoder as a payload length.
        ASSERT_GE(size, 0);
        EXPECT_EQ(main, c.main);
        EXPECT_EQ(sub, c.sub);
        EXPECT_EQ(read(main, sub, buffer, size), c.fields) << c.main << "/" << c.sub;
    }
}
