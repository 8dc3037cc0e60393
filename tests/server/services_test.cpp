// User refresh, the free-gold and review rules, and the broadcast channel.
#include "ServerFixture.h"
#include "net/codec/PacketAide.h"
#include "server/plaza/PlazaService.h"

namespace kelp::server::test {
namespace {

// Keeps one server, one registered account and one open connection for a whole test. Requests sent
// through ask() therefore follow each other on the same connection, while goldNow() reads the
// balance over a connection of its own.
class ServicesTest : public ServerFixture {
protected:
    void SetUp() override {
        startServer();
        user_ = registerAccount("player", "pw");
        client_ = connected();
    }

    // One request on the kept connection; the answer must come with `answerSub`.
    Bytes ask(uint16_t main, uint16_t sub, const Bytes& record, uint16_t answerSub) {
        // A missing answer or a wrong sub number is recorded as a failure without ending the test.
        // With no answer the result is empty, so a size check belongs before reading fields from
        // longer records.
        auto answer = client_->request(main, sub, record);
        EXPECT_TRUE(answer) << main << "/" << sub;
        if (!answer) return {};
        EXPECT_EQ(answer->sub, answerSub);
        return answer->payload;
    }

    // Reads the balance back through the user refresh request, from the first eight bytes of its
    // 256-byte record. Using a fresh connection keeps this request out of the traffic on client_.
    // It gives -1 when no answer comes, which none of the expected balances equals.
    int64_t goldNow() {
        auto answer = connected()->request(300, 302, userIdRecord(user_.userId));
        EXPECT_TRUE(answer && answer->sub == 303);
        if (!answer) return -1;
        EXPECT_EQ(answer->payload.size(), 256u);
        return le64(answer->payload, 0);
    }

