// Mailboxes: welcome mails of a new account, the list and its end marker, content by kind (and
// only to the owner), read marks, and attachments paid exactly once.
#include "ServerFixture.h"
#include "server/plaza/PlazaService.h"

namespace kelp::server::test {
namespace {

// Each test gets a running server and one fresh account. The helpers open a new connection for
// every request, so what one request changes can reach the next only through the server.
class MailTest : public ServerFixture {
protected:
    void SetUp() override {
        startServer();
        user_ = registerAccount("reader", "pw");
    }
    // The state is two bits: 1 means read, 2 means an attachment is waiting. A new reward is 2,
    // becomes 3 when opened and 1 once taken; a plain unread mail is 0.
    struct Row {
        uint32_t id = 0, state = 0, kind = 0;
        std::string sender, time, title;
    };
    // Reads one record per mail until the end marker. A closed connection, a time-out or a record
    // of the wrong size ends the loop without the marker, which counts as a failure.
    std::vector<Row> list(uint32_t userId) {
        auto client = connected();
        EXPECT_TRUE(client->send(3, 704, userIdRecord(userId)));
        std::vector<Row> rows;
        while (auto packet = client->receive()) {
            EXPECT_EQ(packet->sub, 705);
            EXPECT_EQ(packet->payload.size(), 260u);
            if (packet->payload.size() != 260) break;
            // Three 4-byte numbers, then texts of two bytes a unit: 12 + 30 * 2 = 72, 72 + 30 * 2
            // = 132, and 132 + 64 * 2 = 260, the whole record.
            Row row{le32(packet->payload, 0), le32(packet->payload, 4), le32(packet->payload, 8),
                    textAt(packet->payload, 12, 30), textAt(packet->payload, 72, 30), textAt(packet->payload, 132, 64)};
            if (row.id == 0xFFFFFFFF) return rows;
            rows.push_back(row);
        }
        ADD_FAILURE() << "no end marker";
        return rows;
    }
    uint32_t unread() { return le32(connected()->request(3, 710, userIdRecord(user_.userId))->payload, 0); }
    // The mail id travels in the record otherwise used for a user id, both being a single number.
    std::optional<Packet> content(uint32_t mailId) { return connected()->request(3, 706, userIdRecord(mailId)); }
    // Result 0 is paid, 1 is nothing left to pay, 2 is no such mail for this user. The default 99
    // stands for a missing or malformed answer, so that it cannot pass for any of them.
    struct Taken {
        uint8_t result = 99;
        int64_t gold = 0;
        uint32_t phone = 0;
    };
    Taken take(uint32_t userId, uint32_t mailId) {
        auto answer = connected()->request(300, 304, userIdAndValue(userId, mailId));
        if (!answer || answer->sub != 305 || answer->payload.size() != 13) return {};
        // The 13 bytes are the result (1), the gold balance (8) and the phone credit (4), hence
        // the offsets 0, 1 and 9.
        return {answer->payload[0], le64(answer->payload, 1), le32(answer->payload, 9)};
    }
    LogonAnswer user_;
};

TEST_F(MailTest, NewAccountsFindTheirWelcomeMailsNewestFirst) {
    const std::vector<Row> rows = list(user_.userId);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, 3u);
    EXPECT_EQ(rows[0].title, "新手礼包");
    EXPECT_EQ(rows[0].state, 2u) << "unread, attachment waiting";
    EXPECT_EQ(rows[1].kind, 6u);
    EXPECT_EQ(rows[2].kind, 5u);
    EXPECT_EQ(rows[2].state, 0u);
    EXPECT_EQ(rows[0].sender, "系统");
    EXPECT_EQ(rows[0].time, "2024-05-01 12:00") << "the server's zone";
    EXPECT_EQ(unread(), 3u);

    // Asking for the content is what marks a mail as read: after two of the three are opened, one
    // is left unread. The attachment stays unpaid until it is taken.
    auto reward = content(rows[0].id);
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->sub, 707);
    ASSERT_EQ(reward->payload.size(), 12u);
    EXPECT_EQ(le32(reward->payload, 0), 1u) << "gold";
    EXPECT_EQ(le32(reward->payload, 4), 5000u);
    auto welcome = content(rows[2].id);
    ASSERT_TRUE(welcome);
    // This kind has no content to send, yet the request is answered and still counts as reading.
    EXPECT_TRUE(welcome->payload.empty());
    EXPECT_EQ(unread(), 1u);
    EXPECT_EQ(list(user_.userId)[0].state, 3u) << "read, attachment waiting";

