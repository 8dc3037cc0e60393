// Mail end to end: a new player's welcome mails through the client's mission, an attachment taken
// once (a second take pays nothing), and the coins it paid the same in the client and in the
// database after the server restarts.
#include "ServicesE2E.h"

#include "plaza/KelpMailMission.h"

namespace e2e {
namespace {

// Follows a new player's mails from the unread count through list, content and attachment, then
// repeats the take after a restart. The sink collects the answers, and the test waits for each one
// before sending the next request, because the later steps depend on the earlier: the list
// supplies the mail id, and opening the mail lowers the unread count. The first mission and sink
// serve all requests before the restart, and a new pair serves those after it.
struct MailRecorder : IKelpMailMissionSink {
    std::vector<MailItem> rows;
    bool ended = false;
    // Starts at -1 so that an answer of zero unread mails still ends the wait for count >= 0.
    int count = -1;
    std::vector<unsigned char> content;
    bool contentCame = false;
    std::vector<std::string> rewards;
    void onMailCountResult(int n) override { count = n; }
    void onMailListItemResult(const MailItem& item) override {
        // The end of the list arrives as a row with a special id; it ends the wait and is not
        // stored as a mail.
        if (item.dwMailID == MailItem::kEndOfList) ended = true;
        else rows.push_back(item);
    }
    void onMailContentRes(const unsigned char* data, int size) override {
        content.assign(data, data + size);
        contentCame = true;
    }
    void onMailRewardRes(int result, long long coins, int phone) override {
        rewards.push_back(std::to_string(result) + " " + std::to_string(coins) + " " + std::to_string(phone));
    }
};

class MailE2ETest : public ServicesE2ETest {};

TEST_F(MailE2ETest, AnAttachmentTakenOncePaysOnceAlsoAfterARestart) {
    registerAndLogOn("postman", "pw");
    const uint32_t id = user().dwUserID;
    const int64_t grant = user().lUserScore;
    MailRecorder sink;
    KelpMailMission mission;
    mission.setMissionSink(&sink);

    mission.getMailCount();
    ASSERT_TRUE(pumpUntil([&] { return sink.count >= 0; }));
    EXPECT_EQ(sink.count, 3);
    mission.getMailListItem();
    ASSERT_TRUE(pumpUntil([&] { return sink.ended; }));
    ASSERT_EQ(sink.rows.size(), 3u);
    // A copy, so the id remains usable after the restart.
    const MailItem gift = sink.rows[0];
    EXPECT_EQ(gift.dwMailType, 3u);
    EXPECT_STREQ(gift.szTitle, "新手礼包");
    EXPECT_EQ(std::vector<uint32_t>({sink.rows[1].dwMailType, sink.rows[2].dwMailType}), (std::vector<uint32_t>{6, 5}));

    mission.getMailContent(gift.dwMailID);
    ASSERT_TRUE(pumpUntil([&] { return sink.contentCame; }));
    EXPECT_EQ(sink.content.size(), 12u);

    mission.getMailReward(gift.dwMailID);
    ASSERT_TRUE(pumpUntil([&] { return sink.rewards.size() == 1; }));
    // On success the second number is the new balance, not the amount paid: the grant plus 5000. A
    // refusal reports 0 there, which must not be read as a balance.
    EXPECT_EQ(sink.rewards[0], "0 " + std::to_string(grant + 5000) + " 0");
    mission.getMailReward(gift.dwMailID);
    // Waiting for a second entry matters, since the first answer is still in the list.
    ASSERT_TRUE(pumpUntil([&] { return sink.rewards.size() == 2; }));
    EXPECT_EQ(sink.rewards[1], "1 0 0") << "a second take pays nothing";

    restartServer();
    logOn("postman", "pw");
    EXPECT_EQ(user().lUserScore, grant + 5000);
    EXPECT_EQ(stored(id).gold, grant + 5000);
    MailRecorder after;
    KelpMailMission again;
    again.setMissionSink(&after);
    // The take is repeated before anything else is asked, so the refusal must come from what the
    // database kept, not from the earlier server's memory.
    again.getMailReward(gift.dwMailID);
    ASSERT_TRUE(pumpUntil([&] { return !after.rewards.empty(); }));
    EXPECT_EQ(after.rewards[0], "1 0 0");
    again.getMailCount();
    ASSERT_TRUE(pumpUntil([&] { return after.count >= 0; }));
    // Three mails were unread at first and one was opened, which leaves two.
    EXPECT_EQ(after.count, 2) << "the opened mail stays read";
    EXPECT_EQ(stored(id).gold, grant + 5000);
}

}  // namespace
}  // namespace e2e
