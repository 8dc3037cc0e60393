// The bank counter: deposits and withdrawals (each one transaction), the bank password's state,
// validation, first setting and change. The password is kept only as a salted slow hash of the
// digest the client sends; every check runs on the hash workers. Wrong passwords are counted per
// account and hour, and past the limit no password is checked until the hour is over. A validated
// (or newly set) bank password opens the bank for that account and address for a while; deposits
// and withdrawals are taken only then, and a withdrawal also needs the login password.
//
// Answers: 405 / 406 for the money moves; 410 status 0 no password, 1 one exists, 2 right,
// 3 wrong (or too many wrong ones); 412 result 0 changed, 1 wrong current password or none set,
// 2 too many wrong passwords, 3 failed; 414 result 0 set, 1 refused (one exists or it is empty),
// 2 failed.
#pragma once

#include "server/core/PacketHandler.h"
#include "server/core/PasswordHash.h"
#include "server/core/ServerClock.h"
#include "server/plaza/HashJobs.h"
#include "server/plaza/LogonLeases.h"
#include "server/plaza/ServiceRecords.h"
#include "server/plaza/ServiceRules.h"
#include "server/store/AccountStore.h"
#include "server/store/BankStore.h"

namespace kelp::server::plaza {

class BankDesk {
public:
    using Verdict = PacketHandler::Verdict;

    BankDesk(AccountStore& accounts, BankStore& bank, HashJobs& jobs, const ServerClock& clock,
             const BankRules& rules, const HashCost& cost);

    // Each sends its answer; the caller has checked that the session may act for the user.
    Verdict deposit(Session& s, const BankDeposit& request);
    Verdict withdraw(Session& s, const BankWithdraw& request);
    Verdict passwordState(Session& s, const BankPasswordState& request);
    Verdict changePassword(Session& s, const BankPasswordChange& request);
    Verdict setPassword(Session& s, const BankPasswordSet& request);

    // Whether the bank is open for the user at this address now.
    bool unlocked(uint32_t userId, const std::string& address) const;

private:
    int64_t hour() const { return clock_.nowSeconds() / 3600; }
    bool tooManyWrong(uint32_t userId);
    void wrongPassword(Session& s, uint32_t userId, const char* what);
    void unlock(Session& s, uint32_t userId);
    void refuse(Session& s, const std::string& message, const char* why);
    void answer(Session& s, uint16_t sub, const Bytes& record);

    AccountStore& accounts_;
    BankStore& bank_;
    HashJobs& jobs_;
    const ServerClock& clock_;
    BankRules rules_;
    HashCost cost_;
    LogonLeases unlocks_;
};

}  // namespace kelp::server::plaza