    LogonAnswer user_;
    std::unique_ptr<TestClient> client_;
};

TEST_F(ServicesTest, RefreshReportsTheAccountOnlyToWhoLoggedOn) {
    EXPECT_EQ(goldNow(), NewAccountGrant{}.gold);

    // An account that never logged on from here: the request is refused, nothing is told.
    uint32_t stranger = 0;
    // The account is written straight into the store, so it exists without ever having logged on.
    // The lambda sets stranger by reference, and the requests below need the id that create() put
    // into the account.
    server_->runOnLoop([&](plaza::PlazaService& plaza) {
        Account account;
        account.account = "stranger";
        account.nickName = "stranger";
        account.passwordHash = "x";
        account.gold = 5;
        ASSERT_EQ(plaza.accounts().create(account, {}, kNoon), AccountStore::Created::Ok);
        stranger = account.userId;
    });
    // A refusal closes the connection, so the two refused requests each need a client of their
    // own.
    auto client = connected();
    ASSERT_TRUE(client->send(300, 302, userIdRecord(stranger)));
    EXPECT_TRUE(client->closedByServer());
    auto gifts = connected();
    ASSERT_TRUE(gifts->send(300, 1, userIdAndValue(stranger, 1)));
    EXPECT_TRUE(gifts->closedByServer());
}

TEST_F(ServicesTest, DailyRewardOncePerDay) {
    const uint32_t id = user_.userId;
    // Expected amounts come from default-constructed rules instead of literals, so the test
    // follows a change of the defaults.
    const int64_t daily = plaza::RewardRules{}.dailyGold;
    // The answer is a four-byte result followed by the gold at offset 4. Results in this test: 0
    // paid, 1 already taken today, 2 VIP reward without VIP, 3 unknown kind.
    Bytes paid = ask(300, 1, userIdAndValue(id, 1), 201);
    ASSERT_EQ(paid.size(), 12u);
    EXPECT_EQ(le32(paid, 0), 0u);
    EXPECT_EQ(le32(paid, 4), daily);
    EXPECT_EQ(le32(ask(300, 1, userIdAndValue(id, 1), 201), 0), 1u) << "twice in a day";
    // Sub 2 only asks whether today's reward is taken: 1 here, 0 after the day has moved on.
    // Asking does not use the reward up, as the claim that follows the second query is still paid.
    EXPECT_EQ(le32(ask(300, 2, userIdRecord(id), 202), 0), 1u);
    EXPECT_EQ(le32(ask(300, 1, userIdAndValue(id, 2), 201), 0), 2u) << "VIP reward without VIP";
    EXPECT_EQ(le32(ask(300, 1, userIdAndValue(id, 9), 201), 0), 3u) << "unknown kind";

    // A day later (the client logs on again: the logon of yesterday has run out).
    advanceDays(1);
    logOn("player", "pw");
    EXPECT_EQ(le32(ask(300, 2, userIdRecord(id), 202), 0), 0u);
    EXPECT_EQ(le32(ask(300, 1, userIdAndValue(id, 1), 201), 0), 0u);
    // Two claims were paid, one on each day. The refused ones in between must have added nothing.
    EXPECT_EQ(goldNow(), NewAccountGrant{}.gold + 2 * daily);
}

TEST_F(ServicesTest, ShareRewardsFollowTheDaysShares) {
    const uint32_t id = user_.userId;
    const plaza::RewardRules rules;
    // The first byte counts the day's shares: 0 here, and 2 further down after two share requests,
    // although only the first of them paid.
    EXPECT_EQ(ask(300, 277, userIdRecord(id), 278), (Bytes{0, 0}));
    // Bonus results are 1 for no share yet, 0 for paid and 2 for already taken. This early refusal
    // must not use up the bonus, which is paid near the end of the test.
    EXPECT_EQ(ask(300, 275, userIdRecord(id), 276)[0], 1) << "bonus before any share";

    // A paid share answers with a result byte and eight bytes of gold, nine in all. A later share
    // answers with the single byte 1, so the length depends on the result.
    Bytes first = ask(300, 281, userIdAndByte(id, 44), 282);
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(le64(first, 1), rules.shareGold);
    EXPECT_EQ(ask(300, 281, userIdAndByte(id, 44), 282), Bytes{1}) << "later shares pay nothing";
    EXPECT_EQ(ask(300, 277, userIdRecord(id), 278), (Bytes{2, 0}));

    Bytes info = ask(300, 283, userIdRecord(id), 284);
    ASSERT_EQ(info.size(), 20u);
    EXPECT_EQ(le32(info, 0), 2u);
    // Tier states start at offset 4, four bytes each: 0 not reached, 1 open, 2 taken.
    EXPECT_EQ(le32(info, 4), 1u);  // tier 0 (one share) open
    EXPECT_EQ(le32(info, 8), 0u);  // tier 1 (three shares) not reached

    struct Step {
        uint32_t tier;
        uint8_t result;
    };
    // The order matters: tier 0 pays first and gives 2 only because it was just taken. Tier 1
    // needs three shares and the day has two, so it gives 1; tier 7 does not exist and gives 3.
    for (Step step : {Step{0, 0}, Step{0, 2}, Step{1, 1}, Step{7, 3}}) {
        Bytes answer = ask(300, 285, userIdAndValue(id, step.tier), 286);
        ASSERT_EQ(answer.size(), 9u);
        EXPECT_EQ(answer[0], step.result) << "tier " << step.tier;
    }
    EXPECT_EQ(le32(ask(300, 283, userIdRecord(id), 284), 4), 2u) << "tier 0 taken";
    EXPECT_EQ(ask(300, 275, userIdRecord(id), 276)[0], 0);
    EXPECT_EQ(ask(300, 275, userIdRecord(id), 276)[0], 2);
    // One share, one tier and one bonus were paid; the repeated and refused requests leave no
    // trace in the gold.
    EXPECT_EQ(goldNow(), NewAccountGrant{}.gold + rules.shareGold + rules.shareTierGold[0] + rules.shareBonusGold);
}

TEST_F(ServicesTest, GiftCodesPayOncePerPlayer) {
    const uint32_t id = user_.userId;
    // The 17-byte answer holds the result, the gold as eight bytes from offset 1 and the diamonds
    // as four bytes from offset 9.
    Bytes paid = ask(300, 262, userIdAndValue(id, 888888), 263);
    ASSERT_EQ(paid.size(), 17u);
    EXPECT_EQ(paid[0], 0);
    EXPECT_EQ(le64(paid, 1), 8888);
    EXPECT_EQ(ask(300, 262, userIdAndValue(id, 888888), 263)[0], 2) << "same player twice";
    EXPECT_EQ(ask(300, 262, userIdAndValue(id, 123), 263)[0], 1) << "unknown code";
    Bytes diamonds = ask(300, 262, userIdAndValue(id, 666666), 263);
    EXPECT_EQ(le32(diamonds, 9), 20u);

    // Every player has one invitation code of their own, which others may redeem.
    uint32_t own = le32(ask(300, 260, userIdRecord(id), 261), 0);
    EXPECT_GE(own, 100000u);
    // Asking again must return the same code, since the player may already have handed it out.
    EXPECT_EQ(le32(ask(300, 260, userIdRecord(id), 261), 0), own);
    EXPECT_EQ(ask(300, 262, userIdAndValue(id, own), 263)[0], 3) << "own code";
    LogonAnswer friendUser = registerAccount("friend", "pw2");
    auto other = connected()->request(300, 262, userIdAndValue(friendUser.userId, own));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->payload[0], 0);
    EXPECT_EQ(le64(other->payload, 1), plaza::RewardRules{}.invitationGold);
}

TEST_F(ServicesTest, EvaluationRewardOnceWithTheFlagInBothLeadingBytes) {
    const uint32_t id = user_.userId;
    // Sub 6 asks whether the reward was taken and sub 7 claims it. The query's byte goes from 0 to
    // 1 with the claim, while a repeated claim answers with flags and gold all zero.
    EXPECT_EQ(ask(1, 6, deviceUser("m", id), 6), Bytes{0});
    Bytes paid = ask(1, 7, deviceUser("m", id), 7);
    ASSERT_EQ(paid.size(), 6u);
    EXPECT_EQ(paid[0], 1);
    EXPECT_EQ(paid[1], 1);
    EXPECT_EQ(static_cast<int32_t>(le32(paid, 2)), plaza::RewardRules{}.evaluateGold);
    EXPECT_EQ(ask(1, 7, deviceUser("m", id), 7), (Bytes{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ask(1, 6, deviceUser("m", id), 6), Bytes{1});
}

TEST_F(ServicesTest, PipelinedRequestsAreAnsweredInOrder) {
    const uint32_t id = user_.userId;
    // Both requests leave before any answer is read, so the answers can be told apart only by
    // their order: 277 gives 278, then 2 gives 202.
    ASSERT_TRUE(client_->send(300, 277, userIdRecord(id)));
    ASSERT_TRUE(client_->send(300, 2, userIdRecord(id)));
    auto first = client_->receive();
    auto second = client_->receive();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->sub, 278);
    EXPECT_EQ(second->sub, 202);
}

// Has no SetUp of its own because the test must change the options before the server starts.
class BroadcastTest : public ServerFixture {};

TEST_F(BroadcastTest, SubscribersGetAnnouncementsBigWinsAndRedPackets) {
    ServerOptions options = baseOptions();
    options.plaza.rewards.giftCodes.push_back({999999, 60000, 0, 0, -1});
    startServer(std::move(options));
    auto subscriber = connected();
    ASSERT_TRUE(subscriber->send(300, 301));
    // Subscribed connections are kept alive with heartbeats, which the client answers.
    EXPECT_FALSE(subscriber->receive(300ms)) << "no heartbeat before its time";
    // Moves the server's steady clock by exactly one keep-alive period, so the heartbeat comes due
    // without real waiting.
    advanceSteady(plaza::BroadcastPace{}.keepAlive);
    auto heartbeat = subscriber->receive();
    ASSERT_TRUE(heartbeat);
    EXPECT_EQ(heartbeat->main, 400);
    EXPECT_EQ(heartbeat->sub, 1);

    // Skips heartbeats, which may arrive between the messages under test. An empty receive ends
    // the loop, so a missing message fails the test instead of hanging it.
    auto nextAnnouncement = [&]() -> std::optional<Packet> {
        for (;;) {
            auto packet = subscriber->receive();
            if (!packet || packet->main != 400) return packet;
        }
    };
    server_->runOnLoop([](plaza::PlazaService& plaza) { plaza.broadcaster().announce(255, 0, 0, "大鱼来了"); });
    auto message = nextAnnouncement();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->main, 300);
    EXPECT_EQ(message->sub, 300);
    // 515 is three leading bytes, the numbers given to announce(), plus 512 bytes of text read as
    // 256 characters.
    ASSERT_EQ(message->payload.size(), 515u);
    EXPECT_EQ(Bytes(message->payload.begin(), message->payload.begin() + 3), (Bytes{255, 0, 0}));
    auto in = PacketAide::reader(message->payload.data() + 3, 512);
    EXPECT_EQ(in.readString(256), "大鱼来了");

    LogonAnswer lucky = registerAccount("lucky", "pw");
    // The code is redeemed on another connection, so the message shows that a win reaches
    // subscribers who had no part in it. Only the name and the amount are checked, which leaves
    // the wording free.
    ASSERT_TRUE(connected()->request(300, 262, userIdAndValue(lucky.userId, 999999)));
    auto win = nextAnnouncement();
    ASSERT_TRUE(win);
    auto text = PacketAide::reader(win->payload.data() + 3, 512).readString(256);
    EXPECT_NE(text.find("lucky"), std::string::npos) << text;
    EXPECT_NE(text.find("60000"), std::string::npos) << text;

    server_->runOnLoop([](plaza::PlazaService& plaza) { plaza.broadcaster().sendRedPacket(); });
    auto red = nextAnnouncement();
    ASSERT_TRUE(red);
    EXPECT_EQ(red->sub, 330);
    EXPECT_EQ(red->payload, Bytes{1});
}

}  // namespace
}  // namespace kelp::server::test
