// The store as several server processes share it: two connections to one store (a plaza and a
// room process) change the same accounts at once and no coin is lost or counted twice, a
// sign-in or a mail's attachment decided on by both is paid once, and every store's statements
// run on the back end. Each case runs on both back ends.
#include "StoreBackends.h"
#include "server/store/BankStore.h"
#include "server/store/ContestStore.h"
#include "server/store/MailStore.h"
#include "server/store/RewardStore.h"
#include "server/store/Schema.h"
#include "server/store/SignInStore.h"
#include "server/store/WeaponStore.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelp::server {
namespace {

using test::StoreBackend;

// One process's view of the store: its own connection and stores.
struct Process {
    // If the connection or the schema fails, the stores stay null and ready() reports it, so a
    // caller must check ready() before using them. Accounts and items come first because other
    // stores are built on them. The second process runs createSchema over tables that already
    // exist, and this has to succeed too.
    explicit Process(const std::string& target) : db(Database::open(target, nullptr)) {
        if (!db || !createSchema(*db)) return;
        accounts = std::make_unique<AccountStore>(*db);
        items = std::make_unique<ItemStore>(*db);
        mail = std::make_unique<MailStore>(*accounts, *items);
        signIns = std::make_unique<SignInStore>(*accounts);
        bank = std::make_unique<BankStore>(*accounts);
        rewards = std::make_unique<RewardStore>(*accounts);
        weapons = std::make_unique<WeaponStore>(*db);
        contests = std::make_unique<ContestStore>(*db);
    }
    bool ready() const {
        // The stores are created together, so a non-null accounts means the other pointers can be
        // followed as well.
        return accounts && accounts->ready() && items->ready() && mail->ready() && signIns->ready() && bank->ready() &&
               rewards->ready() && weapons->ready();
    }
    // Declared first and therefore destroyed last, after the stores built on this connection.
    std::unique_ptr<Database> db;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<ItemStore> items;
    std::unique_ptr<MailStore> mail;
    std::unique_ptr<SignInStore> signIns;
    std::unique_ptr<BankStore> bank;
    std::unique_ptr<RewardStore> rewards;
    std::unique_ptr<WeaponStore> weapons;
    std::unique_ptr<ContestStore> contests;
};

class SharedStoreTest : public ::testing::TestWithParam<StoreBackend> {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the null processes are never
        // touched.
        if (!target_.available()) GTEST_SKIP() << target_.reason();
        // The plaza creates the schema before the room connects, so the two do not race to set up
        // the tables.
        plaza_ = std::make_unique<Process>(target_.target());
        ASSERT_TRUE(plaza_->ready()) << (plaza_->db ? plaza_->db->lastError() : "no connection");
        room_ = std::make_unique<Process>(target_.target());
        ASSERT_TRUE(room_->ready());
        // Accounts are created through the plaza only; the checks read them mostly through the
        // room. create() fills in the user id, which makes users_[0] ann and users_[1] bob.
        for (const char* name : {"ann", "bob"}) {
            Account a;
            a.account = a.nickName = name;
            a.passwordHash = "h";
            a.gold = 1000;
            ASSERT_EQ(plaza_->accounts->create(a, {}, 1), AccountStore::Created::Ok) << plaza_->db->lastError();
            users_.push_back(a.userId);
        }
    }
    // Reads over the room's connection, so a change made by the plaza shows here only once it is
    // committed. The user must exist, as the result is followed without a check.
    int64_t gold(uint32_t user) { return room_->accounts->findByUserId(user)->gold; }
    int64_t loggedGold(uint32_t user) {
        // SUM over no rows is NULL in SQL; COALESCE turns it into 0 for a user without log
        // entries.
        auto sum = room_->db->prepare("SELECT COALESCE(SUM(gold), 0), COUNT(*) FROM money_log WHERE user_id = ?1");
        sum.bind(1, int64_t{user}).step();
        return sum.columnInt(0);
    }

    // Declared before the two processes, so it outlives their connections when the fixture is torn
    // down.
    test::StoreTarget target_{GetParam()};
    std::unique_ptr<Process> plaza_, room_;
    std::vector<uint32_t> users_;
};

