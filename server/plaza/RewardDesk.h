// The free-gold and review rules: a daily reward and a VIP daily reward once a day, share
// rewards (the first share of a day, a daily share bonus and four share-count tiers), gift codes
// (the configured table and every player's own invitation code), and a one-time reward for
// praising the game. Each answer is the record the client expects; each payment is one
// transaction with its claim.
//
// Result values sent back:
//   300/201 daily / VIP: a = 0 paid, 1 taken today, 2 not a VIP, 3 unknown kind, 4 failed;
//           b = gold paid, c = diamonds paid.
//   300/202 state: bit 0 the daily reward was taken today, bit 1 the VIP reward.
//   300/263 exchange: result 0 paid, 1 unknown code, 2 already used by this player, 3 own code,
//           4 used up, 5 failed; value = gold, x = diamonds, y = vouchers.
//   300/276 share bonus: 0 paid, 1 no share today, 2 taken today, 3 failed.
//   300/282 share notice: 0 (with the gold) for the first share of the day, 1 counted only.
//   300/284 share info: today's shares and, per tier, 0 not reached, 1 open, 2 taken.
//   300/286 share award: 0 paid, 1 not reached, 2 taken, 3 no such tier, 4 failed.
//   1/7 evaluation: flag 1 with the gold when paid, flag 0 and no gold otherwise.
//   1/6 evaluation state: 1 when the reward was taken, else 0.
#pragma once

#include "server/core/ServerClock.h"
#include "server/plaza/PlazaRecords.h"
#include "server/plaza/PlazaSettings.h"
#include "server/store/AccountStore.h"
#include "server/store/RewardStore.h"

#include <cstdint>
#include <random>

namespace kelp::server::plaza {

class Broadcaster;

class RewardDesk {
public:
    RewardDesk(AccountStore& accounts, RewardStore& rewards, const RewardRules& rules,
               const ServerClock& clock, int64_t dayOffsetSeconds, uint32_t seed);

    // Puts the configured gift codes in the table (a code already there keeps its uses).
    bool seedGiftCodes();

    Bytes dailyReward(uint32_t userId, uint32_t kind);
    Bytes receiveState(uint32_t userId);
    Bytes ownCode(uint32_t userId);
    // `goldPaid` (optional) receives the gold the code paid.
    Bytes exchange(uint32_t userId, uint32_t code, int64_t* goldPaid = nullptr);
    Bytes shareBonus(uint32_t userId);
    Bytes shareTimes(uint32_t userId);
    Bytes shareDone(uint32_t userId);
    Bytes shareInfo(uint32_t userId);
    Bytes shareAward(uint32_t userId, uint32_t index);
    Bytes evaluateReward(uint32_t userId);
    Bytes evaluateState(uint32_t userId);

private:
    int64_t today() const { return clock_.dayNumber(dayOffset_); }
    int64_t now() const { return clock_.nowSeconds(); }

    AccountStore& accounts_;
    RewardStore& rewards_;
    RewardRules rules_;
    const ServerClock& clock_;
    int64_t dayOffset_;
    std::mt19937 random_;
};

}  // namespace kelp::server::plaza
