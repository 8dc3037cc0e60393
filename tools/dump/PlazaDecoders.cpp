// The plaza's records (and the balancer's): the client's requests and the answers its missions
// read, through the readers of plaza/.
#include "tools/dump/RecordCatalog.h"

#include "app/CGlobalUserInfo.h"
#include "plaza/KelpBroadcastMission.h"
#include "plaza/KelpGameServerMission.h"
#include "plaza/KelpLoadBalancerMission.h"
#include "plaza/KelpLoginMission.h"
#include "plaza/KelpReqVisitorPwMission.h"
#include "plaza/KelpRoomInfoMission.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "plaza/PlazaRecords.h"
#include "plaza/UserDataRecords.h"
#include "tools/dump/CommonDecoders.h"
#include "tools/dump/Fields.h"

#include <cstring>

namespace kelp::dump {
namespace {

using namespace kelp::plaza;
using fields::put;
using fields::secret;
using fields::text;

constexpr auto C2S = Direction::ClientToServer;
constexpr auto S2C = Direction::ServerToClient;

Json device(const DeviceHeader& header) {
    Json out;
    put(out, "deviceType", header.deviceType);
    put(out, "plazaKind", header.plazaKind);
    put(out, "plazaVersion", header.plazaVersion);
    text(out, "machineId", header.machineId);
    text(out, "phone", header.phone);
    return out;
}

// ---- Requests ----

bool gameIdLogon(const unsigned char* data, int size, Json& f) {
    GameIdLogon r;
    if (!readGameIdLogon(data, size, r)) return false;
    f["device"] = device(r.device);
    put(f, "gameId", r.gameId);
    secret(f, "passwordHash", r.passwordHash);
    put(f, "flags", r.flags);
    return true;
}

bool accountLogon(const unsigned char* data, int size, Json& f) {
    AccountLogon r;
    if (!readAccountLogon(data, size, r)) return false;
    f["device"] = device(r.device);
    secret(f, "passwordHash", r.passwordHash);
    text(f, "account", r.account);
    put(f, "constant", r.constant);
    put(f, "flags", r.flags);
    put(f, "trailer", r.trailer);
    return true;
}

bool registration(const unsigned char* data, int size, Json& f) {
    Registration r;
    if (!readRegistration(data, size, r)) return false;
    f["device"] = device(r.device);
    secret(f, "passwordHash", r.passwordHash);
    secret(f, "bankPasswordHash", r.bankPasswordHash);
    put(f, "faceId", r.faceId);
    put(f, "gender", r.gender);
    text(f, "account", r.account);
    text(f, "nickName", r.nickName);
    text(f, "text1", r.text1);
    text(f, "text2", r.text2);
    text(f, "text3", r.text3);
    put(f, "flags", r.flags);
    put(f, "constant", r.constant);
    return true;
}

bool visitorLogon(const unsigned char* data, int size, Json& f) {
    VisitorLogon r;
    if (!readVisitorLogon(data, size, r)) return false;
    text(f, "machineId", r.machineId);
    text(f, "phone", r.phone);
    put(f, "faceId", r.faceId);
    put(f, "flags", r.flags);
    put(f, "constant", r.constant);
    return true;
}

bool deviceUser(const unsigned char* data, int size, Json& f) {
    DeviceUser r;
    if (!readDeviceUser(data, size, r)) return false;
    text(f, "machineId", r.machineId);
    text(f, "phone", r.phone);
    put(f, "userId", r.userId);
    return true;
}

bool gameServerRequest(const unsigned char* data, int size, Json& f) {
    GameServerRequest r;
    if (!readGameServerRequest(data, size, r)) return false;
    put(f, "gameType", r.gameType);
    put(f, "roomId", r.roomId);
    put(f, "userId", r.userId);
    return true;
}

bool machineIdRequest(const unsigned char* data, int size, Json& f) {
    std::string machineId;
    if (!readMachineIdRequest(data, size, machineId)) return false;
    text(f, "machineId", machineId);
    return true;
}

template <int Sub>
bool serviceRequest(const unsigned char* data, int size, Json& f) {
    ServiceRequest r;
    if (!readServiceRequest(Sub, data, size, r)) return false;
    put(f, "userId", r.userId);
    if (r.valueBytes > 0) put(f, "value", r.value);
    return true;
}

// ---- Answers ----

bool logonSuccess(const unsigned char* data, int size, Json& f) {
    tagGlobalUserData u;
    std::memset(&u, 0, sizeof u);
    if (!readLoginSuccess(data, size, u)) return false;
    put(f, "wFaceID", u.wFaceID);
    put(f, "dwUserID", u.dwUserID);
    put(f, "dwGameID", u.dwGameID);
    fields::list(f, "dwReceived", u.dwReceived);
    put(f, "lUserScore", u.lUserScore);
    put(f, "lUserInsure", u.lUserInsure);
    put(f, "lUserDiamond", u.lUserDiamond);
    put(f, "dwMaxCannonMultiple", u.dwMaxCannonMultiple);
    put(f, "dwUserLevel", u.dwUserLevel);
    put(f, "lUserExperience", u.lUserExperience);
    fields::list(f, "cbReceived", u.cbReceived);
    text(f, "szAccounts", fields::charField(u.szAccounts));
    secret(f, "szPassword", fields::charField(u.szPassword));
    text(f, "szNickName", fields::charField(u.szNickName));
    put(f, "dwLevelProgress", u.dwLevelProgress);
    put(f, "dwVipLevel", u.dwVipLevel);
    put(f, "dwPhoneBill", u.dwPhoneBill);
    put(f, "dwCannonType", u.dwCannonType);
    put(f, "dwAfterCannonType", u.dwAfterCannonType);
    put(f, "dwGuideStage", u.dwGuideStage);
    put(f, "dwAfterGuideStage", u.dwAfterGuideStage);
    text(f, "szUserText", fields::charField(u.szUserText));
    put(f, "cbExtensionFlag", u.cbExtensionFlag);
    fields::list(f, "wExtensionValues", u.wExtensionValues);
    text(f, "szExtraText", fields::charField(u.szExtraText));
    return true;
}

bool userRefresh(const unsigned char* data, int size, Json& f) {
    tagGlobalUserData u;
    std::memset(&u, 0, sizeof u);
    if (!readUserRefresh(data, size, u)) return false;
    put(f, "lUserScore", u.lUserScore);
    put(f, "lUserDiamond", u.lUserDiamond);
    put(f, "dwMaxCannonMultiple", u.dwMaxCannonMultiple);
    put(f, "dwUserLevel", u.dwUserLevel);
    put(f, "lUserExperience", u.lUserExperience);
    put(f, "dwPhoneBill", u.dwPhoneBill);
    put(f, "dwVipLevel", u.dwVipLevel);
    put(f, "dwLevelProgress", u.dwLevelProgress);
    put(f, "dwAfterCannonType", u.dwAfterCannonType);
    put(f, "dwCannonType", u.dwCannonType);
    text(f, "szUserText", fields::charField(u.szUserText));
    return true;
}

bool failure(const unsigned char* data, int size, Json& f) {
    int32_t code = 0;
    std::string message;
    if (!readFailureRecord(data, size, code, message)) return false;
    put(f, "code", code);
    text(f, "message", message);
    return true;
}

bool balancerAnswer(const unsigned char* data, int size, Json& f) {
    BalancerAnswer r;
    if (!readBalancerAnswer(data, size, r)) return false;
    text(f, "address", r.address);
    put(f, "port", r.port);
    return true;
}

bool gameServerAnswer(const unsigned char* data, int size, Json& f) {
    GameServerAnswer r;
    if (!readGameServerAnswer(data, size, r)) return false;
    text(f, "address", r.address);
    put(f, "port", r.port);
    put(f, "serverId", r.serverId);
    return true;
}

bool roomEntry(const unsigned char* data, int size, Json& f) {
    RoomInfo r;
    if (!readRoomEntry(data, size, r)) return false;
    put(f, "roomID", r.roomID);
    put(f, "enterScore", r.enterScore);
    put(f, "roomType", r.roomType);
    put(f, "matchKind", r.matchKind);
    put(f, "amount", r.amount);
    put(f, "onlineCount", r.onlineCount);
    put(f, "minCannonMultiple", r.minCannonMultiple);
    put(f, "matchTime1", r.matchTime1);
    put(f, "matchTime2", r.matchTime2);
    return true;
}

bool visitorPassword(const unsigned char* data, int size, Json& f) {
    std::string password;
    if (!readVisitorPassword(data, size, password)) return false;
    secret(f, "password", password);
    return true;
}

bool evaluateState(const unsigned char* data, int size, Json& f) {
    uint8_t state = 0;
    if (!readEvaluateState(data, size, state)) return false;
    put(f, "state", state);
    return true;
}

bool evaluateReward(const unsigned char* data, int size, Json& f) {
    EvaluateReward r;
    if (!readEvaluateReward(data, size, r)) return false;
    put(f, "reviewFlag", r.reviewFlag);
    put(f, "freeGoldFlag", r.freeGoldFlag);
    put(f, "gold", r.gold);
    return true;
}

bool rewardAnswer(const unsigned char* data, int size, Json& f) {
    RewardAnswer r;
    if (!readRewardAnswer(data, size, r)) return false;
    put(f, "a", r.a);
    put(f, "b", r.b);
    put(f, "c", r.c);
    return true;
}

bool serviceValue(const unsigned char* data, int size, Json& f) {
    int32_t value = 0;
    if (!readServiceValue(data, size, value)) return false;
    put(f, "value", value);
    return true;
}

bool exchangeAnswer(const unsigned char* data, int size, Json& f) {
    ExchangeAnswer r;
    if (!readExchangeAnswer(data, size, r)) return false;
    put(f, "result", r.result);
    put(f, "value", r.value);
    put(f, "x", r.x);
    put(f, "y", r.y);
    return true;
}

void resultAndGold(const ResultAndGold& r, Json& f) {
    put(f, "result", r.result);
    if (r.hasGold) put(f, "gold", r.gold);
}

bool resultAndGold(const unsigned char* data, int size, Json& f) {
    ResultAndGold r;
    if (!readResultAndGold(data, size, r)) return false;
    resultAndGold(r, f);
    return true;
}

bool shareDoneAnswer(const unsigned char* data, int size, Json& f) {
    ResultAndGold r;
    if (!readShareDoneAnswer(data, size, r)) return false;
    resultAndGold(r, f);
    return true;
}

bool shareTimes(const unsigned char* data, int size, Json& f) {
    uint16_t times = 0;
    if (!readShareTimes(data, size, times)) return false;
    put(f, "times", times);
    return true;
}

bool shareInfo(const unsigned char* data, int size, Json& f) {
    ShareInfo r;
    if (!readShareInfo(data, size, r)) return false;
    put(f, "count", r.count);
    fields::list(f, "values", r.values);
    return true;
}

bool announcement(const unsigned char* data, int size, Json& f) {
    Announcement r;
    if (!readAnnouncement(data, size, r)) return false;
    put(f, "red", r.red);
    put(f, "green", r.green);
    put(f, "blue", r.blue);
    text(f, "text", r.text);
    return true;
}

bool redPacket(const unsigned char* data, int size, Json& f) {
    uint8_t flag = 0;
    if (!readRedPacket(data, size, flag)) return false;
    put(f, "flag", flag);
    return true;
}

std::vector<CatalogEntry> buildCatalog() {
    using Login = KelpLoginMission;
    using Balancer = KelpLoadBalancerMission;
    using Rooms = KelpRoomInfoMission;
    using GameServer = KelpGameServerMission;
    using VisitorPw = KelpReqVisitorPwMission;
    using Broadcast = KelpBroadcastMission;
    using Refresh = KelpUpdateUserInfoMission;
    std::vector<CatalogEntry> c = {
        {C2S, Login::kMain, Login::kSubGameID, {"SUB_GP_LOGON_GAMEID", gameIdLogon}},
        {C2S, Login::kMain, Login::kSubAccount, {"SUB_GP_LOGON_ACCOUNTS", accountLogon}},
        {C2S, Login::kMain, Login::kSubRegister, {"SUB_GP_REGISTER_ACCOUNTS", registration}},
        {C2S, Login::kMain, Login::kSubVisitor, {"SUB_GP_LOGON_VISITOR", visitorLogon}},
        {C2S, kMainLogon, kSubEvaluateQuery, {"SUB_GP_EVALUATE_QUERY", deviceUser}},
        {C2S, kMainLogon, kSubEvaluateReward, {"SUB_GP_EVALUATE_REWARD", deviceUser}},
        {S2C, Login::kMain, Login::kSubSuccess, {"SUB_GP_LOGON_SUCCESS", logonSuccess}},
        {S2C, Login::kMain, Login::kSubFailure, {"SUB_GP_LOGON_FAILURE", failure}},
        {S2C, Login::kMain, Login::kSubFinish, {"SUB_GP_LOGON_FINISH", common::decodeFourBytes}},
        {S2C, Login::kMain, Login::kSubSecurityCard, {"SUB_GP_SECURITY_CARD", common::decodeFourBytes}},
        {S2C, kMainLogon, kSubEvaluateQuery, {"SUB_GP_EVALUATE_STATE", evaluateState}},
        {S2C, kMainLogon, kSubEvaluateReward, {"SUB_GP_EVALUATE_REWARD_RESULT", evaluateReward}},

        {C2S, Balancer::kMain, Balancer::kSubRequest, {"SUB_GP_LOAD_BALANCE", common::decodeBytes}},
        {S2C, Balancer::kMain, Balancer::kSubAnswer, {"SUB_GP_LOAD_BALANCE_RESULT", balancerAnswer}},
        {C2S, Rooms::kMain, Rooms::kSubRequest, {"SUB_GP_GET_ROOM_LIST", common::decodeBytes}},
        {S2C, Rooms::kMain, Rooms::kSubEntry, {"SUB_GP_ROOM_ENTRY", roomEntry}},
        {S2C, Rooms::kMain, Rooms::kSubEnd, {"SUB_GP_ROOM_LIST_END", common::decodeBytes}},
        {C2S, GameServer::kMain, GameServer::kSubRequest, {"SUB_GP_GET_GAME_SERVER", gameServerRequest}},
        {S2C, GameServer::kMain, GameServer::kSubAnswer, {"SUB_GP_GAME_SERVER", gameServerAnswer}},
        {C2S, VisitorPw::kMain, VisitorPw::kSubRequest, {"SUB_GP_VISITOR_PASSWORD", machineIdRequest}},
        {S2C, VisitorPw::kMain, VisitorPw::kSubAnswer, {"SUB_GP_VISITOR_PASSWORD_RESULT", visitorPassword}},

        {C2S, kMainService, kSubReward, {"SUB_GP_RECEIVE_REWARD", serviceRequest<kSubReward>}},
        {S2C, kMainService, kSubRewardAnswer, {"SUB_GP_RECEIVE_REWARD_RESULT", rewardAnswer}},
        {C2S, kMainService, kSubReceiveState, {"SUB_GP_RECEIVE_STATE", serviceRequest<kSubReceiveState>}},
        {S2C, kMainService, kSubReceiveStateAnswer, {"SUB_GP_RECEIVE_STATE_RESULT", serviceValue}},
        {C2S, kMainService, kSubGenerateCode, {"SUB_GP_GENERATE_CODE", serviceRequest<kSubGenerateCode>}},
        {S2C, kMainService, kSubGenerateCodeAnswer, {"SUB_GP_GENERATE_CODE_RESULT", serviceValue}},
        {C2S, kMainService, kSubExchange, {"SUB_GP_EXCHANGE_CODE", serviceRequest<kSubExchange>}},
        {S2C, kMainService, kSubExchangeAnswer, {"SUB_GP_EXCHANGE_CODE_RESULT", exchangeAnswer}},
        {C2S, kMainService, kSubReceiveAward, {"SUB_GP_RECEIVE_AWARD", serviceRequest<kSubReceiveAward>}},
        {S2C, kMainService, kSubReceiveAwardAnswer, {"SUB_GP_RECEIVE_AWARD_RESULT", resultAndGold}},
        {C2S, kMainService, kSubShareTimes, {"SUB_GP_SHARE_TIMES", serviceRequest<kSubShareTimes>}},
        {S2C, kMainService, kSubShareTimesAnswer, {"SUB_GP_SHARE_TIMES_RESULT", shareTimes}},
        {C2S, kMainService, kSubShareDone, {"SUB_GP_SHARE_DONE", serviceRequest<kSubShareDone>}},
        {S2C, kMainService, kSubShareDoneAnswer, {"SUB_GP_SHARE_DONE_RESULT", shareDoneAnswer}},
        {C2S, kMainService, kSubShareInfo, {"SUB_GP_SHARE_INFO", serviceRequest<kSubShareInfo>}},
        {S2C, kMainService, kSubShareInfoAnswer, {"SUB_GP_SHARE_INFO_RESULT", shareInfo}},
        {C2S, kMainService, kSubShareAward, {"SUB_GP_SHARE_AWARD", serviceRequest<kSubShareAward>}},
        {S2C, kMainService, kSubShareAwardAnswer, {"SUB_GP_SHARE_AWARD_RESULT", resultAndGold}},
        {C2S, Refresh::kMain, Refresh::kSubRequest, {"SUB_GP_USER_REFRESH", serviceRequest<kSubUserRefresh>}},
        {S2C, Refresh::kMain, Refresh::kSubAnswer, {"SUB_GP_USER_REFRESH_RESULT", userRefresh}},
        {C2S, Broadcast::kMain, Broadcast::kSubSubscribe, {"SUB_GP_BROADCAST_SUBSCRIBE", common::decodeBytes}},
        {S2C, Broadcast::kMain, Broadcast::kSubAnnouncement, {"SUB_GP_BROADCAST_MESSAGE", announcement}},
        {S2C, Broadcast::kMain, Broadcast::kSubRedPacket, {"SUB_GP_RED_PACKET", redPacket}},
    };
    common::addConnectionRecords(c);
    return c;
}

}  // namespace

const std::vector<CatalogEntry>& plazaCatalog() {
    static const std::vector<CatalogEntry> catalog = buildCatalog();
    return catalog;
}

}  // namespace kelp::dump
