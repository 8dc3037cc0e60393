// The accounts that have logged in on this device, kept in the enciphered settings store (group
// "logon"): at most three records "user_%d" / "user_%d_pwd" without gaps, "userCount", and
// "preUserIndex" (index + 1 of the record appended last, 0 after record 0 was replaced). A login
// with a known account refreshes its password; a fourth account takes the place of record 0.
#pragma once

#include <string>
#include <vector>

class AccountRecords {
public:
    static constexpr int kMaxRecords = 3;

    struct Record {
        std::string account;
        std::string password;
    };

    // After a completed login: refresh, replace or append, as above.
    static void save(const std::string& account, const std::string& password);
    static std::vector<Record> load();
    static int preUserIndex();

private:
    // The index of the record with exactly this account name, or -1.
    static int checkRecordExisted(const std::string& account, int count);
    static void resetFirstUserRecord(const std::string& account, const std::string& password);
    static void addNewUserRecord(const std::string& account, const std::string& password, int count);
};
