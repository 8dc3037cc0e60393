/*
 * Keeps a small table of logins in the settings store, with a count and one numbered key pair per
 * record. Each save reads the count afresh, looks for the account and then takes exactly one of
 * three paths: new password, overwritten first record or appended record. Nothing is cached
 * between calls, so the store is the only state.
 */
#include "view/logon/AccountRecords.h"

#include "app/UD.h"

namespace {

std::string userKey(int index) { return "user_" + std::to_string(index); }
std::string passwordKey(int index) { return "user_" + std::to_string(index) + "_pwd"; }

int recordCount() { return UD::getInstance()->getIntegerForKey(kLogonGroup, "userCount", 0); }

}  // namespace

void AccountRecords::save(const std::string& account, const std::string& password) {
    const int count = recordCount();
    // Checked before the table is tested for being full, so a known account never displaces record
    // 0. This path leaves preUserIndex as it was.
    if (const int existing = checkRecordExisted(account, count); existing >= 0) {
        UD::getInstance()->setStringForKey(kLogonGroup, passwordKey(existing).c_str(), password);
        return;
    }
    // With A, B and C stored, D gives D, B, C; a further E then replaces D, not B.
    if (count == kMaxRecords) {
        resetFirstUserRecord(account, password);
        return;
    }
    addNewUserRecord(account, password, count);
}

int AccountRecords::checkRecordExisted(const std::string& account, int count) {
    for (int i = 0; i < count; ++i) {
        if (UD::getInstance()->getStringForKey(kLogonGroup, userKey(i).c_str(), "") == account) return i;
    }
    return -1;
}

// The count stays as it is, because a record is replaced and none is added.
void AccountRecords::resetFirstUserRecord(const std::string& account, const std::string& password) {
    UD* ud = UD::getInstance();
    ud->setStringForKey(kLogonGroup, "user_0", account);
    ud->setStringForKey(kLogonGroup, "user_0_pwd", password);
    ud->setIntegerForKey(kLogonGroup, "preUserIndex", 0);
}

// The new record's index is the old count: with count 1 it is stored as "user_1", and userCount
// and preUserIndex both become 2.
void AccountRecords::addNewUserRecord(const std::string& account, const std::string& password, int count) {
    UD* ud = UD::getInstance();
    ud->setIntegerForKey(kLogonGroup, "userCount", count + 1);
    ud->setIntegerForKey(kLogonGroup, "preUserIndex", count + 1);
    ud->setStringForKey(kLogonGroup, userKey(count).c_str(), account);
    ud->setStringForKey(kLogonGroup, passwordKey(count).c_str(), password);
}

std::vector<AccountRecords::Record> AccountRecords::load() {
    std::vector<Record> records;
    const int count = recordCount();
    // Records come back in index order; a missing key yields an empty string, not a shorter list.
    for (int i = 0; i < count; ++i) {
        records.push_back({UD::getInstance()->getStringForKey(kLogonGroup, userKey(i).c_str(), ""),
                           UD::getInstance()->getStringForKey(kLogonGroup, passwordKey(i).c_str(), "")});
    }
    return records;
}

int AccountRecords::preUserIndex() { return UD::getInstance()->getIntegerForKey(kLogonGroup, "preUserIndex", 0); }