KELP_ON_BOTH_STORES(SharedStoreTest);

TEST_P(SharedStoreTest, TwoProcessesChangingOneAccountAtOnceLoseNoCoin) {
    // The room takes 30 turns of five changes of -2, which is 300 coins; the plaza adds 150 times
    // 3, which is 450. Even if the room ran first the balance would not fall below 700, so no
    // change can fail for want of coins.
    constexpr int kChanges = 150;
    // The room's changes come in turns of several, as the tables make them; the plaza's one by one.
    std::thread room([&] {
        for (int turn = 0; turn < kChanges / 5; ++turn) {
            // The lambda's result says whether all five changes went through. The thread does not
            // look at the outcome itself; a lost turn would show in the final balance.
            room_->db->transaction([&] {
                for (int i = 0; i < 5; ++i)
                    if (!room_->accounts->applyMoneyInTransaction(users_[0], {-2, 0, 0}, "shot", 2)) return false;
                return true;
            });
        }
    });
    int plazaDone = 0;
    // Adds up the boolean results, so plazaDone counts the changes that were accepted.
    for (int i = 0; i < kChanges; ++i) plazaDone += plaza_->accounts->applyMoney(users_[0], {3, 0, 0}, "daily", 2);
    // The join must come before the checks, because gold() and loggedGold() use the room's
    // connection, which the thread has been using.
    room.join();
    EXPECT_EQ(plazaDone, kChanges);
    EXPECT_EQ(gold(users_[0]), 1000 + 3 * kChanges - 2 * kChanges);
    // Both sides are 1150, from 1000 + 450 - 300. The sum can match only if the starting 1000 is
    // logged too.
    EXPECT_EQ(loggedGold(users_[0]), gold(users_[0])) << "every change is in the log once";
}

TEST_P(SharedStoreTest, WhatTwoProcessesBothDecidedOnIsPaidOnce) {
    // Both read the player as never signed in and decide to pay today's sign-in.
    const SignInState before = plaza_->signIns->state(users_[0]);
    // Both reads happen before either write. This reproduces the race in a fixed order, without
    // threads.
    EXPECT_EQ(room_->signIns->state(users_[0]).lastDay, before.lastDay);
    SignInState next{100, 1, 5, 1};
    // The pair with before.lastDay is what the caller believes is stored. The plaza's record moves
    // the last day to 100, so the room's identical call no longer matches, returns false and pays
    // nothing: 1000 + 50 = 1050.
    EXPECT_TRUE(plaza_->signIns->record(users_[0], {before.lastDay, -1}, next, 50, "sign_in", 2));
    EXPECT_FALSE(room_->signIns->record(users_[0], {before.lastDay, -1}, next, 50, "sign_in", 2));
    EXPECT_EQ(gold(users_[0]), 1050);
    EXPECT_EQ(room_->signIns->state(users_[0]).lastDay, 100);
    // The next day's sign-in over what is stored now goes through.
    EXPECT_TRUE(room_->signIns->record(users_[0], {100, -1}, {101, 2, 5, 2}, 50, "sign_in", 3));

    // A mail's attachment taken from both.
    Mail gift;
    gift.userId = users_[1];
    gift.kind = MailKind::Reward;
    gift.sender = "kelp";
    gift.title = "gift";
    gift.attachmentKind = AttachmentKind::Gold;
    gift.attachmentAmount = 70;
    gift.sentAt = 2;
    gift.ranking = {{"ann", 3}, {"bob", 1}};
    const uint32_t id = plaza_->mail->post(gift);
    ASSERT_NE(id, 0u) << plaza_->db->lastError();
    // The plaza's take pays 70 and marks the mail, and the room finds that mark through its own
    // connection. Balance and log both end at 1070, so neither a second payment nor a second log
    // entry was made.
    EXPECT_EQ(plaza_->mail->take(users_[1], id, 3), MailStore::Take::Paid);
    EXPECT_EQ(room_->mail->take(users_[1], id, 3), MailStore::Take::AlreadyTaken);
    EXPECT_EQ(gold(users_[1]), 1070);
    EXPECT_EQ(loggedGold(users_[1]), 1070);
}

