// Command numbers of the hall's account services (bank, mail, daily sign-in, backpack) and the
// exact sizes of their requests.
#pragma once

#include <cstdint>

namespace kelp::server::plaza {

// Main 3: bank.
inline constexpr uint16_t kSubBankDeposit = 400;
inline constexpr uint16_t kSubBankWithdraw = 401;
// The texts of 405 and 406 run to the end of the record, so these two answers have no size
// constant below.
inline constexpr uint16_t kSubBankSuccess = 405;
inline constexpr uint16_t kSubBankFailure = 406;
inline constexpr uint16_t kSubBankPasswordState = 409;
inline constexpr uint16_t kSubBankPasswordStateAnswer = 410;
inline constexpr uint16_t kSubBankPasswordChange = 411;
inline constexpr uint16_t kSubBankPasswordChangeAnswer = 412;
inline constexpr uint16_t kSubBankPasswordSet = 413;
inline constexpr uint16_t kSubBankPasswordSetAnswer = 414;

// Main 3: mail.
inline constexpr uint16_t kSubMailList = 704;
// One record per mail; the list is closed by a further 705 record whose mail id is kMailListEnd.
inline constexpr uint16_t kSubMailRow = 705;
inline constexpr uint16_t kSubMailContent = 706;
inline constexpr uint16_t kSubMailContentAnswer = 707;
inline constexpr uint16_t kSubMailCount = 710;
inline constexpr uint16_t kSubMailCountAnswer = 711;

// Main 3: daily sign-in.
inline constexpr uint16_t kSubSignInInfo = 930;
inline constexpr uint16_t kSubSignInInfoAnswer = 931;
inline constexpr uint16_t kSubSignInToday = 932;
inline constexpr uint16_t kSubSignInTodayAnswer = 933;
inline constexpr uint16_t kSubSignInSevenDays = 934;
inline constexpr uint16_t kSubSignInSevenDaysAnswer = 935;

// Main 300: mail attachments and the backpack.
inline constexpr uint16_t kSubMailReward = 304;
inline constexpr uint16_t kSubMailRewardAnswer = 305;
inline constexpr uint16_t kSubItemList = 238;
inline constexpr uint16_t kSubItemListAnswer = 239;
inline constexpr uint16_t kSubItemGive = 240;
inline constexpr uint16_t kSubItemGiveAnswer = 241;

// Request sizes (payload bytes).
inline constexpr int kBankDepositSize = 4 + 8 + 66;            // 78
// User id, amount, login digest, machine id. The parsers refuse other lengths, so a size must
// change together with the fields read.
inline constexpr int kBankWithdrawSize = 4 + 8 + 66 + 66;      // 144
inline constexpr int kBankPasswordStateSize = 4 + 4 + 66;      // 74
inline constexpr int kBankPasswordChangeSize = 4 + 66 + 66;    // 136
inline constexpr int kBankPasswordSetSize = 4 + 66;            // 70
inline constexpr int kItemGiveSize = 16;

// Answer sizes and widths.
inline constexpr int kBankStateAnswerSize = 12;
// Result and balance fill the first 8 bytes; the last 4 stay zero.
inline constexpr int kBankSetAnswerSize = 12;
// Three numbers, then sender and time of kMailTextUnits each and the title of kMailTitleUnits, at
// two bytes a unit.
inline constexpr int kMailRowSize = 12 + 60 + 60 + 128;        // 260
inline constexpr int kMailRewardAnswerSize = 1 + 8 + 4;        // 13
// Result and gold, 256 bytes left zero, then the run and the month's sign-ins.
inline constexpr int kSignAckSize = 4 + 4 + 256 + 4 + 4;       // 272
inline constexpr int kItemEntries = 16;
// The number of used entries follows the full table, at offset 192.
inline constexpr int kItemListSize = kItemEntries * 12 + 4;    // 196
inline constexpr int kMailTextUnits = 30;
inline constexpr int kMailTitleUnits = 64;
inline constexpr int kPromotionUnits = 520;
inline constexpr int kRankingNameUnits = 32;
// Bounds a match mail's content to 16 + 20 * 68 = 1376 bytes.
inline constexpr int kMaxRankingRows = 20;
// A real mail with this id would read as the end of the list.
inline constexpr uint32_t kMailListEnd = 0xFFFFFFFF;

}  // namespace kelp::server::plaza
