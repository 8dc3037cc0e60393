// Gifts end to end: one player gives items to another's game id through the client's mission;
// both backpacks are the same in the clients and in the database after the server restarts.
#include "ServicesE2E.h"

#include "plaza/BackPackMission.h"

namespace e2e {
namespace {

// Sends gifts between two accounts that take turns in one client, and checks both backpacks
// through the client and in the server's store. Every list or gift request uses a fresh sink and
// mission, so an earlier answer can't be mistaken for the new one. Gifts are addressed by game id
// while the store is keyed by user id, so the test keeps both for the taker. Results are compared
// as "result remaining", for example "0 10" after 50 of 60 items are given.
struct BackPackRecorder : IBackPackSink {
    std::map<int, int> items;
    bool listed = false;
    std::vector<std::string> gifts;
    void onBackPackRes(CMD_KELP_GET_ITEM_INFO_RET* list) override {
        items.clear();
        for (uint32_t i = 0; i < list->dwCount && i < 16; ++i) items[list->items[i].nItemID] = list->items[i].nCount;
        listed = true;
    }
    void onGiveRes(CMD_KELP_GIVE_ITEM_RET* result) override {
        gifts.push_back(std::to_string(result->nResult) + " " + std::to_string(result->nRemaining));
    }
};

class GiftE2ETest : public ServicesE2ETest {
protected:
    std::map<int, int> backpack() {
        BackPackRecorder sink;
        BackPackMission mission;
        mission.setBackPackSink(&sink);
        mission.onGetBackPackInfo();
        // The listed flag tells an empty backpack from a missing answer, since both leave the map
        // empty.
        EXPECT_TRUE(pumpUntil([&] { return sink.listed; }));
        return sink.items;
    }
    std::string give(int target, int item, int count) {
        BackPackRecorder sink;
        BackPackMission mission;
        mission.setBackPackSink(&sink);
        mission.onGive(target, item, count);
        if (!pumpUntil([&] { return !sink.gifts.empty(); })) return "(nothing)";
        return sink.gifts[0];
    }
};

TEST_F(GiftE2ETest, AGiftBetweenTwoPlayersStaysAfterARestart) {
    registerAndLogOn("taker", "pw");
    const uint32_t takerId = user().dwUserID;
    // Saved before the second logon, after which user() describes the giver.
    const int takerGameId = static_cast<int>(user().dwGameID);
    registerAndLogOn("giver", "pw");
    const uint32_t giverId = user().dwUserID;
    onServer([&](kelp::server::plaza::PlazaService& plaza) {
        // The items go straight into the store. The later exact counts, 60 here and 50 for the
        // taker, also rely on new accounts starting without item 1002.
        ASSERT_TRUE(plaza.services().items().change(giverId, 1002, 60, "test", kNoon));
    });
    EXPECT_EQ(backpack()[1002], 60);
    // The three refusals each report 60 remaining, so none of them took items before failing. Only
    // the last gift, with a count of exactly fifty, goes through: 60 - 50 = 10.
    EXPECT_EQ(give(takerGameId, 1002, 49), "5 60") << "below fifty";
    EXPECT_EQ(give(static_cast<int>(user().dwGameID), 1002, 50), "3 60") << "to oneself";
    EXPECT_EQ(give(takerGameId + 1000, 1002, 50), "2 60") << "nobody has that id";
    EXPECT_EQ(give(takerGameId, 1002, 50), "0 10");

    restartServer();
    logOn("giver", "pw");
    EXPECT_EQ(backpack()[1002], 10);
    logOn("taker", "pw");
    EXPECT_EQ(backpack()[1002], 50);
    onServer([&](kelp::server::plaza::PlazaService& plaza) {
        EXPECT_EQ(plaza.services().items().count(giverId, 1002), 10);
        EXPECT_EQ(plaza.services().items().count(takerId, 1002), 50);
    });
}

}  // namespace
}  // namespace e2e
