// Accounts in SQLite: look-ups by name, game id, user id and visitor machine, creation, and
// changes of money, each change in one transaction together with its line in the money log.
// Used from the event loop thread only.
#pragma once

#include "server/store/Account.h"
#include "server/store/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelp::server {

class AccountStore {
public:
    explicit AccountStore(Database& db);

    // False when a statement could not be prepared (a broken schema).
    bool ready() const;

    std::optional<Account> findByName(const std::string& account);
    std::optional<Account> findByGameId(uint32_t gameId);
    std::optional<Account> findByUserId(uint32_t userId);
    std::optional<Account> findVisitor(const std::string& machineId);

    enum class Created { Ok, NameTaken, MachineTaken, Failed };
    // Inserts `account` (user and game id are assigned and written back), with the grant's
    // money logged as "grant". For a visitor, `machineId` must be set.
    Created create(Account& account, const std::string& machineId, int64_t now);

    struct MoneyChange {
        int64_t gold = 0;
        int64_t diamond = 0;
        int64_t phoneBill = 0;
    };
    // Applies the change and logs it, all in the caller's open transaction. False when the user
    // is unknown or the change would leave gold, diamonds or vouchers below zero.
    bool applyMoneyInTransaction(uint32_t userId, const MoneyChange& change, const char* reason,
                                 int64_t now);
    // The same in a transaction of its own.
    bool applyMoney(uint32_t userId, const MoneyChange& change, const char* reason, int64_t now);

    struct Balance {
        int64_t gold = 0;
        int64_t diamond = 0;
        int64_t phoneBill = 0;
    };
    enum class Changed { Done, Refused, Failed };
    // As applyMoneyInTransaction, and gives the totals the change left (what the database holds,
    // whoever else changed them). Refused (the user is unknown or a total would go below zero)
    // changes nothing; Failed may leave the transaction half done: roll it back.
    Changed changeMoneyInTransaction(uint32_t userId, const MoneyChange& change, const char* reason, int64_t now,
                                     Balance& balance);

    // The player's level and the experience gathered within it.
    bool setProgress(uint32_t userId, uint32_t level, int64_t experience);
    bool setCannonType(uint32_t userId, uint32_t cannonType);
    // The next step of the player's beginner guide.
    bool setGuideStage(uint32_t userId, uint32_t stage);
    // Moves the highest unlocked cannon multiple from `from` to `to`; Refused (nothing changes)
    // when the store holds another one: somebody else moved it meanwhile.
    Changed setMaxCannonMultiple(uint32_t userId, uint32_t from, uint32_t to);

    bool setEvaluateState(uint32_t userId, uint8_t state);

    Database& database() { return db_; }

private:
    std::optional<Account> readOne(Statement& query);

    Database& db_;
    Statement byName_, byGameId_, byUserId_, byVisitor_;
    Statement nextGameId_, insert_, logMoney_, setEvaluate_;
    Statement changeMoney_, setProgress_, setCannonType_, setGuideStage_, setMaxCannonMultiple_;
};

}  // namespace kelp::server
