// Whether a kelp-server database's money adds up: every account starts empty (its grant is the
// first entry of its money log), so its coins, diamonds and vouchers must equal the sums of its
// log, and its bank the coins its log moved into the bank (entries whose reason begins "bank").
// Reads the file only (opened read-only); run it on a server that has stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelp::bots {

struct AccountBalance {
    uint32_t userId = 0;
    std::string account;
    int64_t gold = 0, bank = 0, diamond = 0, phoneBill = 0;  // as stored
    int64_t loggedGold = 0, loggedBank = 0, loggedDiamond = 0, loggedPhoneBill = 0;  // as the log adds up

    bool balances() const {
        return gold == loggedGold && bank == loggedBank && diamond == loggedDiamond && phoneBill == loggedPhoneBill;
    }
};

struct Reconciliation {
    size_t accounts = 0;
    size_t entries = 0;                    // money log entries read
    std::vector<AccountBalance> mismatches;  // the accounts that do not add up
};

// False with a reason when the database cannot be read.
bool reconcile(const std::string& databaseFile, Reconciliation& out, std::string* error);

std::string reconciliationText(const Reconciliation& r);
std::string reconciliationJson(const Reconciliation& r);

}  // namespace kelp::bots
