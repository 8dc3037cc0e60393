// The rules of the hall's account services: how often a wrong bank password may be tried and
// how long a validated bank password holds, the mails a new player finds, the sign-in rewards
// and the backpack's gifts. Defaults make a playable development server; the embedding code and
// the tests may change any of them.
#pragma once

#include "server/store/MailStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelp::server::plaza {

struct BankRules {
    // Wrong bank (or, on a withdrawal, login) passwords an account may give within one hour.
    int maxWrongPasswordsPerHour = 5;
    // After the bank password is validated (or set), deposits and withdrawals from the same
    // address are taken for this long.
    int64_t unlockSeconds = 30 * 60;
};

struct WelcomeMail {
    MailKind kind = MailKind::Welcome;
    std::string title;
    AttachmentKind attachment = AttachmentKind::None;
    int64_t amount = 0;
};

struct MailRules {
    // The sender shown on the mails the server itself writes.
    std::string sender = "系统";
    // What every new account (registered or visitor) finds in its mailbox, in this order.
    std::vector<WelcomeMail> welcome = {
        {MailKind::Welcome, "欢迎来到海藻捕鱼", AttachmentKind::None, 0},
        {MailKind::WelcomeGift, "新手福利", AttachmentKind::None, 0},
        {MailKind::Reward, "新手礼包", AttachmentKind::Gold, 5000},
    };
    // The list answer carries at most this many mails, the newest.
    int listLimit = 100;
};

struct SignInRules {
    // The coins of a day box by its column in the grid of five columns.
    int64_t dayGold[5] = {3000, 5000, 8000, 10000, 30000};
    // The seven-day box, for a run of seven days or more; collecting it starts the run again.
    int64_t sevenDayGold = 50000;
    int32_t sevenDayRun = 7;
    // Boxes of the month grid: a month holds at most this many sign-ins.
    int32_t gridDays = 30;
};

struct BackpackRules {
    // The smallest gift.
    int64_t minGift = 50;
    // The items that may be given (the skill items).
    std::vector<uint32_t> giftable = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1013};
    // What a new account starts with.
    std::vector<std::pair<uint32_t, int64_t>> starter = {{1000, 10}, {1001, 10}, {1003, 5}};
};

struct AccountServiceRules {
    BankRules bank;
    MailRules mail;
    SignInRules signIn;
    BackpackRules backpack;
};

}  // namespace kelp::server::plaza
