// The backpack: the item list and gifts to another player by game id, moved in one transaction.
#include "ServerFixture.h"
#include "server/plaza/PlazaService.h"

namespace kelp::server::test {
namespace {

// Every test begins with a server of its own, two accounts and 60 of item 1002 with the giver.
// That is enough for one gift of 50, the smallest allowed, with 10 left over.
class BackpackTest : public ServerFixture {
protected:
    void SetUp() override {
        startServer();
        giver_ = registerAccount("giver", "pw");
        taker_ = registerAccount("taker", "pw");
        server_->runOnLoop([&](plaza::PlazaService& plaza) {
            ASSERT_TRUE(plaza.services().items().change(giver_.userId, 1002, 60, "test", kNoon));
        });
    }
    // The answer is sixteen slots of 12 bytes followed by the number in use, 16 * 12 + 4 = 196. A
    // slot has the item id at 0 and its count at 4.
    std::map<uint32_t, int32_t> items(uint32_t userId) {
        auto answer = connected()->request(300, 238, userIdRecord(userId));
        EXPECT_TRUE(answer && answer->sub == 239 && answer->payload.size() == 196);
        std::map<uint32_t, int32_t> stock;
        // EXPECT only records a failure, so the helper has to leave by itself before reading a
        // malformed answer.
        if (!answer || answer->payload.size() != 196) return stock;
        const uint32_t used = le32(answer->payload, 192);
        // The second bound keeps a wrong count from reading beyond the slots.
        for (uint32_t i = 0; i < used && i < 16; ++i)
            stock[le32(answer->payload, 12 * i)] = static_cast<int32_t>(le32(answer->payload, 12 * i + 4));
        return stock;
    }
    // Returns the result code and what the giver has left; -1 for both stands for a missing or
    // malformed answer and matches no expected pair.
    std::pair<int32_t, int32_t> give(uint32_t item, uint32_t count, uint32_t target) {
        auto answer = connected()->request(300, 240, itemGift(giver_.userId, item, count, target));
        EXPECT_TRUE(answer && answer->sub == 241 && answer->payload.size() == 12);
        if (!answer || answer->payload.size() != 12) return {-1, -1};
        return {static_cast<int32_t>(le32(answer->payload, 0)), static_cast<int32_t>(le32(answer->payload, 8))};
    }
    LogonAnswer giver_, taker_;
};

TEST_F(BackpackTest, GiftsMoveItemsToAnotherGameId) {
    EXPECT_EQ(items(taker_.userId), (std::map<uint32_t, int32_t>{{1000, 10}, {1001, 10}, {1003, 5}})) << "the starter";
    struct Case {
        uint32_t item, count, target;
        int32_t result, remaining;
        const char* what;
    };
    // These run before the successful gift because each relies on the stock still being 60: 49 is
    // one below the minimum, 61 one above the stock. Item 2000 reports 0, as the giver has none.
    const Case refused[] = {
        {1002, 49, taker_.gameId, 5, 60, "below the smallest gift"},
        {1002, 50, giver_.gameId, 3, 60, "one's own id"},
        {1002, 50, 4242, 2, 60, "unknown id"},
        {1002, 61, taker_.gameId, 4, 60, "more than owned"},
        {2000, 50, taker_.gameId, 1, 0, "not a skill item"},
    };
    for (const Case& c : refused)
        EXPECT_EQ(give(c.item, c.count, c.target), std::make_pair(c.result, c.remaining)) << c.what;

    EXPECT_EQ(give(1002, 50, taker_.gameId), std::make_pair(0, 10));
    // The starter items have no 1002, so all 50 come from the gift.
    EXPECT_EQ(items(taker_.userId)[1002], 50);
    EXPECT_EQ(items(giver_.userId)[1002], 10);
}

TEST_F(BackpackTest, AFullBackpackTakesNoNewKind) {
    server_->runOnLoop([&](plaza::PlazaService& plaza) {
        ItemStore& items = plaza.services().items();
        // From the three starter kinds this adds items 3000 to 3012, which makes sixteen. The
        // assertion also ends the loop if an item cannot be added, as the list would then never
        // grow.
        for (uint32_t item = 3000; items.list(taker_.userId).size() < 16; ++item)
            ASSERT_TRUE(items.change(taker_.userId, item, 1, "test", kNoon));
    });
    EXPECT_EQ(give(1002, 50, taker_.gameId).first, 7);
    // A gift to oneself still gets its own code, 3.
    EXPECT_EQ(give(1002, 50, giver_.gameId).first, 3);
}

TEST_F(BackpackTest, AGiftThatCannotArriveLeavesTheGiversItems) {
    // Both start at values the test does not expect, so it cannot pass unless the call sets them.
    int64_t remaining = -1;
    ItemStore::Gift outcome = ItemStore::Gift::Given;
    // Goes straight to the store, because over the network an unknown game id is already refused
    // with code 2.
    server_->runOnLoop([&](plaza::PlazaService& plaza) {
        // No such account: the receiving half fails, and with it the whole gift.
        outcome = plaza.services().items().give(giver_.userId, 99999, 1002, 50, kNoon, &remaining);
    });
    EXPECT_EQ(outcome, ItemStore::Gift::Failed);
    EXPECT_EQ(remaining, 60);
}

}  // namespace
}  // namespace kelp::server::test
