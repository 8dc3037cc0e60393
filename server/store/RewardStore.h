// Rewards that are taken once per period, share counts and gift codes. Every claim that pays
// money records the claim and the payment in the same transaction, so a reward is never paid
// twice and never recorded without being paid.
#pragma once

#include "server/store/AccountStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelp::server {

class RewardStore {
public:
    explicit RewardStore(AccountStore& accounts);

    bool ready() const;

    enum class Claim { Granted, AlreadyClaimed, Failed };
    // Records (user, kind, period) and pays `reward`, or reports that it was taken already.
    Claim claimOnce(uint32_t userId, const std::string& kind, int64_t period,
                    const AccountStore::MoneyChange& reward, int64_t now);
    bool hasClaimed(uint32_t userId, const std::string& kind, int64_t period);

    // Shares of the day: adds one and returns the new count (0 on failure).
    int addShare(uint32_t userId, int64_t day);
    int shareCount(uint32_t userId, int64_t day);

    struct GiftCode {
        uint32_t code = 0;
        AccountStore::MoneyChange reward;
        std::optional<uint32_t> ownerId;
        int64_t usesLeft = -1;
    };
    // Adds a code to the gift-code table; a code already there is left as it is (uses included).
    bool putCode(const GiftCode& code);
    // The player's own invitation code, made on first request by `makeCode` (which must return
    // a fresh number each call; a number already taken is retried a few times). 0 on failure.
    uint32_t ownCode(uint32_t userId, const AccountStore::MoneyChange& rewardForOthers,
                     const std::function<uint32_t()>& makeCode);

    enum class Redeem { Granted, UnknownCode, AlreadyUsed, OwnCode, UsedUp, Failed };
    Redeem redeem(uint32_t userId, uint32_t code, int64_t now, AccountStore::MoneyChange* paid);

private:
    AccountStore& accounts_;
    Database& db_;
    Statement insertClaim_, findClaim_, bumpShare_, readShare_, putCode_, codeByOwner_,
        codeByNumber_, insertUse_, spendUse_;
};

}  // namespace kelp::server
