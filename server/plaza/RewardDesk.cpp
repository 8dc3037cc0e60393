/*
 * Pays the plaza's free rewards and turns each outcome into the bytes of an answer. Most payments
 * go through the store's claimOnce with a claim name, a day number and the money, and the Claim it
 * returns picks the result code; codes typed in by players go through redeem instead. Claims and
 * share counts are kept by the store, while the desk holds only its rules, the day offset, the
 * random generator and references. shareDone raises the day's count that the bonus, the tier
 * states and the tier awards read, so a share has to be reported before those open.
 */
#include "server/plaza/RewardDesk.h"

#include <string>

namespace kelp::server::plaza {
namespace {

// These texts are the keys of the claims. A payment and the query that reports it must use the
// same text, or a reward already taken would still be shown as open.
const std::string kDaily = "daily";
const std::string kVipDaily = "vip_daily";
const std::string kShareFirst = "share_first";
const std::string kShareBonus = "share_bonus";
const std::string kEvaluate = "evaluate";

// The index counts from zero: index 2 gives "share_tier_2", whose default threshold is
// shareTierCounts[2] = 5 shares.
std::string tierKind(uint32_t index) { return "share_tier_" + std::to_string(index); }

// Holds a number at the 32-bit limits instead of letting it wrap: 3000000000 becomes 2147483647.
// Only the figure in the answer is limited; the store is given the full 64-bit amount.
int32_t clamp32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

RewardDesk::RewardDesk(AccountStore& accounts, RewardStore& rewards, const RewardRules& rules,
                       const ServerClock& clock, int64_t dayOffsetSeconds, uint32_t seed)
    : accounts_(accounts),
      rewards_(rewards),
      rules_(rules),
      clock_(clock),
      dayOffset_(dayOffsetSeconds),
      random_(seed) {}

// Stops at the first code the store refuses and returns false; the codes before it have been put
// by then.
bool RewardDesk::seedGiftCodes() {
    for (const auto& grant : rules_.giftCodes) {
        RewardStore::GiftCode code{grant.code, {grant.gold, grant.diamond, grant.phoneBill}, std::nullopt,
                                   grant.uses};
        if (!rewards_.putCode(code)) return false;
    }
    return true;
}

// Kinds 1 and 2 only choose the money and the claim name, then share the payment below. Other
// kinds return early, so `claim` is set whenever it is dereferenced.
Bytes RewardDesk::dailyReward(uint32_t userId, uint32_t kind) {
    AccountStore::MoneyChange reward;
    const std::string* claim = nullptr;
    if (kind == 1) {
        reward = {rules_.dailyGold, rules_.dailyDiamond, 0};
        claim = &kDaily;
    } else if (kind == 2) {
        auto account = accounts_.findByUserId(userId);
        if (!account) return threeValues(4, 0, 0);
        if (account->vipLevel == 0) return threeValues(2, 0, 0);
        // Gold grows with the level, diamonds do not: level 3 with the default rules pays 3 * 3000
        // = 9000 gold and 5 diamonds.
        reward = {rules_.vipDailyGoldPerLevel * account->vipLevel, rules_.vipDailyDiamond, 0};
        claim = &kVipDaily;
    } else {
        return threeValues(3, 0, 0);
    }
    switch (rewards_.claimOnce(userId, *claim, today(), reward, now())) {
        case RewardStore::Claim::Granted:
            return threeValues(0, clamp32(reward.gold), clamp32(reward.diamond));
        case RewardStore::Claim::AlreadyClaimed: return threeValues(1, 0, 0);
        case RewardStore::Claim::Failed: break;
    }
    return threeValues(4, 0, 0);
}

// Both rewards taken gives 3. The VIP level is not looked at, so a clear bit 1 means "not taken"
// and not that the player may take it.
Bytes RewardDesk::receiveState(uint32_t userId) {
    int32_t state = 0;
    if (rewards_.hasClaimed(userId, kDaily, today())) state |= 1;
    if (rewards_.hasClaimed(userId, kVipDaily, today())) state |= 2;
    return oneValue(state);
}

Bytes RewardDesk::ownCode(uint32_t userId) {
    std::uniform_int_distribution<uint32_t> pick(100000, 999999);
    // The store gets a generator and not a finished number, so it can draw as many six-digit
    // candidates as it needs. The largest, 999999, fits the signed answer field.
    uint32_t code = rewards_.ownCode(userId, {rules_.invitationGold, 0, 0}, [&] { return pick(random_); });
    return oneValue(static_cast<int32_t>(code));
}

// `goldPaid` is written only when the code is granted, so the caller should set it beforehand.
// Gold goes out in 64 bits, while diamonds and vouchers are held to 32.
Bytes RewardDesk::exchange(uint32_t userId, uint32_t code, int64_t* goldPaid) {
    AccountStore::MoneyChange paid;
    switch (rewards_.redeem(userId, code, now(), &paid)) {
        case RewardStore::Redeem::Granted:
            if (goldPaid) *goldPaid = paid.gold;
            return exchangeAnswer(0, paid.gold, clamp32(paid.diamond), clamp32(paid.phoneBill));
        case RewardStore::Redeem::UnknownCode: return exchangeAnswer(1, 0, 0, 0);
        case RewardStore::Redeem::AlreadyUsed: return exchangeAnswer(2, 0, 0, 0);
        case RewardStore::Redeem::OwnCode: return exchangeAnswer(3, 0, 0, 0);
        case RewardStore::Redeem::UsedUp: return exchangeAnswer(4, 0, 0, 0);
        case RewardStore::Redeem::Failed: break;
    }
    return exchangeAnswer(5, 0, 0, 0);
}

Bytes RewardDesk::shareBonus(uint32_t userId) {
    // Checked before the claim, so that asking too early does not use up the day's bonus.
    if (rewards_.shareCount(userId, today()) == 0) return resultAndGold(1, 0);
    switch (rewards_.claimOnce(userId, kShareBonus, today(), {rules_.shareBonusGold, 0, 0}, now())) {
        case RewardStore::Claim::Granted: return resultAndGold(0, rules_.shareBonusGold);
        case RewardStore::Claim::AlreadyClaimed: return resultAndGold(2, 0);
        case RewardStore::Claim::Failed: break;
    }
    return resultAndGold(3, 0);
}

Bytes RewardDesk::shareTimes(uint32_t userId) {
    int count = rewards_.shareCount(userId, today());
    // The answer has 16 bits for the count: 70000 shares are reported as 65535, where a plain cast
    // would give 4464.
    return plaza::shareTimes(static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count));
}

Bytes RewardDesk::shareDone(uint32_t userId) {
    // The share is counted first and on every call, because the bonus and the tiers need the count
    // even when the first-share gold was already paid.
    rewards_.addShare(userId, today());
    if (rewards_.claimOnce(userId, kShareFirst, today(), {rules_.shareGold, 0, 0}, now()) ==
        RewardStore::Claim::Granted)
        return resultAndGold(0, rules_.shareGold);
    // Without payment the answer is the result byte alone.
    return Bytes{1};
}

Bytes RewardDesk::shareInfo(uint32_t userId) {
    int count = rewards_.shareCount(userId, today());
    int32_t states[4];
    for (uint32_t i = 0; i < 4; ++i) {
        // A taken tier is reported as taken whatever the count says. With the default tiers, five
        // shares and tier 0 collected, the states are 2, 1, 1, 0.
        if (rewards_.hasClaimed(userId, tierKind(i), today()))
            states[i] = 2;
        else
            states[i] = count >= rules_.shareTierCounts[i] ? 1 : 0;
    }
    return plaza::shareInfo(count, states);
}

Bytes RewardDesk::shareAward(uint32_t userId, uint32_t index) {
    // This must stay ahead of the two array reads below, which have four elements each.
    if (index >= 4) return resultAndGold(3, 0);
    if (rewards_.shareCount(userId, today()) < rules_.shareTierCounts[index]) return resultAndGold(1, 0);
    int64_t gold = rules_.shareTierGold[index];
    switch (rewards_.claimOnce(userId, tierKind(index), today(), {gold, 0, 0}, now())) {
        case RewardStore::Claim::Granted: return resultAndGold(0, gold);
        case RewardStore::Claim::AlreadyClaimed: return resultAndGold(2, 0);
        case RewardStore::Claim::Failed: break;
    }
    return resultAndGold(4, 0);
}

Bytes RewardDesk::evaluateReward(uint32_t userId) {
    // The fixed day 0 in place of today() makes this claim once per account and not once per day.
    // evaluateState has to ask with the same 0 to find it.
    if (rewards_.claimOnce(userId, kEvaluate, 0, {rules_.evaluateGold, 0, 0}, now()) !=
        RewardStore::Claim::Granted)
        return plaza::evaluateReward(0, 0);
    accounts_.setEvaluateState(userId, 1);
    return plaza::evaluateReward(1, clamp32(rules_.evaluateGold));
}

Bytes RewardDesk::evaluateState(uint32_t userId) {
    return plaza::evaluateState(rewards_.hasClaimed(userId, kEvaluate, 0) ? 1 : 0);
}

}  // namespace kelp::server::plaza
