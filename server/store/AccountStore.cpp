/*
 * Reads and changes account rows through statements prepared once in the constructor and reused by
 * later calls. Lookups bind a key and go through readOne, which turns a row into an Account. Money
 * changes end in changeMoneyInTransaction, which updates the balance and writes the money log line
 * together, so it needs a transaction around it: create and applyMoney open one themselves, other
 * callers bring their own. Since the statements are shared, one that has been stepped by hand is
 * reset before its next use.
 */
#include "server/store/AccountStore.h"

namespace kelp::server {
namespace {

// readOne reads these columns by position, so a column added, removed or moved here needs the same
// change there.
constexpr const char* kColumns =
    "user_id, game_id, account, nick_name, password_hash, bank_password_hash, face_id, gender, "
    "visitor, gold, bank, diamond, max_cannon_multiple, level, experience, vip_level, "
    "level_progress, phone_bill, cannon_type, guide_stage, evaluate_state, user_text";

// The condition becomes part of the SQL text, so it must be a constant from this code; values go
// in through the ?1 placeholder.
std::string selectWhere(const char* condition) {
    return std::string("SELECT ") + kColumns + " FROM accounts WHERE " + condition;
}

// Public ids start above this number, so that they look like the ids of a live game.
constexpr int64_t kFirstGameId = 100001;

}  // namespace

// The insert stores gold and diamond as 0 because create adds the starting money as a logged
// change. changeMoney_ tests the new balances in its own WHERE, so check and update are one step
// and a change that would take a balance below zero matches no row.
AccountStore::AccountStore(Database& db)
    : db_(db),
      byName_(db.prepare(selectWhere("account = ?1"))),
      byGameId_(db.prepare(selectWhere("game_id = ?1"))),
      byUserId_(db.prepare(selectWhere("user_id = ?1"))),
      byVisitor_(db.prepare(selectWhere("visitor = 1 AND machine_id = ?1"))),
      nextGameId_(db.prepare("SELECT IFNULL(MAX(game_id) + 1, ?1) FROM accounts")),
      insert_(db.prepare(
          "INSERT INTO accounts(game_id, account, nick_name, password_hash, bank_password_hash, "
          "face_id, gender, visitor, machine_id, gold, diamond, max_cannon_multiple, level, "
          "created_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, 0, ?10, ?11, ?12)")),
      logMoney_(db.prepare(
          "INSERT INTO money_log(user_id, reason, gold, diamond, phone_bill, at) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")),
      setEvaluate_(db.prepare("UPDATE accounts SET evaluate_state = ?2 WHERE user_id = ?1")),
      changeMoney_(db.prepare(
          "UPDATE accounts SET gold = gold + ?2, diamond = diamond + ?3, "
          "phone_bill = phone_bill + ?4 WHERE user_id = ?1 AND gold + ?2 >= 0 AND "
          "diamond + ?3 >= 0 AND phone_bill + ?4 >= 0 RETURNING gold, diamond, phone_bill")),
      setProgress_(db.prepare("UPDATE accounts SET level = ?2, experience = ?3 WHERE user_id = ?1")),
      setCannonType_(db.prepare("UPDATE accounts SET cannon_type = ?2 WHERE user_id = ?1")),
      setGuideStage_(db.prepare("UPDATE accounts SET guide_stage = ?2 WHERE user_id = ?1")),
      setMaxCannonMultiple_(db.prepare(
          "UPDATE accounts SET max_cannon_multiple = ?3 WHERE user_id = ?1 AND max_cannon_multiple = ?2")) {}

// Must be true before the store is used. A statement added to the constructor belongs in this list
// too, or its failed preparation goes unnoticed.
bool AccountStore::ready() const {
    return byName_.valid() && byGameId_.valid() && byUserId_.valid() && byVisitor_.valid() &&
           nextGameId_.valid() && insert_.valid() && logMoney_.valid() &&
           setEvaluate_.valid() && changeMoney_.valid() && setProgress_.valid() && setCannonType_.valid() &&
           setGuideStage_.valid() && setMaxCannonMultiple_.valid();
}

// Expects the key to be bound already and reads the first row at most. An empty result stands for
// no row and for a failed step alike.
std::optional<Account> AccountStore::readOne(Statement& query) {
    std::optional<Account> result;
    if (query.step() == Statement::Step::Row) {
        Account a;
        int c = 0;
        a.userId = static_cast<uint32_t>(query.columnInt(c++));
        a.gameId = static_cast<uint32_t>(query.columnInt(c++));
        a.account = query.columnText(c++);
        a.nickName = query.columnText(c++);
        a.passwordHash = query.columnText(c++);
        a.bankPasswordHash = query.columnText(c++);
        a.faceId = static_cast<uint16_t>(query.columnInt(c++));
        a.gender = static_cast<uint8_t>(query.columnInt(c++));
        a.visitor = query.columnInt(c++) != 0;
        a.gold = query.columnInt(c++);
        a.bank = query.columnInt(c++);
        a.diamond = query.columnInt(c++);
        a.maxCannonMultiple = static_cast<uint32_t>(query.columnInt(c++));
        a.level = static_cast<uint32_t>(query.columnInt(c++));
        a.experience = query.columnInt(c++);
        a.vipLevel = static_cast<uint32_t>(query.columnInt(c++));
        a.levelProgress = static_cast<uint32_t>(query.columnInt(c++));
        a.phoneBill = static_cast<uint32_t>(query.columnInt(c++));
        a.cannonType = static_cast<uint32_t>(query.columnInt(c++));
        a.guideStage = static_cast<uint32_t>(query.columnInt(c++));
        a.evaluateState = static_cast<uint8_t>(query.columnInt(c++));
        a.userText = query.columnText(c++);
        result = std::move(a);
    }
    // Comes after the columns are copied out, since a reset ends the row, and runs without a row
    // too, leaving the statement ready for the next bind.
    query.reset();
    return result;
}

std::optional<Account> AccountStore::findByName(const std::string& account) {
    return readOne(byName_.bind(1, account));
}

std::optional<Account> AccountStore::findByGameId(uint32_t gameId) {
    return readOne(byGameId_.bind(1, int64_t{gameId}));
}

std::optional<Account> AccountStore::findByUserId(uint32_t userId) {
    return readOne(byUserId_.bind(1, int64_t{userId}));
}

std::optional<Account> AccountStore::findVisitor(const std::string& machineId) {
    return readOne(byVisitor_.bind(1, machineId));
}

// Adds the account and its starting money in one transaction, so neither is kept without the
// other. The ids are written into `account` before the grant is applied, so they count only when
// the result is Ok.
AccountStore::Created AccountStore::create(Account& account, const std::string& machineId,
                                           int64_t now) {
    // Stays Failed unless a check below names a better reason; it is returned only when the
    // transaction did not commit.
    Created outcome = Created::Failed;
    // The starting money is taken from `account` and logged as "grant": with 20000 gold the row is
    // inserted with 0, then raised to 20000 beside a log line of 20000.
    MoneyChange grant{account.gold, account.diamond, account.phoneBill};
    bool committed = db_.transaction([&] {
        // Both checks run in the transaction that inserts, and returning false gives it up with
        // nothing written. The machine check is for visitors only, one visitor account to a
        // machine.
        if (findByName(account.account)) {
            outcome = Created::NameTaken;
            return false;
        }
        if (account.visitor && findVisitor(machineId)) {
            outcome = Created::MachineTaken;
            return false;
        }
        int64_t gameId = kFirstGameId;
        // One above the highest public id in the table: 100057 gives 100058, and an empty table
        // gives 100001.
        if (nextGameId_.bind(1, kFirstGameId).step() == Statement::Step::Row)
            gameId = nextGameId_.columnInt(0);
        nextGameId_.reset();
        insert_.bind(1, gameId)
            .bind(2, account.account)
            .bind(3, account.nickName)
            .bind(4, account.passwordHash)
            .bind(5, account.bankPasswordHash)
            .bind(6, int64_t{account.faceId})
            .bind(7, int64_t{account.gender})
            .bind(8, int64_t{account.visitor ? 1 : 0})
            .bind(9, account.visitor ? machineId : std::string())
            .bind(10, int64_t{account.maxCannonMultiple})
            .bind(11, int64_t{account.level})
            .bind(12, now);
        if (!insert_.run()) return false;
        // Has to be read before the grant, whose money log insert would replace the last inserted
        // id.
        account.userId = static_cast<uint32_t>(db_.lastInsertId());
        account.gameId = static_cast<uint32_t>(gameId);
        return applyMoneyInTransaction(account.userId, grant, "grant", now);
    });
    if (committed) return Created::Ok;
    return outcome;
}

// For callers with a transaction open that need neither the new balance nor the reason for a
// failure. On false they must roll back, as the balance may have changed without its log line.
bool AccountStore::applyMoneyInTransaction(uint32_t userId, const MoneyChange& change,
                                           const char* reason, int64_t now) {
    Balance balance;
    return changeMoneyInTransaction(userId, change, reason, now, balance) == Changed::Done;
}

// Opens a transaction of its own, so it is for callers that have none; create, already inside one,
// uses the form above.
bool AccountStore::applyMoney(uint32_t userId, const MoneyChange& change, const char* reason,
                              int64_t now) {
    return db_.transaction([&] { return applyMoneyInTransaction(userId, change, reason, now); });
}

// Done means balance and log line are both written. Refused means no row matched: the user is
// unknown or a balance would go below zero, as when 80 gold is taken from 50. Failed can come
// after the update, with `balance` already filled, so the transaction must then be rolled back.
AccountStore::Changed AccountStore::changeMoneyInTransaction(uint32_t userId, const MoneyChange& change,
                                                             const char* reason, int64_t now, Balance& balance) {
    changeMoney_.bind(1, int64_t{userId})
        .bind(2, change.gold)
        .bind(3, change.diamond)
        .bind(4, change.phoneBill);
    const Statement::Step first = changeMoney_.step();
    // The new balances are read now, because the next step leaves this row.
    if (first == Statement::Step::Row)
        balance = Balance{changeMoney_.columnInt(0), changeMoney_.columnInt(1), changeMoney_.columnInt(2)};
    Statement::Step last = first;
    while (last == Statement::Step::Row) last = changeMoney_.step();  // the update ends with its last row
    changeMoney_.reset();
    // Tested before the missing row, so that an update that broke off, even after giving its row,
    // is reported as Failed and not as Refused or Done.
    if (last == Statement::Step::Error) return Changed::Failed;
    if (first != Statement::Step::Row) return Changed::Refused;
    logMoney_.bind(1, int64_t{userId})
        .bind(2, std::string_view(reason))
        .bind(3, change.gold)
        .bind(4, change.diamond)
        .bind(5, change.phoneBill)
        .bind(6, now);
    return logMoney_.run() ? Changed::Done : Changed::Failed;
}

bool AccountStore::setProgress(uint32_t userId, uint32_t level, int64_t experience) {
    setProgress_.bind(1, int64_t{userId}).bind(2, int64_t{level}).bind(3, experience);
    // Running without an error is not enough: an unknown user id updates no row, and the change
    // count turns that into false. The two setters below work the same way.
    return setProgress_.run() && db_.changes() == 1;
}

bool AccountStore::setGuideStage(uint32_t userId, uint32_t stage) {
    setGuideStage_.bind(1, int64_t{userId}).bind(2, int64_t{stage});
    return setGuideStage_.run() && db_.changes() == 1;
}

bool AccountStore::setCannonType(uint32_t userId, uint32_t cannonType) {
    setCannonType_.bind(1, int64_t{userId}).bind(2, int64_t{cannonType});
    return setCannonType_.run() && db_.changes() == 1;
}

// Writes `to` only while the row still holds `from`. With 10 stored, a move from 10 to 20 is Done;
// the same call again finds 20 and is Refused, as is an unknown user, so a step cannot be taken
// twice.
AccountStore::Changed AccountStore::setMaxCannonMultiple(uint32_t userId, uint32_t from, uint32_t to) {
    setMaxCannonMultiple_.bind(1, int64_t{userId}).bind(2, int64_t{from}).bind(3, int64_t{to});
    if (!setMaxCannonMultiple_.run()) return Changed::Failed;
    return db_.changes() == 1 ? Changed::Done : Changed::Refused;
}

bool AccountStore::setEvaluateState(uint32_t userId, uint8_t state) {
    setEvaluate_.bind(1, int64_t{userId}).bind(2, int64_t{state});
    return setEvaluate_.run() && db_.changes() == 1;
}

}  // namespace kelp::server
