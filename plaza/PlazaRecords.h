// The plaza's wire records other than the user data (UserDataRecords.h): the logon requests, the
// failure text, the balancer, room-list and game-server records, the visitor password, the
// evaluation records, the free-gold requests and answers and the broadcast. Each layout is here
// once, its writer beside its reader, so the missions and the protocol dump share them. A reader
// stays inside the payload; it fails when the record is shorter than its fixed part (a request:
// when it is not exactly its size), and what it fills is then not to be used.
#pragma once

#include <cstdint>
#include <string>

#include "net/codec/PacketAide.h"
#include "plaza/GameRecords.h"
#include "plaza/RoomData.h"

namespace kelp::plaza {

// Commands of main 1 and 300 that the missions share or that the request tables below name: the
// evaluation records (review and free gold), the free-gold services and the user-data refresh.
inline constexpr int kMainLogon = 1;
inline constexpr int kSubEvaluateQuery = 6;
inline constexpr int kSubEvaluateReward = 7;
inline constexpr int kMainService = 300;
inline constexpr int kSubReward = 1;  // the daily (kind 1) and VIP (kind 2) rewards
inline constexpr int kSubReceiveState = 2;
inline constexpr int kSubRewardAnswer = 201;
inline constexpr int kSubReceiveStateAnswer = 202;
inline constexpr int kSubGenerateCode = 260;
inline constexpr int kSubGenerateCodeAnswer = 261;
inline constexpr int kSubExchange = 262;
inline constexpr int kSubExchangeAnswer = 263;
inline constexpr int kSubReceiveAward = 275;
inline constexpr int kSubReceiveAwardAnswer = 276;
inline constexpr int kSubShareTimes = 277;
inline constexpr int kSubShareTimesAnswer = 278;
inline constexpr int kSubShareDone = 281;
inline constexpr int kSubShareDoneAnswer = 282;
inline constexpr int kSubShareInfo = 283;
inline constexpr int kSubShareInfoAnswer = 284;
inline constexpr int kSubShareAward = 285;
inline constexpr int kSubShareAwardAnswer = 286;
inline constexpr int kSubUserRefresh = 302;
inline constexpr int kSubUserRefreshAnswer = 303;

// Payload sizes of the logon requests.
inline constexpr int kGameIdLogonSize = kDeviceHeaderSize + 4 + 2 * kPasswordUnits + 1;  // 168
inline constexpr int kAccountLogonSize = kDeviceHeaderSize + 2 * kPasswordUnits + 2 * kAccountUnits + 4 + 1 + 2;  // 234
inline constexpr int kRegisterSize = kDeviceHeaderSize + 4 * kPasswordUnits + 2 + 1 + 2 * kAccountUnits +
                                     2 * kNickNameUnits + 2 * (32 + 19 + 16) + 1 + 4;  // 499
inline constexpr int kVisitorLogonSize = 2 * kMachineIdUnits + 2 * kPhoneUnits + 1 + 1 + 4;  // 96
// Units of the broadcast text.
inline constexpr int kBroadcastUnits = 256;

// 1/1: logon by game id.
struct GameIdLogon {
    DeviceHeader device;
    uint32_t gameId = 0;
    std::string passwordHash;
    uint8_t flags = 0;
    bool operator==(const GameIdLogon&) const = default;
};

// 1/2: logon by account.
struct AccountLogon {
    DeviceHeader device;
    std::string passwordHash;
    std::string account;
    uint32_t constant = kLogonRecordConstant;
    uint8_t flags = 0;
    uint16_t trailer = 0;
    bool operator==(const AccountLogon&) const = default;
};

// 1/3: registration.
struct Registration {
    DeviceHeader device;
    std::string passwordHash;
    std::string bankPasswordHash;
    uint16_t faceId = 0;
    uint8_t gender = 0;
    std::string account;
    std::string nickName;
    std::string text1;  // 32 units
    std::string text2;  // 19 units
    std::string text3;  // 16 units
    uint8_t flags = 0;
    uint32_t constant = kLogonRecordConstant;
    bool operator==(const Registration&) const = default;
};

// 1/5: visitor logon (no device type, kind or version).
struct VisitorLogon {
    std::string machineId;
    std::string phone;
    uint8_t faceId = 0;
    uint8_t flags = 0;
    uint32_t constant = kLogonRecordConstant;
    bool operator==(const VisitorLogon&) const = default;
};

void writeGameIdLogon(PacketAide& out, const GameIdLogon& record);
void writeAccountLogon(PacketAide& out, const AccountLogon& record);
void writeRegistration(PacketAide& out, const Registration& record);
void writeVisitorLogon(PacketAide& out, const VisitorLogon& record);
bool readGameIdLogon(const void* data, int size, GameIdLogon& out);
bool readAccountLogon(const void* data, int size, AccountLogon& out);
bool readRegistration(const void* data, int size, Registration& out);
bool readVisitorLogon(const void* data, int size, VisitorLogon& out);

// A refusal with its reason (the plaza's 1/101, the room's 1/101 and 3/103): code, then a text
// filling the rest of the record ((size − 4) / 2 units; an odd last byte is not part of it).
bool readFailureRecord(const void* data, int size, int32_t& code, std::string& text);

// 3/104: the logon server to use.
struct BalancerAnswer {
    std::string address;  // "a.b.c.d"
    uint32_t port = 0;
};
inline constexpr int kBalancerAnswerSize = 8;
bool readBalancerAnswer(const void* data, int size, BalancerAnswer& out);

// 3/8 and 3/9: a room's game server.
struct GameServerRequest {
    uint32_t gameType = 0;
    uint32_t roomId = 0;
    uint32_t userId = 0;
    bool operator==(const GameServerRequest&) const = default;
};
struct GameServerAnswer {
    std::string address;
    uint32_t port = 0;
    uint32_t serverId = 0;
};
inline constexpr int kGameServerRequestSize = 12;
inline constexpr int kGameServerAnswerSize = 12;
void writeGameServerRequest(PacketAide& out, const GameServerRequest& record);
bool readGameServerRequest(const void* data, int size, GameServerRequest& out);
bool readGameServerAnswer(const void* data, int size, GameServerAnswer& out);

// 3/7: one room of the room list, the nine values in field order.
bool readRoomEntry(const void* data, int size, RoomInfo& out);

// 3/105 and 3/106: the visitor password of this device.
void writeMachineIdRequest(PacketAide& out, const std::string& machineId);
bool readMachineIdRequest(const void* data, int size, std::string& machineId);
bool readVisitorPassword(const void* data, int size, std::string& password);

// 1/6: the evaluation state; 1/7: the evaluation reward, whose flag the review mission reads
// from the first byte and the free-gold mission from the second.
bool readEvaluateState(const void* data, int size, uint8_t& state);
struct EvaluateReward {
    uint8_t reviewFlag = 0;
    uint8_t freeGoldFlag = 0;
    int32_t gold = 0;
};
bool readEvaluateReward(const void* data, int size, EvaluateReward& out);

// The requests of main 300 that name the user (the free-gold services and the user-data refresh
// 300/302): the user id, then 0, 1 or 4 bytes of value.
struct ServiceRequest {
    uint32_t userId = 0;
    int valueBytes = 0;
    uint32_t value = 0;
    bool operator==(const ServiceRequest&) const = default;
};
void writeServiceRequest(PacketAide& out, const ServiceRequest& record);
// The request of a sub command of main 300 as the missions send it; false for a sub command
// they never send with a user id, or a payload of another size.
bool readServiceRequest(int sub, const void* data, int size, ServiceRequest& out);

// 300/201: three values (the daily and VIP rewards).
struct RewardAnswer {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};
bool readRewardAnswer(const void* data, int size, RewardAnswer& out);
// 300/202 (state) and 300/261 (code): one value.
bool readServiceValue(const void* data, int size, int32_t& value);
// 300/263: the gift-code exchange.
struct ExchangeAnswer {
    uint8_t result = 0;
    int64_t value = 0;
    int32_t x = 0;
    int32_t y = 0;
};
bool readExchangeAnswer(const void* data, int size, ExchangeAnswer& out);
// 300/276, 300/286: a result and gold; 300/282: the gold follows only a result of 0.
struct ResultAndGold {
    uint8_t result = 0;
    bool hasGold = false;
    int64_t gold = 0;
};
bool readResultAndGold(const void* data, int size, ResultAndGold& out);
bool readShareDoneAnswer(const void* data, int size, ResultAndGold& out);
// 300/278: how often the game was shared.
bool readShareTimes(const void* data, int size, uint16_t& times);
// 300/284: the share awards.
struct ShareInfo {
    int32_t count = 0;
    int32_t values[4] = {};
};
bool readShareInfo(const void* data, int size, ShareInfo& out);

// 300/300: one announcement; 300/330: the red-packet signal.
struct Announcement {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    std::string text;
};
bool readAnnouncement(const void* data, int size, Announcement& out);
bool readRedPacket(const void* data, int size, uint8_t& flag);

}  // namespace kelp::plaza
