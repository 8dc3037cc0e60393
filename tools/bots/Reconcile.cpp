/*
 * Compares each account's stored balances with the sums of its money log, and formats the outcome
 * as text or JSON. One query does the adding up, one row per account, and reconcile() keeps only
 * the rows that disagree. Both formatters take the finished result and list at most kMostListed
 * accounts, while their counts cover all of them.
 */
#include "tools/bots/Reconcile.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>

namespace kelp::bots {
namespace {

// The left join keeps accounts without log entries: their sums are NULL, turned into 0, and
// COUNT(m.id) skips the empty row. Log gold is the change to the wallet, so bank entries are
// negated to give the change to the bank: a deposit of 500 logged as -500 adds 500 to the bank sum
// and takes 500 from the coin sum.
constexpr const char* kBalances = R"sql(
SELECT a.user_id, a.account, a.gold, a.bank, a.diamond, a.phone_bill,
       IFNULL(SUM(m.gold), 0),
       IFNULL(SUM(CASE WHEN m.reason LIKE 'bank%' THEN -m.gold ELSE 0 END), 0),
       IFNULL(SUM(m.diamond), 0),
       IFNULL(SUM(m.phone_bill), 0),
       COUNT(m.id)
FROM accounts a LEFT JOIN money_log m ON m.user_id = a.user_id
GROUP BY a.user_id ORDER BY a.user_id)sql";

// Accounts listed by name at the most; the count says how many more there are.
constexpr size_t kMostListed = 20;

}  // namespace

bool reconcile(const std::string& file, Reconciliation& out, std::string* error) {
    // Results of an earlier call are dropped first, so the counts never add up across databases.
    out = {};
    sqlite3* db = nullptr;
    // The message is copied before the close, because sqlite3_errmsg belongs to the connection.
    // SQLite usually hands back a handle even when opening fails, so that path closes it too.
    auto fail = [&](const std::string& why) {
        if (error) *error = why + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string());
        if (db) sqlite3_close(db);
        return false;
    };
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail("cannot open " + file);
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, kBalances, -1, &query, nullptr) != SQLITE_OK)
        return fail("cannot read the accounts and money log of " + file);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query)) == SQLITE_ROW) {
        AccountBalance a;
        a.userId = static_cast<uint32_t>(sqlite3_column_int64(query, 0));
        // A NULL account name leaves the string empty; building a std::string from a null pointer
        // would be undefined.
        if (const unsigned char* name = sqlite3_column_text(query, 1)) a.account = reinterpret_cast<const char*>(name);
        a.gold = sqlite3_column_int64(query, 2);
        a.bank = sqlite3_column_int64(query, 3);
        a.diamond = sqlite3_column_int64(query, 4);
        a.phoneBill = sqlite3_column_int64(query, 5);
        a.loggedGold = sqlite3_column_int64(query, 6);
        a.loggedBank = sqlite3_column_int64(query, 7);
        a.loggedDiamond = sqlite3_column_int64(query, 8);
        a.loggedPhoneBill = sqlite3_column_int64(query, 9);
        // Each row brings its own account's entry count, so log entries whose user_id matches no
        // account are not in this total.
        out.entries += static_cast<size_t>(sqlite3_column_int64(query, 10));
        ++out.accounts;
        // The account is moved from only here, as its last use in the loop.
        if (!a.balances()) out.mismatches.push_back(std::move(a));
    }
    // The statement is finalised on both outcomes and before the connection, since sqlite3_close
    // refuses while a statement is open. The loop also ends on an error, so only SQLITE_DONE shows
    // that every row was read.
    sqlite3_finalize(query);
    if (step != SQLITE_DONE) return fail("reading " + file + " failed");
    sqlite3_close(db);
    return true;
}

std::string reconciliationText(const Reconciliation& r) {
    std::string text = "accounts: " + std::to_string(r.accounts) + ", money log entries: " + std::to_string(r.entries) +
                       ", not adding up: " + std::to_string(r.mismatches.size()) + "\n";
    for (size_t i = 0; i < r.mismatches.size() && i < kMostListed; ++i) {
        const AccountBalance& a = r.mismatches[i];
        // snprintf writes no more than this buffer holds, so a very long account name shortens the
        // line. The casts below match %lld on platforms where int64_t is a plain long.
        char line[512];
        std::snprintf(line, sizeof line,
                      "  user %u '%s': coins %lld (log %lld), bank %lld (log %lld), diamonds %lld (log %lld), "
                      "vouchers %lld (log %lld)\n",
                      a.userId, a.account.c_str(), static_cast<long long>(a.gold), static_cast<long long>(a.loggedGold),
                      static_cast<long long>(a.bank), static_cast<long long>(a.loggedBank),
                      static_cast<long long>(a.diamond), static_cast<long long>(a.loggedDiamond),
                      static_cast<long long>(a.phoneBill), static_cast<long long>(a.loggedPhoneBill));
        text += line;
    }
    // With 23 mismatches, 20 are listed and this line says 3 more.
    if (r.mismatches.size() > kMostListed)
        text += "  and " + std::to_string(r.mismatches.size() - kMostListed) + " more\n";
    return text;
}

std::string reconciliationJson(const Reconciliation& r) {
    nlohmann::ordered_json j;
    j["accounts"] = r.accounts;
    j["money_log_entries"] = r.entries;
    j["not_adding_up"] = r.mismatches.size();
    // Made an array explicitly: with no mismatches it prints as [], where a default value would
    // print as null.
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    for (size_t i = 0; i < r.mismatches.size() && i < kMostListed; ++i) {
        const AccountBalance& a = r.mismatches[i];
        listed.push_back({{"user_id", a.userId},
                          {"account", a.account},
                          {"coins", a.gold},
                          {"logged_coins", a.loggedGold},
                          {"bank", a.bank},
                          {"logged_bank", a.loggedBank},
                          {"diamonds", a.diamond},
                          {"logged_diamonds", a.loggedDiamond},
                          {"vouchers", a.phoneBill},
                          {"logged_vouchers", a.loggedPhoneBill}});
    }
    j["accounts_not_adding_up"] = listed;
    return j.dump() + "\n";
}

}  // namespace kelp::bots
