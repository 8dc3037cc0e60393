/*
 * Serves money moves and bank password requests, which meet in one lease table: the password
 * handlers grant a lease, and deposit and withdraw demand one. Tests that need no hash come first.
 * Slow checks then go through HashJobs, whose continuation on the session's loop counts a failure
 * or carries on with the request, and sends the answer. A handler returns Pending once its job is
 * queued and otherwise answers itself, except that an account it looked up and did not find gets
 * Refuse without a record. Wrong login and bank passwords fall into one hourly tally per user.
 */
#include "server/plaza/BankDesk.h"

#include "server/core/Session.h"
#include "server/plaza/PlazaCommands.h"
#include "server/plaza/ServiceCommands.h"

#include <memory>

namespace kelp::server::plaza {
namespace {

// The values of these three enums go into the answer records as they are, so renumbering one
// changes what the client is told.
enum BankStatus : uint32_t { kNoPassword = 0, kPasswordExists = 1, kPasswordRight = 2, kPasswordWrong = 3 };
enum ChangeResult : uint32_t { kChanged = 0, kChangeRefused = 1, kChangeLocked = 2, kChangeFailed = 3 };
enum SetResult : uint32_t { kSet = 0, kSetRefused = 1, kSetFailed = 2 };

const char* const kDeposited = "存款成功！";
const char* const kWithdrawn = "取款成功！";
const char* const kLockedText = "请先验证银行密码！";
const char* const kBadAmountText = "请输入正确的金额！";
const char* const kNoGoldText = "您的金币不足！";
const char* const kNoBankText = "银行存款不足！";
const char* const kWrongLoginText = "登录密码错误！";
const char* const kTooManyText = "密码错误次数过多，请一小时后再试！";
const char* const kBusyText = "服务器繁忙，请稍后再试！";
const char* const kFailedText = "操作失败，请稍后再试！";

}  // namespace

BankDesk::BankDesk(AccountStore& accounts, BankStore& bank, HashJobs& jobs, const ServerClock& clock,
                   const BankRules& rules, const HashCost& cost)
    : accounts_(accounts),
      bank_(bank),
      jobs_(jobs),
      clock_(clock),
      rules_(rules),
      cost_(cost),
      unlocks_(rules.unlockSeconds) {}

// Each answer ends its connection, so a path must call this once and last. What has to outlive the
// connection, such as an opened bank, is kept by user and address instead of in the session.
void BankDesk::answer(Session& s, uint16_t sub, const Bytes& record) {
    s.send(kMainServerList, sub, record.data(), static_cast<int>(record.size()));
    s.closeAfterSend("bank answered");
}

// The player sees `message`; `why` goes only to the log.
void BankDesk::refuse(Session& s, const std::string& message, const char* why) {
    s.log("bank refused: %s", why);
    answer(s, kSubBankFailure, bankFailure(message));
}

bool BankDesk::unlocked(uint32_t userId, const std::string& address) const {
    return unlocks_.holds(userId, address, clock_.nowSeconds());
}

void BankDesk::unlock(Session& s, uint32_t userId) { unlocks_.grant(userId, s.peerAddress(), clock_.nowSeconds()); }

// The limit itself already blocks: with a limit of 5, the fifth failure stops further checks.
// Hours are whole clock hours, so second 7199 belongs to hour 1 and second 7200 starts hour 2 with
// an empty tally.
bool BankDesk::tooManyWrong(uint32_t userId) { return bank_.failures(userId, hour()) >= rules_.maxWrongPasswordsPerHour; }

void BankDesk::wrongPassword(Session& s, uint32_t userId, const char* what) {
    bank_.addFailure(userId, hour());
    s.log("bank: wrong %s for user %u (%d this hour)", what, userId, bank_.failures(userId, hour()));
}

// No password is asked here, as the lease stands for the one checked earlier. Whether the gold
// suffices is left to the store, which reports it as NotEnough.
PacketHandler::Verdict BankDesk::deposit(Session& s, const BankDeposit& r) {
    s.log("request 3/400 bank deposit user %u amount %lld", r.userId, static_cast<long long>(r.amount));
    if (!unlocked(r.userId, s.peerAddress())) {
        refuse(s, kLockedText, "bank password not validated");
        return Verdict::Accept;
    }
    if (r.amount < 1) {
        refuse(s, kBadAmountText, "amount below 1");
        return Verdict::Accept;
    }
    BankStore::Balances after;
    switch (bank_.deposit(r.userId, r.amount, clock_.nowSeconds(), &after)) {
        case BankStore::Move::Done: answer(s, kSubBankSuccess, bankSuccess(after.gold, after.bank, kDeposited)); break;
        case BankStore::Move::NotEnough: refuse(s, kNoGoldText, "not enough gold"); break;
        case BankStore::Move::Failed: refuse(s, kFailedText, "store refused the deposit"); break;
    }
    return Verdict::Accept;
}

// Runs in two stages: the tests here can refuse at once, and the money moves only in the
// continuation, after the login password has matched.
PacketHandler::Verdict BankDesk::withdraw(Session& s, const BankWithdraw& r) {
    s.log("request 3/401 bank withdraw user %u amount %lld", r.userId, static_cast<long long>(r.amount));
    auto account = accounts_.findByUserId(r.userId);
    if (!account) return Verdict::Refuse;
    if (!unlocked(r.userId, s.peerAddress())) {
        refuse(s, kLockedText, "bank password not validated");
        return Verdict::Accept;
    }
    if (tooManyWrong(r.userId)) {
        refuse(s, kTooManyText, "too many wrong passwords this hour");
        return Verdict::Accept;
    }
    if (r.amount < 1) {
        refuse(s, kBadAmountText, "amount below 1");
        return Verdict::Accept;
    }
    // Spares a hash for a request that cannot succeed. The balance may change while the job waits,
    // so the store's own NotEnough is still handled below.
    if (r.amount > account->bank) {
        refuse(s, kNoBankText, "not enough in the bank");
        return Verdict::Accept;
    }
    // The job runs after this handler has returned, so it takes copies instead of holding on to
    // the request reference.
    auto digest = std::make_shared<std::string>(r.loginDigest);
    const std::string encoded = account->passwordHash;
    const uint32_t userId = r.userId;
    const int64_t amount = r.amount;
    // An empty digest gives false without hashing and is then counted like any wrong login
    // password.
    bool queued = jobs_.run(
        s, [digest, encoded] { return !digest->empty() && verifyPassword(*digest, encoded); },
        [this, userId, amount](Session& session, bool matches) {
            if (!matches) {
                wrongPassword(session, userId, "login password");
                refuse(session, kWrongLoginText, "wrong login password");
                return;
            }
            BankStore::Balances after;
            switch (bank_.withdraw(userId, amount, clock_.nowSeconds(), &after)) {
                case BankStore::Move::Done:
                    answer(session, kSubBankSuccess, bankSuccess(after.gold, after.bank, kWithdrawn));
                    break;
                case BankStore::Move::NotEnough: refuse(session, kNoBankText, "not enough in the bank"); break;
                case BankStore::Move::Failed: refuse(session, kFailedText, "store refused the withdrawal"); break;
            }
        });
    // True means the continuation owns the answer; answering here as well would send two.
    if (queued) return Verdict::Pending;
    refuse(s, kBusyText, "too many password checks waiting");
    return Verdict::Accept;
}

PacketHandler::Verdict BankDesk::passwordState(Session& s, const BankPasswordState& r) {
    s.log("request 3/409 bank password state user %u flag %u", r.userId, r.flag);
    auto account = accounts_.findByUserId(r.userId);
    if (!account) return Verdict::Refuse;
    auto status = [this](Session& session, uint32_t value) {
        answer(session, kSubBankPasswordStateAnswer, bankPasswordStatus(value));
    };
    // Tested before the flag and digest, so an account without a bank password gets kNoPassword
    // whatever the client sent along.
    if (account->bankPasswordHash.empty()) {
        status(s, kNoPassword);
        return Verdict::Accept;
    }
    // A plain question about the state, not an attempt: it costs no hash and counts no failure.
    if (r.flag == 0 || r.digest.empty()) {
        status(s, kPasswordExists);
        return Verdict::Accept;
    }
    // Past the limit even the right password is reported as wrong. No hash runs and the tally does
    // not grow.
    if (tooManyWrong(r.userId)) {
        s.log("bank: user %u has too many wrong passwords this hour", r.userId);
        status(s, kPasswordWrong);
        return Verdict::Accept;
    }
    auto digest = std::make_shared<std::string>(r.digest);
    const std::string encoded = account->bankPasswordHash;
    const uint32_t userId = r.userId;
    bool queued = jobs_.run(
        s, [digest, encoded] { return verifyPassword(*digest, encoded); },
        [this, userId, status](Session& session, bool matches) {
            if (!matches) {
                wrongPassword(session, userId, "bank password");
                status(session, kPasswordWrong);
                return;
            }
            // Granted before the answer leaves, so that a deposit sent on the next connection from
            // this address finds the bank open.
            unlock(session, userId);
            status(session, kPasswordRight);
        });
    if (queued) return Verdict::Pending;
    s.log("bank: too many password checks waiting");
    // With the queue full nothing was checked, so no failure is counted although the status is the
    // same as for a wrong password.
    status(s, kPasswordWrong);
    return Verdict::Accept;
}

PacketHandler::Verdict BankDesk::changePassword(Session& s, const BankPasswordChange& r) {
    s.log("request 3/411 bank password change user %u", r.userId);
    auto account = accounts_.findByUserId(r.userId);
    if (!account) return Verdict::Refuse;
    auto result = [this](Session& session, uint32_t value) {
        answer(session, kSubBankPasswordChangeAnswer, bankPasswordChanged(value));
    };
    // Only replaces an existing password; the first one goes through setPassword.
    if (account->bankPasswordHash.empty() || r.newDigest.empty()) {
        result(s, kChangeRefused);
        return Verdict::Accept;
    }
    if (tooManyWrong(r.userId)) {
        result(s, kChangeLocked);
        return Verdict::Accept;
    }
    // Shared by the worker and the continuation. The job's single bool cannot tell a wrong current
    // password from a failed hash, so `matched` is kept beside it. The worker is finished writing
    // before the continuation is posted, so the two do not touch the fields at once.
    struct Work {
        std::string current, next, encoded, newHash;
        bool matched = false;
    };
    auto work = std::make_shared<Work>(Work{r.currentDigest, r.newDigest, account->bankPasswordHash, {}, false});
    const HashCost cost = cost_;
    const uint32_t userId = r.userId;
    bool queued = jobs_.run(
        s,
        [work, cost] {
            work->matched = verifyPassword(work->current, work->encoded);
            // The new password is hashed only after the current one matched, so a wrong attempt
            // costs one slow hash instead of two.
            if (work->matched) work->newHash = hashPassword(work->next, cost);
            return work->matched && !work->newHash.empty();
        },
        [this, work, userId, result](Session& session, bool hashed) {
            // Must come before the test of `hashed`, which is false in this case too: only a
            // mismatch counts as a wrong password, while a failed hash or store write answers
            // kChangeFailed.
            if (!work->matched) {
                wrongPassword(session, userId, "bank password");
                result(session, kChangeRefused);
                return;
            }
            if (!hashed || !bank_.setPasswordHash(userId, work->newHash)) {
                result(session, kChangeFailed);
                return;
            }
            unlock(session, userId);
            result(session, kChanged);
        });
    if (queued) return Verdict::Pending;
    result(s, kChangeFailed);
    return Verdict::Accept;
}

// There is no earlier password to verify, so the hourly tally plays no part; an account that
// already has one is refused before any hashing.
PacketHandler::Verdict BankDesk::setPassword(Session& s, const BankPasswordSet& r) {
    s.log("request 3/413 bank password set user %u", r.userId);
    auto account = accounts_.findByUserId(r.userId);
    if (!account) return Verdict::Refuse;
    auto result = [this](Session& session, uint32_t value, int64_t bank) {
        answer(session, kSubBankPasswordSetAnswer, bankPasswordSet(value, bank));
    };
    if (!account->bankPasswordHash.empty() || r.digest.empty()) {
        result(s, kSetRefused, 0);
        return Verdict::Accept;
    }
    auto hash = std::make_shared<std::string>();
    const std::string digest = r.digest;
    const HashCost cost = cost_;
    const uint32_t userId = r.userId;
    bool queued = jobs_.run(
        s,
        [hash, digest, cost] {
            *hash = hashPassword(digest, cost);
            // An empty hash means failure. It must not be stored, because an empty
            // bankPasswordHash is read elsewhere as no password set.
            return !hash->empty();
        },
        [this, hash, userId, result](Session& session, bool hashed) {
            if (!hashed) {
                result(session, kSetFailed, 0);
                return;
            }
            // A second setting that raced this one finds the first one's password.
            if (!bank_.setFirstPasswordHash(userId, *hash)) {
                result(session, kSetRefused, 0);
                return;
            }
            // The new password opens the bank at once, as a validated one does, and the success
            // answer carries the bank balance; the refusals above send 0.
            unlock(session, userId);
            BankStore::Balances balances;
            bank_.balances(userId, &balances);
            result(session, kSet, balances.bank);
        });
    if (queued) return Verdict::Pending;
    result(s, kSetFailed, 0);
    return Verdict::Accept;
}

}  // namespace kelp::server::plaza
