// One player account as the server stores it and as the logon and refresh answers report it.
#pragma once

#include <cstdint>
#include <string>

namespace kelp::server {

struct Account {
    uint32_t userId = 0;
    uint32_t gameId = 0;
    std::string account;
    std::string nickName;
    std::string passwordHash;      // salted slow hash of the login password digest
    std::string bankPasswordHash;  // likewise for the bank password; empty when none was set
    uint16_t faceId = 0;
    uint8_t gender = 0;
    bool visitor = false;
    int64_t gold = 0;
    int64_t bank = 0;
    int64_t diamond = 0;
    uint32_t maxCannonMultiple = 1;
    uint32_t level = 1;
    int64_t experience = 0;
    uint32_t vipLevel = 0;
    uint32_t levelProgress = 0;
    uint32_t phoneBill = 0;
    uint32_t cannonType = 0;
    uint32_t guideStage = 0;
    uint8_t evaluateState = 0;
    std::string userText;
};

// What a new account starts with (configurable per server).
struct NewAccountGrant {
    int64_t gold = 20000;
    int64_t diamond = 10;
    uint32_t maxCannonMultiple = 10;
    uint32_t level = 1;
};

}  // namespace kelp::server
