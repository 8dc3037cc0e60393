// The notifications between the bank window and its inner panels (payload MTData).
#pragma once

inline constexpr const char* kBankSetPasswordNotify = "BANK_SET_PASSWORD";        // str1: new password
inline constexpr const char* kBankChangePasswordNotify = "BANK_CHANGE_PASSWORD";  // str1: new password
inline constexpr const char* kBankValidatePassNotify = "BANK_VALIDATA_PASS";      // str1: typed password
inline constexpr const char* kMoneyBankToNotify = "MONEY_BANK_TO";                // num1: amount to deposit
inline constexpr const char* kMoneyBankFromNotify = "MONEY_BAN_FROM";             // num1: amount to withdraw
