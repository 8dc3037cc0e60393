// The logged-in user's profile: the user data block the login mission fills and later refreshes,
// and the individual data block. One global instance exists from process start and is reached
// through CGlobalUserInfo::m_pGlobalUserInfo.
#pragma once

#include <cstddef>
#include <cstdint>

// Fields in the order the login success record carries them. Fields marked "as received" are
// kept so that a record can be echoed; no screen reads them.
struct tagGlobalUserData {
    uint16_t wFaceID;
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint32_t dwReceived[5];  // as received
    char szAccounts[32];
    char szNickName[32];
    char szPassword[33];
    uint8_t cbReceived[2];  // as received
    char szExtraText[32];
    // Extension item of kind 2, as received.
    uint8_t cbExtensionFlag;
    uint16_t wExtensionValues[8];
    uint32_t dwVipLevel;
    uint32_t dwLevelProgress;
    char szUserText[32];
    uint32_t dwPhoneBill;
    uint32_t dwCannonType;
    uint32_t dwAfterCannonType;  // as received
    uint32_t dwGuideStage;
    uint32_t dwAfterGuideStage;  // as received
    uint32_t dwMaxCannonMultiple;
    uint32_t dwUserLevel;
    int64_t lUserExperience;
    uint8_t cbEvaluateState;
    int64_t lUserScore;
    int64_t lUserInsure;
    int64_t lUserDiamond;
};

// What the client learns about the user beyond the login record.
struct tagIndividualUserData {
    uint32_t dwUserID;
    // MD5 of the bank password once the server has accepted one; empty until then.
    char szInsurePass[33];
};

class CGlobalUserInfo {
public:
    CGlobalUserInfo();
    ~CGlobalUserInfo();
    CGlobalUserInfo(const CGlobalUserInfo&) = delete;
    CGlobalUserInfo& operator=(const CGlobalUserInfo&) = delete;

    // The process-wide instance (the first one constructed).
    static CGlobalUserInfo* m_pGlobalUserInfo;
    static CGlobalUserInfo* GetInstance() { return m_pGlobalUserInfo; }

    // Zero-fills the user data and the individual data.
    void ResetUserInfoData();

    tagGlobalUserData* GetGlobalUserData() { return &m_GlobalUserData; }
    tagIndividualUserData* GetIndividualUserData() { return &m_IndividualUserData; }

    tagGlobalUserData m_GlobalUserData;
    tagIndividualUserData m_IndividualUserData;
};

// Copies `text` into a fixed char field, always terminated (records fill the profile this way).
template <std::size_t N>
void copyUserText(char (&field)[N], const char* text) {
    std::size_t i = 0;
    for (; text != nullptr && i + 1 < N && text[i] != '\0'; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = '\0';
}
