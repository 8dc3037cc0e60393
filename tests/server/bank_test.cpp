// The bank: the password's state, validation, setting and change (kept only as a slow hash),
// wrong passwords limited per hour, and coins moved between wallet and bank.
#include "ServerFixture.h"
#include "server/plaza/PlazaService.h"

namespace kelp::server::test {
namespace {

// The helpers send each request over a connection of its own, so what one request opens for the
// account, such as the bank, must hold for requests on other connections.
class BankTest : public ServerFixture {
protected:
    void SetUp() override {
        startServer();
        user_ = registerWithBank("saver", "pw", "123456");
    }

    // An empty `bank` registers without a bank password. It has to be tested before hashing,
    // because the MD5 of an empty text is itself a 32-digit digest.
    LogonAnswer registerWithBank(const std::string& name, const std::string& password, const std::string& bank) {
        auto answer = connected()->request(1, 3, registration(name, md5Hex(password), bank.empty() ? "" : md5Hex(bank)));
        EXPECT_TRUE(answer && answer->sub == 100);
        if (!answer || answer->sub != 100) return {};
        return parseLogonSuccess(answer->payload).value_or(LogonAnswer{});
    }

    // One request on a connection of its own; the answer must come with `answerSub`.
    Bytes ask(uint16_t sub, const Bytes& record, uint16_t answerSub) {
        auto answer = connected()->request(3, sub, record);
        EXPECT_TRUE(answer) << "3/" << sub;
        if (!answer) return {};
        EXPECT_EQ(answer->sub, answerSub) << "3/" << sub;
        return answer->payload;
    }
    // Returns 0 for no bank password, 1 for one that exists, 2 for a right and 3 for a wrong one;
    // 99 means an answer of the wrong size. A right password also opens the bank, so tests call
    // this for that effect too.
    uint32_t state(const std::string& bankPassword = "") {
        Bytes answer = ask(409, bankPasswordState(user_.userId, bankPassword.empty() ? "" : md5Hex(bankPassword)), 410);
        EXPECT_EQ(answer.size(), 12u);
        return answer.size() == 12 ? le32(answer, 0) : 99;
    }
    // 405 (gold, bank) or 406 (the message).
    struct Move {
        bool done = false;
        int64_t gold = 0, bank = 0;
        std::string message;
    };
    // The two answers differ in layout: a 405 has gold at 4, bank at 12 and its text from 20,
    // while any other has its text from 4. The text runs to the end, so 40 bytes of a 405 hold 10
    // units.
    Move move(uint16_t sub, const Bytes& record) {
        auto answer = connected()->request(3, sub, record);
        Move m;
        if (!answer) return m;
        m.done = answer->sub == 405;
        const Bytes& p = answer->payload;
        if (m.done) {
            m.gold = le64(p, 4);
            m.bank = le64(p, 12);
            m.message = textAt(p, 20, static_cast<int>((p.size() - 20) / 2));
        } else {
            m.message = textAt(p, 4, static_cast<int>((p.size() - 4) / 2));
        }
        return m;
    }
    // Reads the stored account on the server's loop and copies it out for the test's thread. The
    // user id must exist, since the lookup's result is dereferenced unchecked.
    Account stored(uint32_t userId) {
        Account account;
        server_->runOnLoop([&](plaza::PlazaService& plaza) { account = *plaza.accounts().findByUserId(userId); });
        return account;
    }

