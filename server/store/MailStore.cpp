/*
 * Stores mails with their ranking rows and pays out attachments through the account and item
 * stores. Posting writes a mail and its ranking in one transaction; reading goes through one
 * column list and one row reader. A take first reads the mail, then marks it and pays it in a
 * transaction, and the conditional mark decides which of several takes wins. The payment calls
 * join that transaction, so the stores must share one database.
 */
#include "server/store/MailStore.h"

namespace kelp::server {
namespace {

// The order is a contract with readRow, which reads by position: a column added or moved here must
// be added or moved there too.
constexpr const char* kColumns =
    "mail_id, user_id, kind, sender, title, body, attachment_kind, attachment_amount, number, "
    "match_rank, match_players, is_read, taken, sent_at";

std::string select(const char* rest) { return std::string("SELECT ") + kColumns + " FROM mails " + rest; }

// Rows past this number are dropped without an error when a mail is posted.
constexpr size_t kMaxRankingRows = 20;

}  // namespace

// db_ has to be set before the statements prepared from it, which the order of the members in the
// class ensures. The insert names neither is_read nor taken, so a new mail gets the table's
// defaults whatever the Mail passed in says.
MailStore::MailStore(AccountStore& accounts, ItemStore& items)
    : accounts_(accounts),
      items_(items),
      db_(accounts.database()),
      insert_(db_.prepare(
          "INSERT INTO mails(user_id, kind, sender, title, body, attachment_kind, attachment_amount, number, "
          "match_rank, match_players, sent_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")),
      insertRank_(db_.prepare("INSERT INTO mail_rankings(mail_id, position, name, value) VALUES(?1, ?2, ?3, ?4)")),
      list_(db_.prepare(select("WHERE user_id = ?1 ORDER BY mail_id DESC LIMIT ?2"))),
      find_(db_.prepare(select("WHERE mail_id = ?1"))),
      ranking_(db_.prepare("SELECT name, value FROM mail_rankings WHERE mail_id = ?1 ORDER BY position")),
      unread_(db_.prepare("SELECT COUNT(*) FROM mails WHERE user_id = ?1 AND is_read = 0")),
      markRead_(db_.prepare("UPDATE mails SET is_read = 1 WHERE mail_id = ?1")),
      markTaken_(db_.prepare(
          "UPDATE mails SET taken = 1, is_read = 1 WHERE mail_id = ?1 AND user_id = ?2 AND taken = 0")) {}

bool MailStore::ready() const {
    return insert_.valid() && insertRank_.valid() && list_.valid() && find_.valid() && ranking_.valid() &&
           unread_.valid() && markRead_.valid() && markTaken_.valid();
}

uint32_t MailStore::post(const Mail& mail) {
    uint32_t id = 0;
    bool committed = db_.transaction([&] {
        insert_.bind(1, int64_t{mail.userId})
            .bind(2, int64_t{static_cast<uint32_t>(mail.kind)})
            .bind(3, mail.sender)
            .bind(4, mail.title)
            .bind(5, mail.body)
            .bind(6, int64_t{static_cast<uint32_t>(mail.attachmentKind)})
            .bind(7, mail.attachmentAmount)
            .bind(8, int64_t{mail.number})
            .bind(9, int64_t{mail.matchRank})
            .bind(10, int64_t{mail.matchPlayers})
            .bind(11, mail.sentAt);
        if (!insert_.run()) return false;
        // Read before the ranking rows go in, since those inserts can change the last insert id.
        id = static_cast<uint32_t>(db_.lastInsertId());
        for (size_t i = 0; i < mail.ranking.size() && i < kMaxRankingRows; ++i) {
            insertRank_.bind(1, int64_t{id})
                .bind(2, static_cast<int64_t>(i))
                .bind(3, mail.ranking[i].name)
                .bind(4, int64_t{mail.ranking[i].value});
            if (!insertRank_.run()) return false;
        }
        return true;
    });
    // The id may already be set when a ranking row or the commit fails, so only a committed
    // transaction hands it out.
    return committed ? id : 0;
}

// Expects the statement to stand on a row selected with kColumns. The ranking stays empty; find
// fills it from its own table.
Mail MailStore::readRow(Statement& q) {
    Mail m;
    int c = 0;
    m.mailId = static_cast<uint32_t>(q.columnInt(c++));
    m.userId = static_cast<uint32_t>(q.columnInt(c++));
    m.kind = static_cast<MailKind>(q.columnInt(c++));
    m.sender = q.columnText(c++);
    m.title = q.columnText(c++);
    m.body = q.columnText(c++);
    m.attachmentKind = static_cast<AttachmentKind>(q.columnInt(c++));
    m.attachmentAmount = q.columnInt(c++);
    m.number = static_cast<uint32_t>(q.columnInt(c++));
    m.matchRank = static_cast<uint32_t>(q.columnInt(c++));
    m.matchPlayers = static_cast<uint32_t>(q.columnInt(c++));
    m.read = q.columnInt(c++) != 0;
    m.taken = q.columnInt(c++) != 0;
    m.sentAt = q.columnInt(c++);
    return m;
}

std::vector<Mail> MailStore::list(uint32_t userId, int limit) {
    std::vector<Mail> mails;
    list_.bind(1, int64_t{userId}).bind(2, int64_t{limit});
    while (list_.step() == Statement::Step::Row) mails.push_back(readRow(list_));
    list_.reset();
    return mails;
}

// Looks up by mail id alone, whoever owns it; take compares the owner itself.
std::optional<Mail> MailStore::find(uint32_t mailId) {
    std::optional<Mail> mail;
    find_.bind(1, int64_t{mailId});
    if (find_.step() == Statement::Step::Row) mail = readRow(find_);
    find_.reset();
    if (!mail) return mail;
    ranking_.bind(1, int64_t{mailId});
    while (ranking_.step() == Statement::Step::Row)
        mail->ranking.push_back({ranking_.columnText(0), static_cast<uint32_t>(ranking_.columnInt(1))});
    ranking_.reset();
    return mail;
}

// A query that gives no row, a failed one included, counts as 0.
int MailStore::unreadCount(uint32_t userId) {
    unread_.bind(1, int64_t{userId});
    int count = unread_.step() == Statement::Step::Row ? static_cast<int>(unread_.columnInt(0)) : 0;
    unread_.reset();
    return count;
}

bool MailStore::markRead(uint32_t mailId) {
    // A transaction of its own: never part of the loop turn's grouped money changes.
    return db_.transaction([&] {
        markRead_.bind(1, int64_t{mailId});
        return markRead_.run();
    });
}

// Must run inside the caller's transaction. Money amounts go by position, gold first and phone
// credit third, and a treasure map's amount is the number of items added.
bool MailStore::pay(const Mail& mail, int64_t now) {
    switch (mail.attachmentKind) {
        case AttachmentKind::Gold:
            return accounts_.applyMoneyInTransaction(mail.userId, {mail.attachmentAmount, 0, 0}, "mail", now);
        case AttachmentKind::PhoneCredit:
            return accounts_.applyMoneyInTransaction(mail.userId, {0, 0, mail.attachmentAmount}, "mail", now);
        case AttachmentKind::TreasureMap:
            return items_.changeInTransaction(mail.userId, kTreasureMapItemId, mail.attachmentAmount, "mail", now);
        case AttachmentKind::None: break;
    }
    // An attachment kind without a payment fails, so that take rolls back its mark instead of
    // using up the mail.
    return false;
}

// The first checks run outside the transaction and only sort out mails that can't be paid. A mail
// of another user gets the same answer as a missing one.
MailStore::Take MailStore::take(uint32_t userId, uint32_t mailId, int64_t now, Mail* taken) {
    auto mail = find(mailId);
    if (!mail || mail->userId != userId) return Take::NoSuchMail;
    if (!mail->hasAttachment()) return Take::NothingToTake;
    Take outcome = Take::Failed;
    bool committed = db_.transaction([&] {
        markTaken_.bind(1, int64_t{mailId}).bind(2, int64_t{userId});
        if (!markTaken_.run()) return false;
        // An update that matches no row is no error, so the count tells. Of two takes of one mail,
        // the first changes 1 row and pays; the second finds taken = 1, changes 0 and ends as
        // AlreadyTaken without a payment.
        if (db_.changes() != 1) {
            outcome = Take::AlreadyTaken;
            return false;
        }
        return pay(*mail, now);
    });
    if (!committed) return outcome;
    // The copy was read before the mark, so its read and taken fields show the state before this
    // take.
    if (taken) *taken = *mail;
    return Take::Paid;
}

}  // namespace kelp::server
