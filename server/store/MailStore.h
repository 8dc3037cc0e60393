// Mailboxes in SQLite: mails posted to a player (notices, match results with their ranking,
// daily-rank rewards, rewards, welcome mails), read marks, and attachments that are paid once:
// the payment and the mark that it was taken are one transaction. Used from the event loop only.
#pragma once

#include "server/store/AccountStore.h"
#include "server/store/ItemStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::server {

enum class MailKind : uint32_t {
    Match = 1,
    Promotion = 2,
    Reward = 3,
    DayRank = 4,
    Welcome = 5,
    WelcomeGift = 6,
    WelcomeBack = 7,
};

enum class AttachmentKind : uint32_t { None = 0, Gold = 1, PhoneCredit = 2, TreasureMap = 3 };

// The item a treasure map attachment adds to the backpack.
inline constexpr uint32_t kTreasureMapItemId = 2000;

struct RankingRow {
    std::string name;
    uint32_t value = 0;
};

struct Mail {
    uint32_t mailId = 0;
    uint32_t userId = 0;
    MailKind kind = MailKind::Welcome;
    std::string sender;  // the first text of the row
    std::string title;
    std::string body;    // a promotion's text
    AttachmentKind attachmentKind = AttachmentKind::None;
    int64_t attachmentAmount = 0;
    uint32_t number = 0;  // shown with the award (the rank of a daily-rank reward)
    uint32_t matchRank = 0;
    uint32_t matchPlayers = 0;
    std::vector<RankingRow> ranking;  // match mails, at most 20 rows
    bool read = false;
    bool taken = false;
    int64_t sentAt = 0;

    bool hasAttachment() const { return attachmentKind != AttachmentKind::None && attachmentAmount > 0; }
};

class MailStore {
public:
    MailStore(AccountStore& accounts, ItemStore& items);

    bool ready() const;

    // Posts the mail (its ranking too); returns its id, 0 on failure.
    uint32_t post(const Mail& mail);
    // The newest `limit` mails of the player, newest first, without their rankings.
    std::vector<Mail> list(uint32_t userId, int limit);
    // One mail with its ranking.
    std::optional<Mail> find(uint32_t mailId);
    int unreadCount(uint32_t userId);
    bool markRead(uint32_t mailId);

    enum class Take { Paid, NothingToTake, AlreadyTaken, NoSuchMail, Failed };
    // Pays the attachment of the player's mail and marks it taken, in one transaction.
    Take take(uint32_t userId, uint32_t mailId, int64_t now, Mail* taken = nullptr);

private:
    Mail readRow(Statement& query);
    bool pay(const Mail& mail, int64_t now);

    AccountStore& accounts_;
    ItemStore& items_;
    Database& db_;
    Statement insert_, insertRank_, list_, find_, ranking_, unread_, markRead_, markTaken_;
};

}  // namespace kelp::server
