// The logon request records the logon scene fills and the login mission copies: account logon,
// game-id logon, registration and visitor logon. Texts are zero-terminated UTF-8 in fixed arrays;
// passwords are kept as typed and hashed only when the request is built. The layouts (and sizes)
// are the natural ones of the fields.
#pragma once

#include <cstdint>

struct tagGPLoginAccount {
    char szAccounts[32];
    char szPassword[33];
    uint8_t cbLogonFlags;
};

struct tagGPLoginGameID {
    uint32_t dwGameID;
    char szPassword[33];
    uint8_t cbLogonFlags;
};

struct tagGPRegisterAccount {
    char szLogonPass[33];
    char szInsurePass[33];
    uint16_t wFaceID;
    uint8_t cbGender;
    char szAccounts[32];
    char szNickName[32];
    char szRegisterText1[32];
    char szRegisterText2[19];
    char szRegisterText3[16];
    uint8_t cbLogonFlags;
};

struct tagGPVisitorLogon {
    uint16_t wFaceID;  // only the low byte is sent
    uint8_t cbLogonFlags;
    uint8_t cbReserved;
};

static_assert(sizeof(tagGPLoginAccount) == 66);
static_assert(sizeof(tagGPLoginGameID) == 40);
static_assert(sizeof(tagGPRegisterAccount) == 202);
static_assert(sizeof(tagGPVisitorLogon) == 4);
