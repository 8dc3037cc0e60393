// The wire records of the account services: bank, mail, daily sign-in and backpack requests
// parsed from exactly-sized payloads, and their answers built field by field in wire order.
// The one-number requests (user id, mail id) and answers (unread count, sign-in information,
// gift result) use the plaza's common records of PlazaRecords.h.
#pragma once

#include "server/plaza/PlazaRecords.h"
#include "server/store/MailStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::server::plaza {

struct BankDeposit {
    uint32_t userId = 0;
    int64_t amount = 0;
    std::string machineId;
};

struct BankWithdraw {
    uint32_t userId = 0;
    int64_t amount = 0;
    std::string loginDigest;
    std::string machineId;
};

// 409: the state query (flag 0, or flag 1 with the digest the client holds) and the validation.
struct BankPasswordState {
    uint32_t userId = 0;
    uint32_t flag = 0;
    std::string digest;
};

struct BankPasswordChange {
    uint32_t userId = 0;
    std::string currentDigest;
    std::string newDigest;
};

struct BankPasswordSet {
    uint32_t userId = 0;
    std::string digest;
};

struct ItemGift {
    uint32_t userId = 0;
    uint32_t itemId = 0;
    uint32_t count = 0;
    uint32_t targetGameId = 0;
};

std::optional<BankDeposit> parseBankDeposit(const unsigned char* data, int size);
std::optional<BankWithdraw> parseBankWithdraw(const unsigned char* data, int size);
std::optional<BankPasswordState> parseBankPasswordState(const unsigned char* data, int size);
std::optional<BankPasswordChange> parseBankPasswordChange(const unsigned char* data, int size);
std::optional<BankPasswordSet> parseBankPasswordSet(const unsigned char* data, int size);
std::optional<ItemGift> parseItemGift(const unsigned char* data, int size);

// Bank answers.
Bytes bankSuccess(int64_t gold, int64_t bank, const std::string& message);  // 3/405
Bytes bankFailure(const std::string& message);                            // 3/406
Bytes bankPasswordStatus(uint32_t status);                                // 3/410
Bytes bankPasswordChanged(uint32_t result);                               // 3/412
Bytes bankPasswordSet(uint32_t result, int64_t bank);                     // 3/414

// Mail answers. `timeText` is the sending time as the row shows it.
Bytes mailRow(const Mail& mail, const std::string& timeText);  // 3/705
Bytes mailListEnd();                                           // 3/705, mail id 0xFFFFFFFF
Bytes mailContent(const Mail& mail);                           // 3/707, the record of its kind
Bytes mailReward(uint8_t result, int64_t gold, uint32_t phoneCredit);  // 300/305

// Daily sign-in: today's box and the seven-day box (3/933, 3/935).
Bytes signAck(int32_t result, int32_t gold, int32_t run, int32_t monthDays);

// Backpack: up to 16 entries of the item list (300/239).
struct ItemEntry {
    uint32_t itemId = 0;
    int64_t count = 0;
};
Bytes itemList(const std::vector<ItemEntry>& items);

}  // namespace kelp::server::plaza