// Calls alternate between the two processes on purpose: a result written by one is usually checked
// through the other, so it must have reached the shared store and not just one process's memory.
TEST_P(SharedStoreTest, EveryStoresStatementsRunOnTheBackEnd) {
    Mail notice;
    notice.userId = users_[0];
    notice.kind = MailKind::Match;
    notice.sender = "match";
    notice.title = "results";
    // Text outside ASCII and a ranking list are included to show that both come back unchanged
    // from the store.
    notice.body = "第一名";
    notice.ranking = {{"ann", 3}, {"bob", 1}};
    const uint32_t first = room_->mail->post(notice);
    const uint32_t second = room_->mail->post(notice);
    ASSERT_GT(second, first);
    // The second argument limits the list: two mails are stored, one is asked for, and it must be
    // the one with the higher id.
    auto listed = plaza_->mail->list(users_[0], 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].mailId, second) << "newest first";
    EXPECT_EQ(plaza_->mail->find(first)->ranking.size(), 2u);
    EXPECT_EQ(plaza_->mail->find(first)->body, "第一名");
    EXPECT_EQ(plaza_->mail->unreadCount(users_[0]), 2);
    EXPECT_TRUE(plaza_->mail->markRead(first));
    EXPECT_EQ(room_->mail->unreadCount(users_[0]), 1);

    // Buying 5 and then 2 makes 7, and the gift of 4 leaves 3. The same gift again asks for more
    // than those 3, so it is refused and the receiver still holds 4.
    EXPECT_TRUE(plaza_->items->change(users_[0], 1000, 5, "buy", 2));
    EXPECT_TRUE(plaza_->items->change(users_[0], 1000, 2, "buy", 2));
    int64_t left = 0;
    EXPECT_EQ(room_->items->give(users_[0], users_[1], 1000, 4, 3, &left), ItemStore::Gift::Given);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(room_->items->give(users_[0], users_[1], 1000, 4, 3, &left), ItemStore::Gift::NotEnough);
    EXPECT_EQ(plaza_->items->count(users_[1], 1000), 4);

    BankStore::Balances after;
    EXPECT_EQ(plaza_->bank->deposit(users_[0], 400, 2, &after), BankStore::Move::Done);
    EXPECT_EQ(after.bank, 400);
    // One failure from each process for day 7 must add up to 2, so the count lives in the store.
    EXPECT_TRUE(plaza_->bank->addFailure(users_[0], 7));
    EXPECT_TRUE(room_->bank->addFailure(users_[0], 7));
    EXPECT_EQ(plaza_->bank->failures(users_[0], 7), 2);
    // Sets a hash only where none is stored, so the second process cannot replace the first one's.
    EXPECT_TRUE(plaza_->bank->setFirstPasswordHash(users_[0], "x"));
    EXPECT_FALSE(room_->bank->setFirstPasswordHash(users_[0], "y"));

    EXPECT_EQ(plaza_->rewards->addShare(users_[0], 9), 1);
    EXPECT_EQ(room_->rewards->addShare(users_[0], 9), 2);
    uint32_t next = 500000;
    // The lambda supplies candidate codes, and the first one, 500000, is kept. The room's call
    // finds the stored code and returns it instead of a new candidate.
    const uint32_t code = plaza_->rewards->ownCode(users_[0], {10, 0, 0}, [&] { return next++; });
    EXPECT_EQ(code, 500000u);
    EXPECT_EQ(room_->rewards->ownCode(users_[0], {10, 0, 0}, [&] { return next++; }), code);
    EXPECT_EQ(room_->rewards->redeem(users_[1], code, 3, nullptr), RewardStore::Redeem::Granted);
    // The redemption was recorded through the room, and the plaza must see it to refuse the second
    // one.
    EXPECT_EQ(plaza_->rewards->redeem(users_[1], code, 3, nullptr), RewardStore::Redeem::AlreadyUsed);

    // Weapon 3 is added before weapon 1, yet owned() lists 1 first: the order is by number, not by
    // time of adding.
    EXPECT_EQ(plaza_->weapons->add(users_[0], 3), WeaponStore::Added::New);
    EXPECT_EQ(room_->weapons->add(users_[0], 3), WeaponStore::Added::Owned);
    EXPECT_EQ(room_->weapons->add(users_[0], 1), WeaponStore::Added::New);
    EXPECT_EQ(plaza_->weapons->owned(users_[0]), (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(plaza_->weapons->remove(users_[0], 1));
    EXPECT_EQ(room_->weapons->owned(users_[0]), (std::vector<uint32_t>{3}));

    const int64_t entry = plaza_->contests->addMatchEntry(users_[0], 1, 1, 50, 2);
    EXPECT_GT(entry, 0);
    EXPECT_GT(room_->contests->addMatchEntry(users_[1], 1, 1, 50, 2), entry);
    EXPECT_TRUE(room_->contests->setMatchScore(entry, 900));
    // Duel numbers continue across processes: once the plaza holds a stake under its number, the
    // room gets the one after it.
    const int64_t duel = plaza_->contests->nextDuel();
    EXPECT_TRUE(plaza_->contests->holdStake(duel, users_[0], 100));
    EXPECT_EQ(room_->contests->nextDuel(), duel + 1);
    EXPECT_EQ(room_->contests->heldStakes().size(), 1u);
    // Settling returns true just for the call that closes the stake, so a second process cannot
    // settle it again.
    EXPECT_TRUE(room_->contests->settleStake(duel, users_[0]));
    EXPECT_FALSE(plaza_->contests->settleStake(duel, users_[0])) << "settled once";
    TaskProgress task;
    task.taskId = 2;
    task.caught[0] = 3;
    EXPECT_TRUE(plaza_->contests->saveTask(users_[0], 9, task));
    // Saving the same task for the same day again replaces the progress, 3 becoming 4, and adds no
    // second entry.
    task.caught[0] = 4;
    EXPECT_TRUE(room_->contests->saveTask(users_[0], 9, task));
    EXPECT_EQ(plaza_->contests->currentTask(users_[0], 9)->caught[0], 4);
    EXPECT_TRUE(room_->contests->claimTask(users_[0], 9, 2));
    EXPECT_FALSE(plaza_->contests->claimTask(users_[0], 9, 2));
    // A late save after the claim still returns true but must not reopen the task: it stays
    // counted as claimed and does not come back as the current one.
    task.caught[0] = 5;
    EXPECT_TRUE(plaza_->contests->saveTask(users_[0], 9, task));
    EXPECT_EQ(room_->contests->claimedTasks(users_[0], 9), 1);
    EXPECT_FALSE(room_->contests->currentTask(users_[0], 9)) << "a claimed task keeps its progress";
    EXPECT_TRUE(plaza_->contests->addReliefClaim(users_[0], 9));
    EXPECT_TRUE(room_->contests->addReliefClaim(users_[0], 9));
    EXPECT_EQ(plaza_->contests->reliefClaims(users_[0], 9), 2);

    Account visitor;
    visitor.account = visitor.nickName = "guest_1";
    visitor.passwordHash = "h";
    visitor.visitor = true;
    // create() also fills in the game id. The visitor is the third account, made right after bob,
    // so its game id is bob's plus one.
    ASSERT_EQ(plaza_->accounts->create(visitor, "machine-1", 2), AccountStore::Created::Ok);
    EXPECT_EQ(room_->accounts->findVisitor("machine-1")->userId, visitor.userId);
    EXPECT_EQ(visitor.gameId, room_->accounts->findByUserId(users_[1])->gameId + 1);
    // The account name is already in use, so a second create fails even though it comes from the
    // other process.
    EXPECT_EQ(room_->accounts->create(visitor, "machine-1", 2), AccountStore::Created::NameTaken);
}

}  // namespace
}  // namespace kelp::server
