// The seated players' money and items: every change of a turn in one transaction that nobody
// else sees before the turn ends (a skill's item and the diamonds it cost together), the totals the store holds whoever moved them, a plaza transaction that
// ends the open turn first, and a turn that cannot commit is rolled back and says so.
#include "server/core/ServerLog.h"
#include "server/store/MoneyLedger.h"
#include "server/store/Schema.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kelp::server {
namespace {

struct Told : MoneyLedger::Listener {
    void onTurnEnded(bool committed) override { ends.push_back(committed); }
    std::vector<bool> ends;
};

class MoneyLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = Database::open(path_, nullptr);
        ASSERT_TRUE(db_ && createSchema(*db_));
        accounts_ = std::make_unique<AccountStore>(*db_);
        ASSERT_TRUE(accounts_->ready());
        for (const char* name : {"ann", "bob"}) {
            Account a;
            a.account = a.nickName = name;
            a.passwordHash = "h";
            a.gold = 1000;
            ASSERT_EQ(accounts_->create(a, {}, 1), AccountStore::Created::Ok);
            users_.push_back(a.userId);
        }
        ledger_ = std::make_unique<MoneyLedger>(*accounts_, loop_, [] { return int64_t{5}; }, log_);
        // A second connection, as a crashed server's successor would read the file.
        reader_ = Database::open(path_, nullptr);
        ASSERT_TRUE(reader_);
    }
    void TearDown() override {
        ledger_.reset();
        accounts_.reset();
        db_.reset();
        reader_.reset();
    }
    int64_t storedGold(uint32_t user) {
        auto read = reader_->prepare("SELECT gold FROM accounts WHERE user_id = ?1");
        read.bind(1, int64_t{user}).step();
        return read.columnInt(0);
    }
    int64_t logged(const char* reason) {
        auto count = reader_->prepare("SELECT COUNT(*) FROM money_log WHERE reason = ?1");
        count.bind(1, std::string_view(reason)).step();
        return count.columnInt(0);
    }

    testsupport::TempDir dir_{"kelp-ledger"};
    std::string path_ = dir_.file("kelp.db");
    std::unique_ptr<Database> db_, reader_;
    std::unique_ptr<AccountStore> accounts_;
    asio::io_context loop_;
    ServerLog log_ = ServerLog::silent();
    std::unique_ptr<MoneyLedger> ledger_;
    std::vector<uint32_t> users_;
};

TEST_F(MoneyLedgerTest, ATurnsChangesCommitTogetherWhenTheTurnEnds) {
    Told table1, table2;
    MoneyLedger::Balance balance;
    ASSERT_TRUE(ledger_->change(users_[0], {-10, 0, 0}, "shot", &table1, balance));
    EXPECT_EQ(balance.gold, 990);
    ASSERT_TRUE(ledger_->change(users_[0], {-10, 0, 0}, "shot", &table1, balance));
    ASSERT_TRUE(ledger_->change(users_[1], {25, 2, 0}, "catch", &table2, balance));
    EXPECT_EQ(balance.gold, 1025);
    EXPECT_EQ(balance.diamond, 2);
    EXPECT_TRUE(ledger_->saveProgress(users_[1], 2, 40, &table2));

    // Nobody outside the turn sees it yet, and nobody has been told.
    EXPECT_EQ(storedGold(users_[0]), 1000);
    EXPECT_EQ(logged("shot"), 0);
    EXPECT_TRUE(table1.ends.empty());

    // The end of the loop's turn: a task posted behind the turn's handlers.
    EXPECT_EQ(loop_.poll(), 1u);
    EXPECT_EQ(storedGold(users_[0]), 980);
    EXPECT_EQ(storedGold(users_[1]), 1025);
    EXPECT_EQ(logged("shot"), 2);
    EXPECT_EQ(table1.ends, std::vector<bool>{true});
    EXPECT_EQ(table2.ends, std::vector<bool>{true});
    EXPECT_EQ(ledger_->stats().turns, 1u);
    EXPECT_EQ(ledger_->stats().largestTurn, 4u);
    EXPECT_EQ(accounts_->findByUserId(users_[1])->experience, 40);

    // A refused change (below zero) changes nothing and tells nothing; the store's totals stand,
    // whoever moved them meanwhile.
    ASSERT_TRUE(accounts_->applyMoney(users_[0], {500, 0, 0}, "bank", 6));
    EXPECT_FALSE(ledger_->change(users_[0], {-5000, 0, 0}, "shot", &table1, balance));
    ASSERT_TRUE(ledger_->change(users_[0], {-1, 0, 0}, "shot", &table1, balance));
    EXPECT_EQ(balance.gold, 1479);
    ledger_->commit();
    EXPECT_EQ(storedGold(users_[0]), 1479);
}

