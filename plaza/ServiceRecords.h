// The records of the hall's account services as the client keeps them: the bank's password
// answers, one mailbox row, the sign-in information and result, the backpack's item list and
// gift result. Each reader takes a received payload and fails when it is shorter than the record
// (fields are read one by one, never past the payload).
#pragma once

#include <cstdint>

// 3/410: the bank password's state (0 none yet, 1 exists, 2 the digest is right, 3 wrong).
struct CMD_GP_USER_BANK_STATUS_RES {
    uint32_t dwStatus = 0;
    uint8_t cbReserved[8] = {};
};

// 3/414: result of setting the bank password (0 success, 1 refused) and the bank balance.
struct CMD_GP_SET_BANK_PASSWORD_RES {
    uint32_t dwResult = 0;
    int32_t lBankScore = 0;
    uint8_t cbReserved[4] = {};
};

// One row of the mailbox (3/705); mail id 0xFFFFFFFF ends the list.
struct MailItem {
    static constexpr uint32_t kEndOfList = 0xFFFFFFFF;
    uint32_t dwMailID = 0;
    uint32_t dwState = 0;     // the row icon is "mail_%d.png" with state + 1
    uint32_t dwMailType = 0;  // 1 match, 2 promotion, 3 reward, 4 daily rank, 5-7 welcome
    char szFirstText[60] = {};
    char szTimeText[60] = {};
    char szTitle[60] = {};
};

// 3/931: the sign-in information.
struct CMD_GET_SIGN_INFO_RET {
    int32_t nConsecutiveDays = 0;
    int32_t nMonthDays = 0;
    int32_t nToday = 0;  // today's box in the grid, 1-based; 0 when the player cannot sign today
};

// 3/933 and 3/935: the result of a sign-in or of the seven-day box.
struct CMD_SIGN_ACK {
    int32_t nResult = 0;  // 0 success
    int32_t nCoins = 0;
    uint8_t cbReserved[256] = {};
    int32_t nConsecutiveDays = 0;
    int32_t nMonthDays = 0;
};

struct tagKelpItemInfo {
    int32_t nItemID = 0;
    int32_t nCount = 0;
    int32_t nReserved = 0;
};

// 300/239: sixteen entries, then the number in use.
struct CMD_KELP_GET_ITEM_INFO_RET {
    static constexpr int kEntries = 16;
    tagKelpItemInfo items[kEntries];
    uint32_t dwCount = 0;
};

// 300/241: the gift's result (0 success, 1-9 a failure) and the giver's count left.
struct CMD_KELP_GIVE_ITEM_RET {
    int32_t nResult = 0;
    int32_t nReserved = 0;
    int32_t nRemaining = 0;
};

namespace kelp::plaza {

inline constexpr int kBankStatusSize = 12;
inline constexpr int kSetBankPasswordSize = 12;
inline constexpr int kMailRowSize = 260;
inline constexpr int kSignInfoSize = 12;
inline constexpr int kSignAckSize = 272;
inline constexpr int kItemListSize = 196;
inline constexpr int kGiveResultSize = 12;

bool readBankStatus(const void* data, int size, CMD_GP_USER_BANK_STATUS_RES& out);
bool readSetBankPassword(const void* data, int size, CMD_GP_SET_BANK_PASSWORD_RES& out);
bool readMailItem(const void* data, int size, MailItem& out);
bool readSignInfo(const void* data, int size, CMD_GET_SIGN_INFO_RET& out);
bool readSignAck(const void* data, int size, CMD_SIGN_ACK& out);
bool readItemList(const void* data, int size, CMD_KELP_GET_ITEM_INFO_RET& out);
bool readGiveResult(const void* data, int size, CMD_KELP_GIVE_ITEM_RET& out);

}  // namespace kelp::plaza
