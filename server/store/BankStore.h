// The bank in SQLite: coins moved between the wallet and the bank, each move one transaction
// with its line in the money log; the bank password's salted hash; and the wrong bank passwords
// of each account, counted per hour. Used from the event loop only.
#pragma once

#include "server/store/AccountStore.h"

#include <cstdint>
#include <string>

namespace kelp::server {

class BankStore {
public:
    explicit BankStore(AccountStore& accounts);

    bool ready() const;

    struct Balances {
        int64_t gold = 0;
        int64_t bank = 0;
    };
    enum class Move { Done, NotEnough, Failed };
    // From the wallet into the bank, and back. `amount` must be at least 1 and at most what the
    // side it leaves holds; `after` gets both balances once the move is made.
    Move deposit(uint32_t userId, int64_t amount, int64_t now, Balances* after);
    Move withdraw(uint32_t userId, int64_t amount, int64_t now, Balances* after);
    bool balances(uint32_t userId, Balances* out);

    // Replaces the stored hash of the bank password.
    bool setPasswordHash(uint32_t userId, const std::string& hash);
    // Stores it only when the account has none yet; false otherwise.
    bool setFirstPasswordHash(uint32_t userId, const std::string& hash);

    // Wrong bank passwords of the account in the hour `hour`.
    int failures(uint32_t userId, int64_t hour);
    bool addFailure(uint32_t userId, int64_t hour);

private:
    Move move(uint32_t userId, int64_t toBank, const char* reason, int64_t now, Balances* after);

    Database& db_;
    Statement move_, log_, balances_, setHash_, setFirstHash_, failures_, addFailure_;
};

}  // namespace kelp::server
