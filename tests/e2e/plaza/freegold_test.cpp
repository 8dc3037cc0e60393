// The free-gold and review missions: every request kind against kelp-server on one reused
// connection, the daily and VIP rewards told apart by the remembered request, the share notice's
// byte, answers the server never sends through a scripted plaza, and the evaluation reward.
#include "PlazaE2E.h"
#include "ScriptedPeer.h"

#include "plaza/KelpFreeGoldMission.h"
#include "plaza/KelpReviewMission.h"

namespace e2e {
namespace {

// Each sink call as one line of text, in order.
struct FreeGoldRecorder : IKelpFreeGoldMissionSink {
    // Holds the calls from every request of a test. Tests compare either the whole list or its
    // last entry.
    std::vector<std::string> calls;
    void add(const std::string& line) { calls.push_back(line); }
    // Joins the values with commas, and a flag counts as 1 or 0: {true, 2000} gives "1,2000". The
    // comma depends on the text built so far, so none comes before the first value.
    static std::string join(std::initializer_list<long long> values) {
        std::string out;
        for (long long v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
        return out;
    }
    void onShareSucGoldRes(const long long& gold) override { add("shareGold " + join({gold})); }
    void onDailyReceiveRes(const int& a, const int& b, const int& c) override { add("daily " + join({a, b, c})); }
    void onDailyReceiveState(int state) override { add("state " + join({state})); }
    // The code differs from run to run, so only its range is recorded: six digits give "ok",
    // anything else "bad".
    void onGetCodeSuccess(const int& code) override { add("code " + std::string(code >= 100000 && code <= 999999 ? "ok" : "bad")); }
    void onGetShareTimesRes(const int& times) override { add("times " + join({times})); }
    void onReceiveGoldRes(const bool& flag, const long long& gold) override { add("receive " + join({flag, gold})); }
    void onExchangeRes(const int& r, const long long& v, const long long& a, const long long& b) override {
        add("exchange " + join({r, v, a, b}));
    }
    void onReceiveVipReward(const int& a, const int& b, const int& c) override { add("vip " + join({a, b, c})); }
    void onReceiveEvaReward(const bool& flag, const long long& gold) override { add("eva " + join({flag, gold})); }
    // Reads four values whatever the count says, so v must point to at least four.
    void onGetShareInfoRes(int count, const int* v) override { add("info " + join({count, v[0], v[1], v[2], v[3]})); }
    void onGetShareAwardRes(const int& result, const long long& gold) override { add("award " + join({result, gold})); }
};

// Adds a way to treat a request and its answer as one step, for tests that use one mission many
// times.
class FreeGoldTest : public PlazaE2ETest {
protected:
    // Issues one request and waits for the sink's next call.
    std::string ask(KelpFreeGoldMission& mission, FreeGoldRecorder& sink, const std::function<void()>& request) {
        // The count is taken before the request goes out, so even an answer that came back at once
        // would be seen as new. Waiting also stops when the connection closes; if no call was
        // added by then, the result is "(nothing)" and the comparison shows it.
        const size_t before = sink.calls.size();
        request();
        if (!pumpUntil([&] { return sink.calls.size() > before || !mission.isAlive(); }) || sink.calls.size() == before)
            return "(nothing)";
        return sink.calls.back();
    }
};

TEST_F(FreeGoldTest, EveryRequestGetsItsAnswerOverOneConnection) {
    startServer();
    registerAndLogOn("gina", "pw");
    FreeGoldRecorder sink;
    KelpFreeGoldMission mission;
    mission.setMissionSink(&sink);
    auto& m = mission;

    // The daily and VIP rewards share request and answer numbers; the remembered kind decides.
    EXPECT_EQ(ask(m, sink, [&] { m.onDailyRewark(); }), "daily 0,2000,0");
    // Asked between two daily requests on purpose. The answer must go to the VIP call, and the
    // daily request after it must switch the remembered kind back.
    EXPECT_EQ(ask(m, sink, [&] { m.onVipRewardReq(); }), "vip 2,0,0");  // no VIP rank
    EXPECT_EQ(ask(m, sink, [&] { m.onDailyRewark(); }), "daily 1,0,0");  // once a day
    // The state reads 1 because the daily reward was already taken above.
    EXPECT_EQ(ask(m, sink, [&] { m.onQueryReceiveState(); }), "state 1");

    EXPECT_EQ(ask(m, sink, [&] { m.onShareSucNotify(300); }), "shareGold 500");
    // The second share of the day pays nothing: the answer makes no call, the next one shows it was read.
    m.onShareSucNotify(1);
    // Both shares count, although only the first paid. Had the second one paid, its shareGold call
    // would come first and be returned here in place of the times.
    EXPECT_EQ(ask(m, sink, [&] { m.onGetShareTimes(); }), "times 2");
    // The count is 2, followed by the four values the recorder reads. The first value is already
    // 1, before any share award has been asked for.
    EXPECT_EQ(ask(m, sink, [&] { m.onShareInfo(); }), "info 2,1,0,0,0");
    EXPECT_EQ(ask(m, sink, [&] { m.onShareAwards(0); }), "award 0,300");
    // Award 0 was paid with result 0. Award 1 is refused here: result 1 and no gold.
    EXPECT_EQ(ask(m, sink, [&] { m.onShareAwards(1); }), "award 1,0");
    EXPECT_EQ(ask(m, sink, [&] { m.onReceiveAwark(); }), "receive 0,1000");

    // Gift code 666666 pays 20 diamonds: the two 4-byte values arrive reversed.
    EXPECT_EQ(ask(m, sink, [&] { m.onExchange(666666); }), "exchange 0,0,0,20");
    // An unknown code gives result 1 and leaves all three values at zero.
    EXPECT_EQ(ask(m, sink, [&] { m.onExchange(123); }), "exchange 1,0,0,0");
    EXPECT_EQ(ask(m, sink, [&] { m.onGenerateCodeReq(); }), "code ok");
    // Paid once. In this answer the flag 1 means paid, whereas in the exchange and award answers
    // above 0 is the result that pays.
    EXPECT_EQ(ask(m, sink, [&] { m.onEvaReward(); }), "eva 1,2000");
    EXPECT_EQ(ask(m, sink, [&] { m.onEvaReward(); }), "eva 0,0");
    EXPECT_TRUE(mission.isAlive()) << "the mission keeps its connection for the next request";
}

TEST_F(FreeGoldTest, RequestsAsSent) {
    ScriptedPeer peer;
    // Four different bytes, so the byte order shows in each record: the id must arrive as 4, 3, 2,
    // 1.
    user().dwUserID = 0x01020304;
    KelpFreeGoldMission mission("127.0.0.1", peer.port());
    // 300 is 0x012C and the record has one byte for this value, so 0x2C, which is 44, is sent.
    mission.onShareSucNotify(300);
    PeerConnection conn = peer.accept();
    PeerPacket share = conn.receive();
    EXPECT_EQ(share.main, 300);
    EXPECT_EQ(share.sub, 281);
    EXPECT_EQ(share.payload, (Bytes{4, 3, 2, 1, 44}));  // 300 sends its low byte

    struct Case {
        std::function<void()> request;
        int main, sub;
        Bytes payload;
    };
    const Bytes id{4, 3, 2, 1};
    // Builds an expected payload: the user id that starts each of these records, then the
    // request's own bytes.
    auto with = [&](std::initializer_list<unsigned char> tail) {
        Bytes out = id;
        out.insert(out.end(), tail);
        return out;
    };
    // The VIP and daily requests share sub 1 and differ only in the value after the id, 2 or 1.
    // The last two requests carry nothing but the id.
    const Case cases[] = {
        {[&] { mission.onVipRewardReq(); }, 300, 1, with({2, 0, 0, 0})},
        {[&] { mission.onDailyRewark(); }, 300, 1, with({1, 0, 0, 0})},
        {[&] { mission.onExchange(0x0A0B0C0D); }, 300, 262, with({0x0D, 0x0C, 0x0B, 0x0A})},
        {[&] { mission.onShareAwards(3); }, 300, 285, with({3, 0, 0, 0})},
        {[&] { mission.onGenerateCodeReq(); }, 300, 260, id},
        {[&] { mission.onQueryReceiveState(); }, 300, 2, id},
    };
    // The peer answers none of these. Each request still goes out at once on the open connection,
    // so a mission does not hold a request back until the one before it is answered.
    for (const Case& c : cases) {
        c.request();
        PeerPacket p = conn.receive();
        EXPECT_EQ(p.main, c.main);
        EXPECT_EQ(p.sub, c.sub);
        EXPECT_EQ(p.payload, c.payload) << "sub " << c.sub;
    }
    mission.onEvaReward();
    PeerPacket eva = conn.receive();
    EXPECT_EQ(eva.main, 1);
    EXPECT_EQ(eva.sub, 7);
    // This record goes out under main 1 and is laid out differently from the others: the user id
    // is in its last four bytes, from offset 90, and not at the start.
    ASSERT_EQ(eva.payload.size(), 94u);
    EXPECT_EQ(Bytes(eva.payload.end() - 4, eva.payload.end()), id);
    EXPECT_FALSE(peer.hasPendingConnection()) << "every request reused the first connection";
}

TEST_F(FreeGoldTest, ScriptedAnswers) {
    ScriptedPeer peer;
    FreeGoldRecorder sink;
    KelpFreeGoldMission mission("127.0.0.1", peer.port());
    mission.setMissionSink(&sink);
    // Sent only to open the connection. The answers below are chosen freely and do not have to
    // match it.
    mission.onReceiveAwark();
    PeerConnection conn = peer.accept();
    conn.receive();

    // 300/276 pays only with result 0; 300/282 with result 1 is a single byte and no call.
    conn.send(300, 276, RecordBuilder().byte(1).i64(999).bytes());
    conn.send(300, 282, Bytes{1});
    conn.send(300, 999, Bytes{1, 2, 3});  // unknown subs of 300 are accepted
    // The largest 2-byte value, which must come out as 65535 and not as a negative number. Answers
    // are handled in order, so a list holding only this call also proves that the three before it
    // made none.
    conn.send(300, 278, RecordBuilder().u16(65535).bytes());
    ASSERT_TRUE(pumpUntil([&] { return !sink.calls.empty(); }));
    EXPECT_EQ(sink.calls, std::vector<std::string>{"times 65535"});

    // A short answer is refused: the connection closes and the panel hears nothing.
    conn.send(300, 201, RecordBuilder().u32(1).u32(2).bytes());
    // A mission that has closed can be used again: the next request opens a new connection, which
    // is why each round below accepts one.
    ASSERT_TRUE(pumpUntil([&] { return !mission.isAlive(); }));
    EXPECT_EQ(sink.calls.size(), 1u);

    // Another main command, or another sub under main 1, closes the connection too.
    for (std::pair<int, int> refused : {std::pair{2, 7}, std::pair{1, 8}}) {
        mission.onGetShareTimes();
        conn = peer.accept();
        conn.receive();
        // Six bytes is the length of the 1/7 answer sent further down, so the numbers, and not a
        // short record, are what gets these refused.
        conn.send(refused.first, refused.second, Bytes(6, 0));
        EXPECT_TRUE(pumpUntil([&] { return !mission.isAlive(); })) << refused.first << "/" << refused.second;
    }

    // Without a sink every answer is read and nothing happens.
    mission.setMissionSink(nullptr);
    mission.onShareSucNotify(1);
    conn = peer.accept();
    conn.receive();
    // Result 0 with an amount is the form that would pay, so only the missing sink keeps a call
    // from being made.
    conn.send(300, 282, RecordBuilder().byte(0).i64(500).bytes());
    // The last four bytes are 500, low byte first: 0x01F4.
    conn.send(1, 7, Bytes{0, 1, 0xF4, 1, 0, 0});
    conn.send(300, 278, RecordBuilder().u16(1).bytes());
    // With no sink to watch, the test waits for the client's log line for the last answer. Since
    // answers are read in order, the two before it were read as well.
    ASSERT_TRUE(pumpUntil([&] { return clientLog_.count("get time:1") == 1; }));
    EXPECT_TRUE(mission.isAlive());
    EXPECT_EQ(sink.calls.size(), 1u);
}

// ---- Review ----

struct ReviewRecorder : IKelpReviewMissionSink {
    // Stores the gold as it stands during each call, not after it, so a sink called before the
    // gold was raised would record the old amount.
    std::vector<int64_t> scoreAtReward;
    void onEvaluateReward() override { scoreAtReward.push_back(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore); }
};

TEST_F(FreeGoldTest, EvaluationRewardRaisesTheGoldBeforeTheSinkHears) {
    startServer();
    registerAndLogOn("hana", "pw");
    int shows = 0;
    // The notification carries nothing that is needed here. Counting it is enough, and the state
    // itself is read from the user data.
    engine::NotificationCenter::getInstance()->addObserver(this, kEvaluateShowNotify, [&](engine::Ref*) { ++shows; });
    ReviewRecorder sink;
    KelpReviewMission mission("127.0.0.1", plazaPort());
    mission.setMissionSink(&sink);

    mission.queryiOSEvaluteReq();
    // Waits for the connection to close as well as for the notification. Unlike the free-gold
    // mission, this one closes after each answer, and the next request opens a new connection.
    ASSERT_TRUE(pumpUntil([&] { return shows == 1 && !mission.isAlive(); }));
    EXPECT_EQ(user().cbEvaluateState, 0);

    mission.evaRewardReq();
    ASSERT_TRUE(pumpUntil([&] { return !sink.scoreAtReward.empty() && !mission.isAlive(); }));
    // A new account has 20000 gold and the reward adds 2000. The state below changes to 1 with the
    // same answer.
    EXPECT_EQ(sink.scoreAtReward, std::vector<int64_t>{22000});
    EXPECT_EQ(user().cbEvaluateState, 1);

    // Asks again after the reward. The notification is still sent, and the state that the server
    // reports stays 1.
    mission.queryiOSEvaluteReq();
    ASSERT_TRUE(pumpUntil([&] { return shows == 2 && !mission.isAlive(); }));
    EXPECT_EQ(user().cbEvaluateState, 1);
}

// Pays an amount that kelp-server does not, to show that the client adds what the answer says:
// 1000 + 500 = 1500.
TEST_F(FreeGoldTest, ScriptedEvaluationRewardOf500) {
    ScriptedPeer peer;
    user().lUserScore = 1000;
    ReviewRecorder sink;
    KelpReviewMission mission("127.0.0.1", peer.port());
    mission.setMissionSink(&sink);
    mission.evaRewardReq();
    PeerConnection conn = peer.accept();
    PeerPacket request = conn.receive();
    EXPECT_EQ(request.sub, 7);
    EXPECT_EQ(request.payload.size(), 94u);
    conn.send(1, 7, RecordBuilder().byte(1).byte(0).u32(500).bytes());
    ASSERT_TRUE(pumpUntil([&] { return !sink.scoreAtReward.empty(); }));
    EXPECT_EQ(sink.scoreAtReward, std::vector<int64_t>{1500});
}

}  // namespace
}  // namespace e2e