    // A mail of an account that never logged on from here is neither shown nor paid.
    uint32_t theirs = 0;
    // The stranger is made directly in the store, so no connection of this test ever belonged to
    // that account.
    server_->runOnLoop([&](plaza::PlazaService& plaza) {
        Account stranger;
        stranger.account = stranger.nickName = "stranger";
        stranger.passwordHash = "x";
        ASSERT_EQ(plaza.accounts().create(stranger, {}, kNoon), AccountStore::Created::Ok);
        theirs = plaza.services().mailDesk().postReward(stranger.userId, "礼包", AttachmentKind::Gold, 100);
    });
    auto client = connected();
    ASSERT_TRUE(client->send(3, 706, userIdRecord(theirs)));
    EXPECT_TRUE(client->closedByServer());
    // Another user's mail gives the same result as an id that does not exist, while asking for its
    // content closes the connection.
    EXPECT_EQ(take(user_.userId, theirs).result, 2);
}

TEST_F(MailTest, AnAttachmentIsPaidOnce) {
    const uint32_t gift = list(user_.userId)[0].id;
    const int64_t grant = NewAccountGrant{}.gold;
    // The mail was never opened, but taking its attachment also marks it read, so its state goes
    // from 2 to 1.
    Taken first = take(user_.userId, gift);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.gold, grant + 5000);
    EXPECT_EQ(first.phone, 0u);
    Taken again = take(user_.userId, gift);
    EXPECT_EQ(again.result, 1);
    EXPECT_EQ(again.gold, 0);
    EXPECT_EQ(take(user_.userId, list(user_.userId)[2].id).result, 1) << "a mail without attachment";
    EXPECT_EQ(take(user_.userId, 999999).result, 2);
    EXPECT_EQ(list(user_.userId)[0].state, 1u) << "read, taken";

    // Phone credit and treasure maps; the gold balance is only sent for gold.
    uint32_t phone = 0, map = 0;
    // The ids are written through references and used right after, which works because the call
    // returns only when the loop has run the function.
    server_->runOnLoop([&](plaza::PlazaService& plaza) {
        phone = plaza.services().mailDesk().postReward(user_.userId, "话费", AttachmentKind::PhoneCredit, 30);
        map = plaza.services().mailDesk().postDayRankReward(user_.userId, "日榜", AttachmentKind::TreasureMap, 2, 4);
    });
    Taken credit = take(user_.userId, phone);
    EXPECT_EQ(credit.result, 0);
    EXPECT_EQ(credit.gold, 0);
    EXPECT_EQ(credit.phone, 30u);
    // For maps the answer holds only the result, so the item count below is the proof that they
    // arrived.
    Taken maps = take(user_.userId, map);
    EXPECT_EQ(maps.result, 0);
    EXPECT_EQ(maps.gold, 0);
    EXPECT_EQ(maps.phone, 0u);
    int64_t stock = 0;
    Account account;
    server_->runOnLoop([&](plaza::PlazaService& plaza) {
        stock = plaza.services().items().count(user_.userId, kTreasureMapItemId);
        account = *plaza.accounts().findByUserId(user_.userId);
    });
    EXPECT_EQ(stock, 2);
    // The balance is the grant plus a single 5000: neither the repeated take nor the other
    // attachments added gold.
    EXPECT_EQ(account.gold, grant + 5000);
    EXPECT_EQ(account.phoneBill, 30u);
}

TEST_F(MailTest, MatchResultsCarryTheirRankingAndPromotionsTheirText) {
    uint32_t match = 0, notice = 0;
    server_->runOnLoop([&](plaza::PlazaService& plaza) {
        plaza::MailDesk& desk = plaza.services().mailDesk();
        match = desk.postMatchResult(user_.userId, "周赛奖励", AttachmentKind::Gold, 88000, 2,
                                     {{"冠军", 900}, {"reader", 800}, {"第三", 700}});
        notice = desk.postNotice(user_.userId, "公告", "今晚八点比赛开始");
    });
    auto record = content(match);
    ASSERT_TRUE(record);
    const Bytes& p = record->payload;
    // A head of four numbers (16 bytes), then 68 bytes per ranked player: a name of 32 units (64
    // bytes) and a 4-byte score. The first score is thus at 80 and the third name at 152.
    ASSERT_EQ(p.size(), 16u + 3 * 68);
    EXPECT_EQ(le32(p, 0), 1u);
    EXPECT_EQ(le32(p, 4), 88000u);
    EXPECT_EQ(le32(p, 8), 2u) << "the player's rank";
    EXPECT_EQ(le32(p, 12), 3u) << "players ranked";
    EXPECT_EQ(textAt(p, 16, 32), "冠军");
    EXPECT_EQ(le32(p, 16 + 64), 900u);
    EXPECT_EQ(textAt(p, 16 + 2 * 68, 32), "第三");
    EXPECT_EQ(take(user_.userId, match).gold, NewAccountGrant{}.gold + 88000);

    auto text = content(notice);
    ASSERT_TRUE(text);
    // The text field has a fixed size of 520 units, 1040 bytes, however short the notice is.
    ASSERT_EQ(text->payload.size(), 1040u);
    EXPECT_EQ(textAt(text->payload, 0, 520), "今晚八点比赛开始");
}

}  // namespace
}  // namespace kelp::server::test