TEST_F(MoneyLedgerTest, AnotherTransactionEndsTheOpenTurnFirstAndAForgottenListenerHearsNothing) {
    Told table, gone;
    MoneyLedger::Balance balance;
    ASSERT_TRUE(ledger_->change(users_[0], {-10, 0, 0}, "shot", &table, balance));
    ASSERT_TRUE(ledger_->change(users_[1], {-10, 0, 0}, "shot", &gone, balance));
    ledger_->forget(&gone);
    // A plaza request in the middle of the turn: its own transaction commits on its own.
    ASSERT_TRUE(accounts_->applyMoney(users_[1], {100, 0, 0}, "daily", 6));
    EXPECT_EQ(table.ends, std::vector<bool>{true});
    EXPECT_TRUE(gone.ends.empty());
    EXPECT_EQ(storedGold(users_[0]), 990);
    EXPECT_EQ(storedGold(users_[1]), 1090);
    EXPECT_FALSE(ledger_->turnOpen());
    loop_.poll();  // the turn's own end finds nothing left to do
    EXPECT_EQ(table.ends.size(), 1u);
}

TEST_F(MoneyLedgerTest, ATurnThatCannotCommitIsRolledBackAndSaysSo) {
    // A deferred check that fails at the commit, as a full disk would.
    ASSERT_TRUE(db_->exec("CREATE TABLE strict(user_id INTEGER REFERENCES accounts(user_id) DEFERRABLE INITIALLY DEFERRED)"));
    Told table;
    MoneyLedger::Balance balance;
    ASSERT_TRUE(ledger_->change(users_[0], {-10, 0, 0}, "shot", &table, balance));
    ASSERT_TRUE(db_->exec("INSERT INTO strict VALUES(999)"));
    ledger_->commit();
    EXPECT_EQ(table.ends, std::vector<bool>{false});
    EXPECT_EQ(ledger_->stats().failedTurns, 1u);
    EXPECT_EQ(storedGold(users_[0]), 1000);
    EXPECT_EQ(accounts_->findByUserId(users_[0])->gold, 1000);

    // The next turn starts clean.
    ASSERT_TRUE(ledger_->change(users_[0], {-10, 0, 0}, "shot", &table, balance));
    ledger_->commit();
    EXPECT_EQ(storedGold(users_[0]), 990);
}

TEST_F(MoneyLedgerTest, ItemsChangeInTheSameTurnAsTheMoneyTheyCost) {
    auto storedItems = [&](uint32_t user, uint32_t item) {
        auto read = reader_->prepare("SELECT count FROM items WHERE user_id = ?1 AND item_id = ?2");
        read.bind(1, int64_t{user}).bind(2, int64_t{item});
        return read.step() == Statement::Step::Row ? read.columnInt(0) : 0;
    };
    Told table;
    MoneyLedger::Balance balance;
    int64_t count = -1;
    ASSERT_TRUE(ledger_->change(users_[0], {0, 5, 0}, "grant", &table, balance));
    ledger_->commit();

    // A bomb bought: the diamonds go and the bomb comes in one turn.
    ASSERT_TRUE(ledger_->change(users_[0], {0, -5, 0}, "buy skill", &table, balance));
    ASSERT_TRUE(ledger_->changeItem(users_[0], 1005, 1, "buy skill", &table, count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(storedItems(users_[0], 1005), 0) << "nobody sees half a purchase";
    ledger_->commit();
    EXPECT_EQ(storedItems(users_[0], 1005), 1);
    EXPECT_EQ(accounts_->findByUserId(users_[0])->diamond, 0);

    // Spending more than is owned is refused and leaves the count as it is.
    EXPECT_FALSE(ledger_->changeItem(users_[0], 1005, -2, "bomb", &table, count));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(ledger_->changeItem(users_[0], 1005, -1, "bomb", &table, count));
    EXPECT_EQ(count, 0);
    ledger_->commit();
    EXPECT_EQ(storedItems(users_[0], 1005), 0);

    // A turn that cannot commit takes the item back with the money.
    ASSERT_TRUE(db_->exec("CREATE TABLE strict(user_id INTEGER REFERENCES accounts(user_id) DEFERRABLE INITIALLY DEFERRED)"));
    ASSERT_TRUE(ledger_->change(users_[1], {-10, 0, 0}, "shot", &table, balance));
    ASSERT_TRUE(ledger_->changeItem(users_[1], 1000, 3, "drop", &table, count));
    ASSERT_TRUE(db_->exec("INSERT INTO strict VALUES(999)"));
    ledger_->commit();
    EXPECT_EQ(storedItems(users_[1], 1000), 0);
    EXPECT_EQ(storedGold(users_[1]), 1000);
    EXPECT_TRUE(ledger_->items(users_[1]).empty());
}

}  // namespace
}  // namespace kelp::server
