/*
 * Handles mailbox requests and posts mails for other parts of the server. A request handler reads
 * or changes the mail store, logs what it did, and sends its reply through answer, returning a
 * verdict for the connection. A posted mail starts in mailOf, gets its special fields from the
 * posting method, and passes through post, which stamps it and stores it. Content is the one
 * request that checks ownership here, since the owner is known only once the mail has been found.
 */
#include "server/plaza/MailDesk.h"

#include "server/core/Session.h"
#include "server/plaza/LocalCalendar.h"
#include "server/plaza/PlazaCommands.h"
#include "server/plaza/ServiceCommands.h"

namespace kelp::server::plaza {
namespace {

enum RewardResult : uint8_t { kPaid = 0, kNothingToTake = 1, kNoSuchMail = 2, kTakeFailed = 3 };

}  // namespace

MailDesk::MailDesk(AccountStore& accounts, MailStore& mail, const ServerClock& clock, const MailRules& rules,
                   int64_t zoneOffsetSeconds)
    : accounts_(accounts), mail_(mail), clock_(clock), rules_(rules), zoneOffset_(zoneOffsetSeconds) {}

void MailDesk::answer(Session& s, uint16_t main, uint16_t sub, const Bytes& record) {
    s.send(main, sub, record.data(), static_cast<int>(record.size()));
}

PacketHandler::Verdict MailDesk::unreadCount(Session& s, uint32_t userId) {
    const int count = mail_.unreadCount(userId);
    s.log("request 3/710 mail count user %u -> %d", userId, count);
    answer(s, kMainServerList, kSubMailCountAnswer, oneValue(count));
    return Verdict::Accept;
}

PacketHandler::Verdict MailDesk::list(Session& s, uint32_t userId) {
    const std::vector<Mail> mails = mail_.list(userId, rules_.listLimit);
    s.log("request 3/704 mail list user %u -> %zu mails", userId, mails.size());
    // One packet goes out per mail, at most rules_.listLimit being asked for, with the send time
    // turned into local text by the zone offset.
    for (const Mail& m : mails) answer(s, kMainServerList, kSubMailRow, mailRow(m, localTimeText(m.sentAt, zoneOffset_)));
    // The closing record uses the same sub command as the rows and is sent for an empty mailbox
    // too, so the list has an end in either case.
    answer(s, kMainServerList, kSubMailRow, mailListEnd());
    return Verdict::Accept;
}

PacketHandler::Verdict MailDesk::content(Session& s, uint32_t mailId,
                                         const std::function<bool(uint32_t owner)>& mayActFor) {
    s.log("request 3/706 mail content %u", mailId);
    auto mail = mail_.find(mailId);
    // An unknown mail and somebody else's look the same.
    if (!mail || !mayActFor(mail->userId)) return Verdict::Refuse;
    // Marking comes after the ownership check, so a refused request leaves the mail unread.
    mail_.markRead(mailId);
    answer(s, kMainServerList, kSubMailContentAnswer, mailContent(*mail));
    return Verdict::Accept;
}

PacketHandler::Verdict MailDesk::takeAttachment(Session& s, uint32_t userId, uint32_t mailId) {
    Mail taken;
    const MailStore::Take outcome = mail_.take(userId, mailId, clock_.nowSeconds(), &taken);
    // Starting from failure with both balances at 0 means the Failed case has nothing to set.
    uint8_t result = kTakeFailed;
    int64_t gold = 0;
    uint32_t phoneCredit = 0;
    switch (outcome) {
        case MailStore::Take::Paid: {
            result = kPaid;
            // The account is read again after the take, so the reply carries the balance after
            // payment and not the amount paid. With 500 gold and a mail of 200 it reports 700.
            auto account = accounts_.findByUserId(userId);
            if (account && taken.attachmentKind == AttachmentKind::Gold) gold = account->gold;
            if (account && taken.attachmentKind == AttachmentKind::PhoneCredit) phoneCredit = account->phoneBill;
            break;
        }
        case MailStore::Take::NothingToTake:
        // Both outcomes share one code, so the client cannot tell an emptied mail from one that
        // never had an attachment.
        case MailStore::Take::AlreadyTaken: result = kNothingToTake; break;
        case MailStore::Take::NoSuchMail: result = kNoSuchMail; break;
        case MailStore::Take::Failed: break;
    }
    s.log("request 300/304 mail attachment user %u mail %u -> result %u", userId, mailId, result);
    answer(s, kMainService, kSubMailRewardAnswer, mailReward(result, gold, phoneCredit));
    return Verdict::Accept;
}

// Overwrites whatever sender and time the mail came with, which is why mailOf leaves both unset.
uint32_t MailDesk::post(Mail mail) {
    mail.sender = rules_.sender;
    mail.sentAt = clock_.nowSeconds();
    return mail_.post(mail);
}

Mail MailDesk::mailOf(uint32_t userId, MailKind kind, const std::string& title, AttachmentKind prize,
                      int64_t amount) {
    Mail mail;
    mail.userId = userId;
    mail.kind = kind;
    mail.title = title;
    mail.attachmentKind = prize;
    mail.attachmentAmount = amount;
    // A reward is shown as one parcel.
    mail.number = kind == MailKind::Reward ? 1 : 0;
    return mail;
}

// The returned ids are ignored, so one mail that cannot be stored does not hold back those after
// it.
void MailDesk::welcome(uint32_t userId) {
    for (const WelcomeMail& w : rules_.welcome) post(mailOf(userId, w.kind, w.title, w.attachment, w.amount));
}

uint32_t MailDesk::postMatchResult(uint32_t userId, const std::string& title, AttachmentKind prize, int64_t amount,
                                   uint32_t rank, const std::vector<RankingRow>& ranking) {
    Mail mail = mailOf(userId, MailKind::Match, title, prize, amount);
    mail.matchRank = rank;
    // The player count is the number of ranking rows, so callers must pass the whole ranking and
    // not just its top.
    mail.matchPlayers = static_cast<uint32_t>(ranking.size());
    mail.ranking = ranking;
    return post(std::move(mail));
}

uint32_t MailDesk::postDayRankReward(uint32_t userId, const std::string& title, AttachmentKind prize,
                                     int64_t amount, uint32_t rank) {
    Mail mail = mailOf(userId, MailKind::DayRank, title, prize, amount);
    // Replaces the 0 that mailOf gives to kinds other than Reward.
    mail.number = rank;
    return post(std::move(mail));
}

uint32_t MailDesk::postReward(uint32_t userId, const std::string& title, AttachmentKind prize, int64_t amount) {
    return post(mailOf(userId, MailKind::Reward, title, prize, amount));
}

uint32_t MailDesk::postNotice(uint32_t userId, const std::string& title, const std::string& text) {
    Mail mail = mailOf(userId, MailKind::Promotion, title, AttachmentKind::None, 0);
    mail.body = text;
    return post(std::move(mail));
}

}  // namespace kelp::server::plaza
