// Command numbers of the load balancer and the plaza, and the exact record sizes of the
// requests this server accepts.
#pragma once

#include <cstdint>

namespace kelp::server::plaza {

// Main 1: logon.
inline constexpr uint16_t kMainLogon = 1;
inline constexpr uint16_t kSubLogonGameId = 1;
inline constexpr uint16_t kSubLogonAccount = 2;
inline constexpr uint16_t kSubRegister = 3;
inline constexpr uint16_t kSubLogonVisitor = 5;
// The two evaluation requests are answered under their own sub numbers, while the requests of main
// 300 have separate answer numbers.
inline constexpr uint16_t kSubEvaluateQuery = 6;
inline constexpr uint16_t kSubEvaluateReward = 7;
inline constexpr uint16_t kSubLogonSuccess = 100;
inline constexpr uint16_t kSubLogonFailure = 101;
inline constexpr uint16_t kSubLogonFinish = 102;

// Main 3: server list and user services.
inline constexpr uint16_t kMainServerList = 3;
inline constexpr uint16_t kSubBalancer = 4;
inline constexpr uint16_t kSubRoomList = 6;
// Sent once per listed room; kSubRoomListEnd closes the list, also when no room was sent.
inline constexpr uint16_t kSubRoomEntry = 7;
inline constexpr uint16_t kSubGameServer = 8;
inline constexpr uint16_t kSubGameServerAnswer = 9;
inline constexpr uint16_t kSubBalancerAnswer = 104;
inline constexpr uint16_t kSubVisitorPassword = 105;
inline constexpr uint16_t kSubVisitorPasswordAnswer = 106;
inline constexpr uint16_t kSubRoomListEnd = 910;

// Main 300: extended services.
inline constexpr uint16_t kMainService = 300;
inline constexpr uint16_t kSubDailyReward = 1;          // kind 1 daily, 2 VIP
inline constexpr uint16_t kSubReceiveState = 2;
inline constexpr uint16_t kSubDailyRewardAnswer = 201;
inline constexpr uint16_t kSubReceiveStateAnswer = 202;
inline constexpr uint16_t kSubGenerateCode = 260;
inline constexpr uint16_t kSubGenerateCodeAnswer = 261;
inline constexpr uint16_t kSubExchangeCode = 262;
inline constexpr uint16_t kSubExchangeCodeAnswer = 263;
inline constexpr uint16_t kSubReceiveAward = 275;
inline constexpr uint16_t kSubReceiveAwardAnswer = 276;
inline constexpr uint16_t kSubShareTimes = 277;
inline constexpr uint16_t kSubShareTimesAnswer = 278;
inline constexpr uint16_t kSubShareDone = 281;
inline constexpr uint16_t kSubShareDoneAnswer = 282;
inline constexpr uint16_t kSubShareInfo = 283;
inline constexpr uint16_t kSubShareInfoAnswer = 284;
inline constexpr uint16_t kSubShareAward = 285;
inline constexpr uint16_t kSubShareAwardAnswer = 286;
inline constexpr uint16_t kSubBroadcastMessage = 300;
inline constexpr uint16_t kSubBroadcastSubscribe = 301;
inline constexpr uint16_t kSubUserRefresh = 302;
inline constexpr uint16_t kSubUserRefreshAnswer = 303;
inline constexpr uint16_t kSubRedPacket = 330;

// Main 0: connection validation.
inline constexpr uint16_t kMainValidate = 0;
// Gets no reply: the dispatcher accepts it when the payload is kValidateSize bytes long.
inline constexpr uint16_t kSubValidate = 2;

// Request sizes (payload bytes).
inline constexpr int kDeviceHeaderSize = 1 + 2 + 4 + 66 + 24;              // 97
// Header 97, password text 66, account 64, then 4, 1 and 2 bytes. A text takes two bytes per unit,
// so the 33 units of kPasswordUnits make 66.
inline constexpr int kAccountLogonSize = kDeviceHeaderSize + 66 + 64 + 4 + 1 + 2;  // 234
inline constexpr int kGameIdLogonSize = kDeviceHeaderSize + 4 + 66 + 1;    // 168
inline constexpr int kRegisterSize =
    kDeviceHeaderSize + 66 + 66 + 2 + 1 + 64 + 64 + 64 + 38 + 32 + 1 + 4;  // 499
// Starts with the machine id and phone directly, without the type, kind and version bytes of the
// device header.
inline constexpr int kVisitorLogonSize = 66 + 24 + 1 + 1 + 4;              // 96
inline constexpr int kDeviceUserSize = 66 + 24 + 4;                        // 94
inline constexpr int kMachineIdSize = 66;
inline constexpr int kUserIdSize = 4;
// Shared by the daily reward, code exchange and share award requests: two 4-byte values.
inline constexpr int kUserIdAndValueSize = 8;
inline constexpr int kShareDoneSize = 5;
inline constexpr int kGameServerRequestSize = 12;
inline constexpr int kValidateSize = 128;

// Answer sizes.
inline constexpr int kLogonSuccessSize = 567;
// 52 bytes of numbers and a text of 102 units: 52 + 204 = 256. A field added to userRefresh must
// be added here too.
inline constexpr int kUserRefreshSize = 256;
// Nine 4-byte values, the members of RoomInfo.
inline constexpr int kRoomEntrySize = 36;
// Three colour bytes, then 256 UTF-16 units at two bytes each.
inline constexpr int kBroadcastMessageSize = 3 + 512;

// Text field widths (UTF-16 units).
inline constexpr int kMachineIdUnits = 33;
inline constexpr int kPhoneUnits = 12;
// Must stay equal to kMachineIdUnits, since visitorPassword sizes its record by kMachineIdSize. A
// visitor password has 32 hex digits and leaves one unit of the field free.
inline constexpr int kPasswordUnits = 33;
// acceptableName allows 31 units, one fewer than the field holds.
inline constexpr int kAccountUnits = 32;
inline constexpr int kNickNameUnits = 32;
inline constexpr int kUserTextUnits = 102;
inline constexpr int kBroadcastUnits = 256;

}  // namespace kelp::server::plaza
