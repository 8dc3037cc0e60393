// Changes of money are all-or-nothing: a claim that cannot be paid is not recorded either.
#include "server/store/AccountStore.h"
#include "server/store/BankStore.h"
#include "server/store/ItemStore.h"
#include "server/store/RewardStore.h"
#include "server/store/Schema.h"

#include <gtest/gtest.h>

namespace kelp::server {
namespace {

// Checks the stores directly, without a server, on a database in memory that is made anew for each
// test with one account of 100 gold. The reward and bank stores work through the account store,
// while the item store uses the database itself. A test makes a change, then looks at the answer,
// the balance and the number of rows in money_log, because a refused change must leave the last
// two as they were.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = Database::open(":memory:", nullptr);
        ASSERT_TRUE(db_ && createSchema(*db_));
        accounts_ = std::make_unique<AccountStore>(*db_);
        rewards_ = std::make_unique<RewardStore>(*accounts_);
        ASSERT_TRUE(accounts_->ready() && rewards_->ready());
        Account a;
        a.account = "saver";
        a.nickName = "saver";
        a.passwordHash = "h";
        a.gold = 100;
        // Creating the account writes the first row of its money log, so tests count from 1. The
        // new id is filled into the record passed in.
        ASSERT_EQ(accounts_->create(a, {}, 1), AccountStore::Created::Ok);
        user_ = a.userId;
    }
    int64_t logLines() {
        auto count = db_->prepare("SELECT COUNT(*) FROM money_log WHERE user_id = ?1");
        count.bind(1, int64_t{user_}).step();
        return count.columnInt(0);
    }
    // The stores are built on the database and are declared after it, so they are destroyed before
    // it. Keep this order.
    std::unique_ptr<Database> db_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<RewardStore> rewards_;
    uint32_t user_ = 0;
};

TEST_F(StoreTest, MoneyNeverGoesBelowZeroAndEveryChangeIsLogged) {
    EXPECT_EQ(logLines(), 1) << "the starting grant";
    // Spending exactly what is there is allowed and leaves 0; one gold more is refused.
    EXPECT_TRUE(accounts_->applyMoney(user_, {-100, 0, 0}, "spend", 2));
    EXPECT_FALSE(accounts_->applyMoney(user_, {-1, 0, 0}, "overspend", 3));
    EXPECT_FALSE(accounts_->applyMoney(user_ + 99, {5, 0, 0}, "nobody", 3));
    EXPECT_EQ(accounts_->findByUserId(user_)->gold, 0);
    // The starting grant and the one spend: neither the overspend nor the unknown user added a
    // row.
    EXPECT_EQ(logLines(), 2);
}

TEST_F(StoreTest, AClaimThatCannotBePaidIsNotRecorded) {
    // 500 is more than the 100 owned. Had the failed claim been recorded, the same claim for 50
    // would be answered as already claimed.
    EXPECT_EQ(rewards_->claimOnce(user_, "fee", 1, {-500, 0, 0}, 2), RewardStore::Claim::Failed);
    EXPECT_FALSE(rewards_->hasClaimed(user_, "fee", 1));
    EXPECT_EQ(rewards_->claimOnce(user_, "fee", 1, {-50, 0, 0}, 2), RewardStore::Claim::Granted);
    EXPECT_EQ(rewards_->claimOnce(user_, "fee", 1, {-50, 0, 0}, 2), RewardStore::Claim::AlreadyClaimed);
    // Paid once: 100 less 50, with the repeated claim taking nothing.
    EXPECT_EQ(accounts_->findByUserId(user_)->gold, 50);
}

TEST_F(StoreTest, LimitedGiftCodesRunOut) {
    // The code gives 10 gold, and the last field allows one use in all, shared by all players.
    ASSERT_TRUE(rewards_->putCode({4242, {10, 0, 0}, std::nullopt, 1}));
    Account other;
    other.account = "other";
    other.nickName = "other";
    other.passwordHash = "h";
    ASSERT_EQ(accounts_->create(other, {}, 1), AccountStore::Created::Ok);
    EXPECT_EQ(rewards_->redeem(user_, 4242, 2, nullptr), RewardStore::Redeem::Granted);
    // This player never used the code, so the refusal is due to its total and not to a repeat.
    EXPECT_EQ(rewards_->redeem(other.userId, 4242, 2, nullptr), RewardStore::Redeem::UsedUp);
    // Seeding the code again does not give it new uses.
    ASSERT_TRUE(rewards_->putCode({4242, {10, 0, 0}, std::nullopt, 1}));
    EXPECT_EQ(rewards_->redeem(other.userId, 4242, 2, nullptr), RewardStore::Redeem::UsedUp);
}

TEST_F(StoreTest, AnOlderDatabaseIsBroughtUpToTheCurrentSchema) {
    // What a database of the first version holds: none of the later tables, version 1.
    ASSERT_TRUE(db_->exec("DROP TABLE mail_rankings; DROP TABLE mails; DROP TABLE items; "
                          "UPDATE meta SET value = '1' WHERE key = 'schema'"));
    // Runs a second time on a database that already holds accounts, so it must add the missing
    // tables without touching the rest.
    ASSERT_TRUE(createSchema(*db_));
    auto version = db_->prepare("SELECT value FROM meta WHERE key = 'schema'");
    ASSERT_EQ(version.step(), Statement::Step::Row);
    EXPECT_EQ(version.columnText(0), std::to_string(kSchemaVersion));
    ItemStore items(*db_);
    EXPECT_TRUE(items.ready());
    // A change that succeeds shows that the table of items is back and usable, not only that the
    // version was raised.
    EXPECT_TRUE(items.change(user_, 1000, 3, "test", 2));
    EXPECT_EQ(accounts_->findByUserId(user_)->gold, 100) << "the accounts are kept";
}

TEST_F(StoreTest, BankMovesAreAllOrNothing) {
    BankStore bank(*accounts_);
    ASSERT_TRUE(bank.ready());
    BankStore::Balances after;
    // One more than the gold owned, and then one from an empty bank: both sides of the move are
    // checked.
    EXPECT_EQ(bank.deposit(user_, 101, 2, &after), BankStore::Move::NotEnough);
    EXPECT_EQ(bank.withdraw(user_, 1, 2, &after), BankStore::Move::NotEnough);
    EXPECT_EQ(logLines(), 1) << "a refused move logs nothing";
    EXPECT_EQ(bank.deposit(user_, 100, 2, &after), BankStore::Move::Done);
    EXPECT_EQ(after.gold, 0);
    // The whole amount changes place, so gold and bank together are still 100.
    EXPECT_EQ(after.bank, 100);
    // A move changes two balances but adds a single row.
    EXPECT_EQ(logLines(), 2);
}

}  // namespace
}  // namespace kelp::server
