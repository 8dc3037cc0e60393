// The mail office: each player's mailbox (the unread count, the list, one mail's content, which
// marks it read) and the attachments, paid once in the transaction that marks them taken. It also
// posts mails: the welcome mails of a new account, and the prizes of contests (a match result with
// its award certificate and ranking, a daily-rank reward).
//
// Row state of 3/705: 0 unread, 1 read, +2 while an attachment waits. Result of 300/305: 0 paid,
// 1 nothing (left) to take, 2 no such mail, 3 failed; its gold and phone-credit balances are the new
// ones of what the attachment paid, 0 for the other (and for both when nothing was paid).
#pragma once

#include "server/core/PacketHandler.h"
#include "server/core/ServerClock.h"
#include "server/plaza/LogonLeases.h"
#include "server/plaza/ServiceRecords.h"
#include "server/plaza/ServiceRules.h"
#include "server/store/AccountStore.h"
#include "server/store/MailStore.h"

namespace kelp::server::plaza {

class MailDesk {
public:
    using Verdict = PacketHandler::Verdict;

    MailDesk(AccountStore& accounts, MailStore& mail, const ServerClock& clock, const MailRules& rules,
             int64_t zoneOffsetSeconds);

    // Requests of a user the caller has checked the session may act for.
    Verdict unreadCount(Session& s, uint32_t userId);
    Verdict list(Session& s, uint32_t userId);
    Verdict takeAttachment(Session& s, uint32_t userId, uint32_t mailId);
    // The request names a mail only: `mayActFor` checks its owner.
    Verdict content(Session& s, uint32_t mailId, const std::function<bool(uint32_t owner)>& mayActFor);

    // Posting. Each returns the mail id, 0 on failure.
    void welcome(uint32_t userId);
    uint32_t postMatchResult(uint32_t userId, const std::string& title, AttachmentKind prize, int64_t amount,
                             uint32_t rank, const std::vector<RankingRow>& ranking);
    uint32_t postDayRankReward(uint32_t userId, const std::string& title, AttachmentKind prize, int64_t amount,
                               uint32_t rank);
    uint32_t postReward(uint32_t userId, const std::string& title, AttachmentKind prize, int64_t amount);
    uint32_t postNotice(uint32_t userId, const std::string& title, const std::string& text);

private:
    uint32_t post(Mail mail);
    static Mail mailOf(uint32_t userId, MailKind kind, const std::string& title, AttachmentKind prize, int64_t amount);
    void answer(Session& s, uint16_t main, uint16_t sub, const Bytes& record);

    AccountStore& accounts_;
    MailStore& mail_;
    const ServerClock& clock_;
    MailRules rules_;
    int64_t zoneOffset_;
};

}  // namespace kelp::server::plaza