    LogonAnswer user_;
};

TEST_F(BankTest, StateValidationAndTheFirstPassword) {
    EXPECT_EQ(state(), 1u) << "the registration's bank password exists";
    EXPECT_EQ(state("wrong"), 3u);
    EXPECT_EQ(state("123456"), 2u);
    EXPECT_NE(stored(user_.userId).bankPasswordHash.find("scrypt$"), std::string::npos)
        << "kept as a slow hash only";

    // An account without a bank password sets one once.
    LogonAnswer fresh = registerWithBank("fresh", "pw", "");
    // `state` is tied to `user_`, so the second account needs its own query.
    auto ask409 = [&](const std::string& digest) {
        return le32(ask(409, bankPasswordState(fresh.userId, digest), 410), 0);
    };
    EXPECT_EQ(ask409(""), 0u);
    // With no password to compare against, a digest still gets 0, not the 3 of a wrong one.
    EXPECT_EQ(ask409(md5Hex("anything")), 0u);
    Bytes set = ask(413, bankPasswordSet(fresh.userId, md5Hex("first")), 414);
    // Checked first because `le32` gives 0 for missing bytes, which would look like success below.
    ASSERT_EQ(set.size(), 12u);
    EXPECT_EQ(le32(set, 0), 0u);
    EXPECT_EQ(le32(ask(413, bankPasswordSet(fresh.userId, md5Hex("second")), 414), 0), 1u) << "only the first";
    EXPECT_EQ(le32(ask(413, bankPasswordSet(user_.userId, md5Hex("other")), 414), 0), 1u);
    // The refused second attempt must not have replaced the first password.
    EXPECT_EQ(ask409(md5Hex("first")), 2u);
    EXPECT_EQ(ask409(md5Hex("second")), 3u);
}

TEST_F(BankTest, CoinsMoveOnlyOnceTheBankIsOpenAndNeverBelowZero) {
    const int64_t grant = NewAccountGrant{}.gold;
    // The wallet could cover this deposit; it is refused only because no bank password has been
    // verified yet.
    Move locked = move(400, bankDeposit(user_.userId, 10));
    EXPECT_FALSE(locked.done);
    EXPECT_EQ(locked.message, "请先验证银行密码！");

    ASSERT_EQ(state("123456"), 2u);
    // Moves the whole grant, which leaves exactly 0 in the wallet and makes a deposit of 1 the
    // smallest one that must fail.
    Move all = move(400, bankDeposit(user_.userId, grant));
    ASSERT_TRUE(all.done) << all.message;
    EXPECT_EQ(all.gold, 0);
    EXPECT_EQ(all.bank, grant);
    EXPECT_EQ(all.message, "存款成功！");
    EXPECT_FALSE(move(400, bankDeposit(user_.userId, 1)).done) << "one more than the wallet holds";
    EXPECT_FALSE(move(400, bankDeposit(user_.userId, 0)).done);

    const std::string login = md5Hex("pw");
    // A withdrawal needs the login password's digest even while the bank is open.
    Move wrongLogin = move(401, bankWithdraw(user_.userId, 5, md5Hex("not-pw")));
    EXPECT_FALSE(wrongLogin.done);
    EXPECT_EQ(wrongLogin.message, "登录密码错误！");
    // One more than the bank holds, with everything else in order.
    EXPECT_FALSE(move(401, bankWithdraw(user_.userId, grant + 1, login)).done);
    Move back = move(401, bankWithdraw(user_.userId, 7000, login));
    ASSERT_TRUE(back.done) << back.message;
    EXPECT_EQ(back.gold, 7000);
    EXPECT_EQ(back.bank, grant - 7000);

    // Compares the stored account as well, so the amounts in the answer cannot be right while the
    // saved ones are not.
    const Account account = stored(user_.userId);
    EXPECT_EQ(account.gold, 7000);
    EXPECT_EQ(account.bank, grant - 7000);

    // The bank closes again after a while.
    *now_ += plaza::BankRules{}.unlockSeconds + 1;
    // The login is right and the balance covers 1, so only the expired opening can refuse this.
    EXPECT_FALSE(move(401, bankWithdraw(user_.userId, 1, login)).done);
}

TEST_F(BankTest, WrongPasswordsAreLimitedPerHour) {
    *now_ = kNoon - kNoon % 3600;  // the start of an hour
    const int limit = plaza::BankRules{}.maxWrongPasswordsPerHour;
    // Uses up the whole allowance; each guess is still answered as an ordinary wrong password.
    for (int i = 0; i < limit; ++i) ASSERT_EQ(state("guess" + std::to_string(i)), 3u);
    EXPECT_EQ(state("123456"), 3u) << "no password is checked past the limit";
    // The password change shares the limit: code 2 comes back although the current password is
    // right.
    EXPECT_EQ(le32(ask(411, bankPasswordChange(user_.userId, md5Hex("123456"), md5Hex("new")), 412), 0), 2u);
    *now_ += 3599;
    // Starting on a full hour, 3599 seconds later is still the last second of the same one; one
    // second more begins the next.
    EXPECT_EQ(state("123456"), 3u);
    *now_ += 1;
    EXPECT_EQ(state("123456"), 2u) << "a new hour";
}

// Code 1 is a wrong current password and 0 a completed change. The two state queries then prove
// that the new password has replaced the old one rather than joined it.
TEST_F(BankTest, ChangeNeedsTheCurrentPassword) {
    EXPECT_EQ(le32(ask(411, bankPasswordChange(user_.userId, md5Hex("nope"), md5Hex("new")), 412), 0), 1u);
    EXPECT_EQ(le32(ask(411, bankPasswordChange(user_.userId, md5Hex("123456"), md5Hex("new")), 412), 0), 0u);
    EXPECT_EQ(state("123456"), 3u);
    EXPECT_EQ(state("new"), 2u);
}

}  // namespace
}  // namespace kelp::server::test
