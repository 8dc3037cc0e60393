/*
 * Pays rewards that may be had only once, counts shares per day, and hands out and redeems gift
 * codes. Claims and redemptions follow one pattern: in a transaction, insert a row whose key can
 * exist only once, see from the change count whether it was new, then pay. If a later step fails,
 * the row is rolled back with the money, so the player can try again.
 */
#include "server/store/RewardStore.h"

namespace kelp::server {

// The inserts with DO NOTHING treat a duplicate as success with no row changed, which is why the
// callers that care look at the change count.
RewardStore::RewardStore(AccountStore& accounts)
    : accounts_(accounts),
      db_(accounts.database()),
      insertClaim_(db_.prepare(
          "INSERT INTO reward_claims(user_id, kind, period) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING")),
      findClaim_(db_.prepare(
          "SELECT 1 FROM reward_claims WHERE user_id = ?1 AND kind = ?2 AND period = ?3")),
      bumpShare_(db_.prepare(
          "INSERT INTO share_counts(user_id, day, count) VALUES(?1, ?2, 1) "
          "ON CONFLICT(user_id, day) DO UPDATE SET count = share_counts.count + 1")),
      readShare_(db_.prepare("SELECT count FROM share_counts WHERE user_id = ?1 AND day = ?2")),
      putCode_(db_.prepare(
          "INSERT INTO gift_codes(code, owner_id, gold, diamond, phone_bill, uses_left) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING")),
      codeByOwner_(db_.prepare("SELECT code FROM gift_codes WHERE owner_id = ?1")),
      codeByNumber_(db_.prepare(
          "SELECT owner_id, gold, diamond, phone_bill, uses_left FROM gift_codes WHERE code = ?1")),
      insertUse_(db_.prepare(
          "INSERT INTO gift_code_uses(code, user_id) VALUES(?1, ?2) ON CONFLICT DO NOTHING")),
      spendUse_(db_.prepare(
          "UPDATE gift_codes SET uses_left = uses_left - 1 WHERE code = ?1 AND uses_left > 0")) {}

bool RewardStore::ready() const {
    return insertClaim_.valid() && findClaim_.valid() && bumpShare_.valid() && readShare_.valid() &&
           putCode_.valid() && codeByOwner_.valid() && codeByNumber_.valid() &&
           insertUse_.valid() && spendUse_.valid();
}

// One claim is the triple of user, kind and period: the same kind is granted again under another
// period. The kind also serves as the reason given with the money change.
RewardStore::Claim RewardStore::claimOnce(uint32_t userId, const std::string& kind,
                                          int64_t period, const AccountStore::MoneyChange& reward,
                                          int64_t now) {
    Claim outcome = Claim::Failed;
    bool committed = db_.transaction([&] {
        insertClaim_.bind(1, int64_t{userId}).bind(2, kind).bind(3, period);
        if (!insertClaim_.run()) return false;
        // No new row means the claim was there before; returning false ends the transaction before
        // any money moves.
        if (db_.changes() == 0) {
            outcome = Claim::AlreadyClaimed;
            return false;
        }
        return accounts_.applyMoneyInTransaction(userId, reward, kind.c_str(), now);
    });
    return committed ? Claim::Granted : outcome;
}

bool RewardStore::hasClaimed(uint32_t userId, const std::string& kind, int64_t period) {
    findClaim_.bind(1, int64_t{userId}).bind(2, kind).bind(3, period);
    bool found = findClaim_.step() == Statement::Step::Row;
    findClaim_.reset();
    return found;
}

// Returns the day's new total: the first share inserts 1, the second raises it to 2. A failed
// write gives 0.
int RewardStore::addShare(uint32_t userId, int64_t day) {
    bumpShare_.bind(1, int64_t{userId}).bind(2, day);
    if (!bumpShare_.run()) return 0;
    return shareCount(userId, day);
}

int RewardStore::shareCount(uint32_t userId, int64_t day) {
    readShare_.bind(1, int64_t{userId}).bind(2, day);
    int count = readShare_.step() == Statement::Step::Row ? static_cast<int>(readShare_.columnInt(0)) : 0;
    readShare_.reset();
    return count;
}

bool RewardStore::putCode(const GiftCode& code) {
    putCode_.bind(1, int64_t{code.code});
    if (code.ownerId) putCode_.bind(2, int64_t{*code.ownerId});
    putCode_.bind(3, code.reward.gold)
        .bind(4, code.reward.diamond)
        .bind(5, code.reward.phoneBill)
        .bind(6, code.usesLeft);
    return putCode_.run();
}

// Gives the user's existing code if there is one, so repeated calls return the same number and
// `rewardForOthers` matters only when the code is created. 0 stands for no code, both inside and
// as the result on failure.
uint32_t RewardStore::ownCode(uint32_t userId, const AccountStore::MoneyChange& rewardForOthers,
                              const std::function<uint32_t()>& makeCode) {
    codeByOwner_.bind(1, int64_t{userId});
    uint32_t existing = 0;
    if (codeByOwner_.step() == Statement::Step::Row)
        existing = static_cast<uint32_t>(codeByOwner_.columnInt(0));
    codeByOwner_.reset();
    if (existing != 0) return existing;
    // Bounds the search: a candidate of 0 or one already in use costs a try, and after eight the
    // call gives up.
    for (int attempt = 0; attempt < 8; ++attempt) {
        uint32_t candidate = makeCode();
        if (candidate == 0) continue;
        codeByNumber_.bind(1, int64_t{candidate});
        bool taken = codeByNumber_.step() == Statement::Step::Row;
        codeByNumber_.reset();
        if (taken) continue;
        // The -1 means no limit on uses: redeem counts down only a number above 0.
        GiftCode code{candidate, rewardForOthers, userId, -1};
        if (putCode(code)) return candidate;
    }
    return 0;
}

// `paid` is written only for Granted. A failed statement or payment leaves the outcome at Failed,
// and the transaction takes back the use row and the count.
RewardStore::Redeem RewardStore::redeem(uint32_t userId, uint32_t code, int64_t now,
                                        AccountStore::MoneyChange* paid) {
    Redeem outcome = Redeem::Failed;
    AccountStore::MoneyChange reward;
    bool committed = db_.transaction([&] {
        codeByNumber_.bind(1, int64_t{code});
        if (codeByNumber_.step() != Statement::Step::Row) {
            codeByNumber_.reset();
            outcome = Redeem::UnknownCode;
            return false;
        }
        // A code without an owner has NULL here, so the owner number means something only when
        // this is true.
        bool owned = !codeByNumber_.columnIsNull(0);
        uint32_t owner = static_cast<uint32_t>(codeByNumber_.columnInt(0));
        reward = {codeByNumber_.columnInt(1), codeByNumber_.columnInt(2), codeByNumber_.columnInt(3)};
        int64_t usesLeft = codeByNumber_.columnInt(4);
        // The row's values are in locals by now; the reset ends the read before the writes below.
        codeByNumber_.reset();
        if (owned && owner == userId) {
            outcome = Redeem::OwnCode;
            return false;
        }
        // Checked before the user's own use: a player who took the last use of a code and tries
        // again hears UsedUp, not AlreadyUsed.
        if (usesLeft == 0) {
            outcome = Redeem::UsedUp;
            return false;
        }
        // Comes before the countdown, so a second try by the same user stops here and costs the
        // code no use.
        insertUse_.bind(1, int64_t{code}).bind(2, int64_t{userId});
        if (!insertUse_.run()) return false;
        if (db_.changes() == 0) {
            outcome = Redeem::AlreadyUsed;
            return false;
        }
        if (usesLeft > 0) {
            spendUse_.bind(1, int64_t{code});
            // With 3 uses left this leaves 2. The update asks again for a number above 0; if it
            // changes no row, the redemption is undone.
            if (!spendUse_.run() || db_.changes() != 1) return false;
        }
        return accounts_.applyMoneyInTransaction(userId, reward, "gift_code", now);
    });
    if (!committed) return outcome;
    if (paid) *paid = reward;
    return Redeem::Granted;
}

}  // namespace kelp::server
