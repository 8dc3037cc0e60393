// Daily sign-in in SQLite: per player the last day signed, the run of days in a row up to it and
// the days signed in its month. A sign-in and its reward are written in one transaction.
// Used from the event loop only.
#pragma once

#include "server/store/AccountStore.h"

#include <cstdint>

namespace kelp::server {

struct SignInState {
    int64_t lastDay = -1;   // day number in the server's zone; -1: never signed
    int32_t run = 0;        // days in a row up to lastDay
    int32_t month = -1;     // year * 12 + month - 1 of the month counted in monthDays
    int32_t monthDays = 0;  // days signed in that month
};

class SignInStore {
public:
    explicit SignInStore(AccountStore& accounts);

    bool ready() const;

    // The stored state; a player who never signed reads as the default.
    SignInState state(uint32_t userId);
    // Stores `next` and pays `gold` (logged with `reason`) in one transaction.
    bool record(uint32_t userId, const SignInState& next, int64_t gold, const char* reason, int64_t now);

private:
    AccountStore& accounts_;
    Database& db_;
    Statement read_, write_;
};

}  // namespace kelp::server
