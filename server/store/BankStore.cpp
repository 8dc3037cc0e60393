#include "server/store/BankStore.h"

namespace kelp::server {

BankStore::BankStore(AccountStore& accounts)
    : db_(accounts.database()),
      // ?2 > 0 moves into the bank, ?2 < 0 out of it; neither side may go below zero.
      move_(db_.prepare(
          "UPDATE accounts SET gold = gold - ?2, bank = bank + ?2 "
          "WHERE user_id = ?1 AND gold - ?2 >= 0 AND bank + ?2 >= 0")),
      log_(db_.prepare(
          "INSERT INTO money_log(user_id, reason, gold, diamond, phone_bill, at) VALUES(?1, ?2, ?3, 0, 0, ?4)")),
      balances_(db_.prepare("SELECT gold, bank FROM accounts WHERE user_id = ?1")),
      setHash_(db_.prepare("UPDATE accounts SET bank_password_hash = ?2 WHERE user_id = ?1")),
      setFirstHash_(db_.prepare(
          "UPDATE accounts SET bank_password_hash = ?2 WHERE user_id = ?1 AND bank_password_hash = ''")),
      failures_(db_.prepare("SELECT count FROM bank_password_failures WHERE user_id = ?1 AND hour = ?2")),
      addFailure_(db_.prepare(
          "INSERT INTO bank_password_failures(user_id, hour, count) VALUES(?1, ?2, 1) "
          "ON CONFLICT(user_id, hour) DO UPDATE SET count = count + 1")) {}

bool BankStore::ready() const {
    return move_.valid() && log_.valid() && balances_.valid() && setHash_.valid() && setFirstHash_.valid() &&
           failures_.valid() && addFailure_.valid();
}

BankStore::Move BankStore::move(uint32_t userId, int64_t toBank, const char* reason, int64_t now,
                                Balances* after) {
    Move outcome = Move::Failed;
    bool committed = db_.transaction([&] {
        move_.bind(1, int64_t{userId}).bind(2, toBank);
        if (!move_.run()) return false;
        if (db_.changes() != 1) {
            outcome = Move::NotEnough;
            return false;
        }
        log_.bind(1, int64_t{userId}).bind(2, std::string_view(reason)).bind(3, -toBank).bind(4, now);
        return log_.run();
    });
    if (!committed) return outcome;
    if (after) balances(userId, after);
    return Move::Done;
}

BankStore::Move BankStore::deposit(uint32_t userId, int64_t amount, int64_t now, Balances* after) {
    if (amount < 1) return Move::NotEnough;
    return move(userId, amount, "bank_deposit", now, after);
}

BankStore::Move BankStore::withdraw(uint32_t userId, int64_t amount, int64_t now, Balances* after) {
    if (amount < 1) return Move::NotEnough;
    return move(userId, -amount, "bank_withdraw", now, after);
}

bool BankStore::balances(uint32_t userId, Balances* out) {
    balances_.bind(1, int64_t{userId});
    bool found = balances_.step() == Statement::Step::Row;
    if (found && out) *out = {balances_.columnInt(0), balances_.columnInt(1)};
    balances_.reset();
    return found;
}

// Each write is a transaction of its own, so that it never joins (and falls with) the seated
// players' grouped money changes of the loop's turn.
bool BankStore::setPasswordHash(uint32_t userId, const std::string& hash) {
    return db_.transaction([&] {
        setHash_.bind(1, int64_t{userId}).bind(2, hash);
        return setHash_.run() && db_.changes() == 1;
    });
}

bool BankStore::setFirstPasswordHash(uint32_t userId, const std::string& hash) {
    return db_.transaction([&] {
        setFirstHash_.bind(1, int64_t{userId}).bind(2, hash);
        return setFirstHash_.run() && db_.changes() == 1;
    });
}

int BankStore::failures(uint32_t userId, int64_t hour) {
    failures_.bind(1, int64_t{userId}).bind(2, hour);
    int count = failures_.step() == Statement::Step::Row ? static_cast<int>(failures_.columnInt(0)) : 0;
    failures_.reset();
    return count;
}

bool BankStore::addFailure(uint32_t userId, int64_t hour) {
    return db_.transaction([&] {
        addFailure_.bind(1, int64_t{userId}).bind(2, hour);
        return addFailure_.run();
    });
}

}  // namespace kelp::server
