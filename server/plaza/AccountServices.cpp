/*
 * Routes a request by its main and sub command to the desk that answers it. Each case parses the
 * payload first, then has the sender's right to the account checked against the logon leases, and
 * only then lets the desk act. The desks work on the stores held here, and the bank desk also gets
 * the hash job queue. A malformed payload or a missing lease ends in Refuse, whereas a command not
 * listed here yields nullopt.
 */
#include "server/plaza/AccountServices.h"

#include "server/core/Session.h"
#include "server/plaza/PlazaCommands.h"
#include "server/plaza/ServiceCommands.h"
#include "server/plaza/ServiceRecords.h"

namespace kelp::server::plaza {

// Members are built in the header's declaration order, not in the order of this list. Keep the
// stores and jobs_ declared before the desks, and items_ before mail_, since the later ones take
// references or values from the earlier. The clock and leases are held by reference and must
// outlive this object.
AccountServices::AccountServices(AccountStore& accounts, HashWorkers& workers, const ServerClock& clock,
                                 const LogonLeases& leases, const Setup& setup)
    : clock_(clock),
      leases_(leases),
      bank_(accounts),
      items_(accounts.database()),
      mail_(accounts, items_),
      signIns_(accounts),
      jobs_(workers, setup.maxPendingHashes),
      bankDesk_(accounts, bank_, jobs_, clock, setup.rules.bank, setup.hashCost),
      mailDesk_(accounts, mail_, clock, setup.rules.mail, setup.zoneOffsetSeconds),
      signInDesk_(signIns_, clock, setup.rules.signIn, setup.zoneOffsetSeconds),
      backpackDesk_(accounts, items_, clock, setup.rules.backpack) {}

bool AccountServices::ready() const { return bank_.ready() && items_.ready() && mail_.ready() && signIns_.ready(); }

// No lease is checked here, as there is no session to check; the caller answers for the id.
void AccountServices::onAccountCreated(uint32_t userId) {
    mailDesk_.welcome(userId);
    backpackDesk_.grantStarter(userId);
}

bool AccountServices::mayActFor(Session& s, uint32_t userId) {
    // The lease is looked up with the current time on each request, so an earlier success in the
    // same session does not carry over.
    if (leases_.holds(userId, s.peerAddress(), clock_.nowSeconds())) return true;
    s.log("refused: no logon as user %u from this address", userId);
    return false;
}

PacketHandler::Verdict AccountServices::forUser(Session& s, std::optional<uint32_t> userId,
                                               const std::function<Verdict(uint32_t)>& act) {
    // The empty id is tested first, so a failed parse refuses before the lease lookup dereferences
    // it. Because act runs only past this line, the callers' lambdas may dereference their parsed
    // request without testing it again. It also runs before forUser returns, so they may capture
    // locals by reference.
    if (!userId || !mayActFor(s, *userId)) return Verdict::Refuse;
    return act(*userId);
}

std::optional<PacketHandler::Verdict> AccountServices::handle(Session& s, uint16_t main, uint16_t sub,
                                                              const unsigned char* data, int size) {
    // A parsed request's user, for forUser.
    auto userOf = [](const auto& request) -> std::optional<uint32_t> {
        if (!request) return std::nullopt;
        return request->userId;
    };
    if (main == kMainServerList) {
        switch (sub) {
            case kSubBankDeposit: {
                auto r = parseBankDeposit(data, size);
                // The lambda ignores its id because the parsed request already carries the same
                // userId that was checked.
                return forUser(s, userOf(r), [&](uint32_t) { return bankDesk_.deposit(s, *r); });
            }
            case kSubBankWithdraw: {
                auto r = parseBankWithdraw(data, size);
                return forUser(s, userOf(r), [&](uint32_t) { return bankDesk_.withdraw(s, *r); });
            }
            case kSubBankPasswordState: {
                auto r = parseBankPasswordState(data, size);
                return forUser(s, userOf(r), [&](uint32_t) { return bankDesk_.passwordState(s, *r); });
            }
            case kSubBankPasswordChange: {
                auto r = parseBankPasswordChange(data, size);
                return forUser(s, userOf(r), [&](uint32_t) { return bankDesk_.changePassword(s, *r); });
            }
            case kSubBankPasswordSet: {
                auto r = parseBankPasswordSet(data, size);
                return forUser(s, userOf(r), [&](uint32_t) { return bankDesk_.setPassword(s, *r); });
            }
            case kSubMailCount:
                return forUser(s, parseUserId(data, size), [&](uint32_t id) { return mailDesk_.unreadCount(s, id); });
            case kSubMailList:
                return forUser(s, parseUserId(data, size), [&](uint32_t id) { return mailDesk_.list(s, id); });
            case kSubMailContent: {
                // The record is the mail id alone.
                auto mailId = parseUserId(data, size);
                if (!mailId) return Verdict::Refuse;
                // With no user in the request, forUser has nothing to check. The lease check goes
                // along as a callback taking the mail's owner instead.
                return mailDesk_.content(s, *mailId, [&](uint32_t owner) { return mayActFor(s, owner); });
            }
            case kSubSignInInfo:
                return forUser(s, parseUserId(data, size), [&](uint32_t id) { return signInDesk_.info(s, id); });
            case kSubSignInToday:
                return forUser(s, parseUserId(data, size), [&](uint32_t id) { return signInDesk_.signToday(s, id); });
            case kSubSignInSevenDays:
                return forUser(s, parseUserId(data, size), [&](uint32_t id) { return signInDesk_.sevenDayBox(s, id); });
        }
        // An unlisted sub is left unanswered rather than refused, so the caller can still treat it
        // as some other command.
        return std::nullopt;
    }
    if (main == kMainService) {
        switch (sub) {
            case kSubMailReward: {
                auto r = parseUserIdAndValue(data, size);
                // This request parses to a pair without a userId member, so userOf does not fit.
                // The first value is the user to check, the second goes to the mail desk.
                std::optional<uint32_t> user = r ? std::optional<uint32_t>(r->first) : std::nullopt;
                return forUser(s, user, [&](uint32_t id) { return mailDesk_.takeAttachment(s, id, r->second); });
            }
            case kSubItemList:
                return forUser(s, parseUserId(data, size), [&](uint32_t id) { return backpackDesk_.list(s, id); });
            case kSubItemGive: {
                auto r = parseItemGift(data, size);
                return forUser(s, userOf(r), [&](uint32_t) { return backpackDesk_.give(s, *r); });
            }
        }
    }
    // Reached by any other main command and by unlisted subs of kMainService.
    return std::nullopt;
}

}  // namespace kelp::server::plaza
