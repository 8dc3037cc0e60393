/*
 * Loads and saves one sign-in row per player and pays the reward along with the save. The rules
 * lie with the caller, who reads state, works out the next day, run and month count, and passes
 * them to record; nothing here checks that the day is new.
 */
#include "server/store/SignInStore.h"

namespace kelp::server {

SignInStore::SignInStore(AccountStore& accounts)
    : accounts_(accounts),
      db_(accounts.database()),
      read_(db_.prepare("SELECT last_day, run, month, month_days FROM sign_ins WHERE user_id = ?1")),
      write_(db_.prepare(
          "INSERT INTO sign_ins(user_id, last_day, run, month, month_days) VALUES(?1, ?2, ?3, ?4, ?5) "
          "ON CONFLICT(user_id) DO UPDATE SET last_day = excluded.last_day, run = excluded.run, "
          "month = excluded.month, month_days = excluded.month_days")) {}

bool SignInStore::ready() const { return read_.valid() && write_.valid(); }

SignInState SignInStore::state(uint32_t userId) {
    SignInState s;
    read_.bind(1, int64_t{userId});
    if (read_.step() == Statement::Step::Row) {
        s.lastDay = read_.columnInt(0);
        s.run = static_cast<int32_t>(read_.columnInt(1));
        s.month = static_cast<int32_t>(read_.columnInt(2));
        s.monthDays = static_cast<int32_t>(read_.columnInt(3));
    }
    // Ends the read so that the statement can be bound again for the next player.
    read_.reset();
    return s;
}

bool SignInStore::record(uint32_t userId, const SignInState& next, int64_t gold, const char* reason,
                         int64_t now) {
    return db_.transaction([&] {
        write_.bind(1, int64_t{userId})
            .bind(2, next.lastDay)
            .bind(3, int64_t{next.run})
            .bind(4, int64_t{next.month})
            .bind(5, int64_t{next.monthDays});
        if (!write_.run()) return false;
        // The payment joins the transaction already open here. With 0 gold the sign-in is stored
        // without a money change.
        return gold == 0 || accounts_.applyMoneyInTransaction(userId, {gold, 0, 0}, reason, now);
    });
}

}  // namespace kelp::server
