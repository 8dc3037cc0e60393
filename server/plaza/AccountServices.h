// The hall's account services of the plaza: the bank (3/400-414), mail (3/704-711, 300/304),
// daily sign-in (3/930-935) and backpack (300/238-241). Owns their stores and counters and
// answers their requests; every request acts on an account only from an address that logged on
// to it. The bank closes the connection after its answer (the client's bank mission ends there);
// mail, sign-in and backpack connections stay open for the panel's next request until the panel
// closes them or they fall idle. New accounts get their welcome mails and starting items here.
#pragma once

#include "server/core/HashWorkers.h"
#include "server/core/PacketHandler.h"
#include "server/core/PasswordHash.h"
#include "server/core/ServerClock.h"
#include "server/plaza/BackpackDesk.h"
#include "server/plaza/BankDesk.h"
#include "server/plaza/HashJobs.h"
#include "server/plaza/LogonLeases.h"
#include "server/plaza/MailDesk.h"
#include "server/plaza/ServiceRules.h"
#include "server/plaza/SignInDesk.h"
#include "server/store/AccountStore.h"
#include "server/store/BankStore.h"
#include "server/store/ItemStore.h"
#include "server/store/MailStore.h"
#include "server/store/SignInStore.h"

#include <optional>

namespace kelp::server::plaza {

class AccountServices {
public:
    using Verdict = PacketHandler::Verdict;

    struct Setup {
        HashCost hashCost;
        size_t maxPendingHashes = 256;
        int64_t zoneOffsetSeconds = 0;
        AccountServiceRules rules;
    };
    AccountServices(AccountStore& accounts, HashWorkers& workers, const ServerClock& clock,
                    const LogonLeases& leases, const Setup& setup);

    // False when a statement could not be prepared.
    bool ready() const;

    // The verdict for a request of these services; nothing for any other command.
    std::optional<Verdict> handle(Session& s, uint16_t main, uint16_t sub, const unsigned char* payload, int size);

    // Welcome mails and starting items of an account just made.
    void onAccountCreated(uint32_t userId);

    BankStore& bank() { return bank_; }
    ItemStore& items() { return items_; }
    MailStore& mail() { return mail_; }
    SignInStore& signIns() { return signIns_; }
    MailDesk& mailDesk() { return mailDesk_; }
    SignInDesk& signInDesk() { return signInDesk_; }

private:
    bool mayActFor(Session& s, uint32_t userId);
    Verdict forUser(Session& s, std::optional<uint32_t> userId, const std::function<Verdict(uint32_t)>& act);

    const ServerClock& clock_;
    const LogonLeases& leases_;
    BankStore bank_;
    ItemStore items_;
    MailStore mail_;
    SignInStore signIns_;
    HashJobs jobs_;
    BankDesk bankDesk_;
    MailDesk mailDesk_;
    SignInDesk signInDesk_;
    BackpackDesk backpackDesk_;
};

}  // namespace kelp::server::plaza
