// The plaza's wire records: requests parsed from exactly-sized payloads, answers built as byte
// vectors, field by field in wire order (little-endian, fixed UTF-16LE texts).
#pragma once

#include "server/store/Account.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::server::plaza {

using Bytes = std::vector<unsigned char>;

struct DeviceHeader {
    uint8_t deviceType = 0;
    uint16_t plazaKind = 0;
    uint32_t plazaVersion = 0;
    std::string machineId;
    std::string phone;
};

struct AccountLogon {
    DeviceHeader device;
    std::string passwordDigest;
    std::string account;
    uint8_t flags = 0;
};

struct GameIdLogon {
    DeviceHeader device;
    uint32_t gameId = 0;
    std::string passwordDigest;
    uint8_t flags = 0;
};

struct Registration {
    DeviceHeader device;
    std::string passwordDigest;
    std::string bankPasswordDigest;
    uint16_t faceId = 0;
    uint8_t gender = 0;
    std::string account;
    std::string nickName;
    uint8_t flags = 0;
};

struct VisitorLogon {
    std::string machineId;
    std::string phone;
    uint8_t faceId = 0;
    uint8_t flags = 0;
};

// The 94-byte record of the evaluation requests: machine id, phone, user id.
struct DeviceUser {
    std::string machineId;
    std::string phone;
    uint32_t userId = 0;
};

struct GameServerRequest {
    uint32_t gameType = 0;
    uint32_t roomId = 0;
    uint32_t userId = 0;
};

// Each parser takes the payload and its size and fails unless the size is exactly the record's.
std::optional<AccountLogon> parseAccountLogon(const unsigned char* data, int size);
std::optional<GameIdLogon> parseGameIdLogon(const unsigned char* data, int size);
std::optional<Registration> parseRegistration(const unsigned char* data, int size);
std::optional<VisitorLogon> parseVisitorLogon(const unsigned char* data, int size);
std::optional<DeviceUser> parseDeviceUser(const unsigned char* data, int size);
std::optional<GameServerRequest> parseGameServerRequest(const unsigned char* data, int size);
std::optional<std::string> parseMachineId(const unsigned char* data, int size);
std::optional<uint32_t> parseUserId(const unsigned char* data, int size);
// User id then one 4-byte value (exchange code, reward kind, share award index).
std::optional<std::pair<uint32_t, uint32_t>> parseUserIdAndValue(const unsigned char* data, int size);
// User id then one byte (share notice).
std::optional<std::pair<uint32_t, uint8_t>> parseUserIdAndByte(const unsigned char* data, int size);

// Answers.
Bytes balancerAnswer(const uint8_t address[4], uint32_t port);
// `passwordText` goes into the record's password field: what later logons (room, bank) send.
Bytes logonSuccess(const Account& account, const std::string& passwordText);
Bytes logonFailure(int32_t code, const std::string& message);
Bytes logonFinish();
Bytes visitorPassword(const std::string& password);
Bytes userRefresh(const Account& account);

struct RoomInfo {
    int32_t roomId = 0;
    int32_t enterScore = 0;
    int32_t roomType = 1;  // 0 match, 1 fishing, 2 PK
    int32_t matchKind = 0;
    int32_t amount = 0;
    int32_t onlineCount = 0;
    int32_t minCannonMultiple = 0;
    int32_t matchTime1 = 0;
    int32_t matchTime2 = 0;
};
Bytes roomEntry(const RoomInfo& room);
Bytes gameServerAnswer(const uint8_t address[4], uint32_t port, uint32_t serverId);

Bytes broadcastMessage(uint8_t red, uint8_t green, uint8_t blue, const std::string& text);
Bytes redPacketSignal(uint8_t flag);

// Free gold and review answers.
Bytes threeValues(int32_t a, int32_t b, int32_t c);     // 300/201
Bytes oneValue(int32_t value);                          // 300/202, 300/261
Bytes exchangeAnswer(uint8_t result, int64_t value, int32_t x, int32_t y);  // 300/263
Bytes resultAndGold(uint8_t result, int64_t gold);      // 300/276, 300/282, 300/286
Bytes shareTimes(uint16_t times);                       // 300/278
Bytes shareInfo(int32_t count, const int32_t values[4]);  // 300/284
// 1/7: the flag is written into both of the first two bytes, since the free-gold panel reads
// it from the second byte and the review panel from the first.
Bytes evaluateReward(uint8_t flag, int32_t gold);
Bytes evaluateState(uint8_t state);                     // 1/6

}  // namespace kelp::server::plaza
