// The room server's records: the room logon, users and tables (room/RoomRecords.h) and the game
// frame of main 100; the game records of main 200 come from the game catalog.
#include "tools/dump/RecordCatalog.h"

#include "room/RoomRecords.h"
#include "tools/dump/CommonDecoders.h"
#include "tools/dump/Fields.h"

namespace kelp::dump {
namespace {

using fields::put;
using fields::text;
using namespace ::room;

constexpr auto C2S = Direction::ClientToServer;
constexpr auto S2C = Direction::ServerToClient;

bool logon(const unsigned char* data, int size, Json& f) {
    LogonRecord r;
    if (!readLogon(data, size, r)) return false;
    put(f, "plazaVersion", r.plazaVersion);
    put(f, "frameVersion", r.frameVersion);
    put(f, "gameVersion", r.gameVersion);
    put(f, "userId", r.userId);
    fields::secret(f, "password", r.password);
    text(f, "machineId", r.machineId);
    put(f, "kindId", r.kindId);
    return true;
}

bool logonSuccess(const unsigned char* data, int size, Json& f) {
    uint32_t userRight = 0, masterRight = 0;
    if (!readLogonSuccess(data, size, userRight, masterRight)) return false;
    put(f, "dwUserRight", userRight);
    put(f, "dwMasterRight", masterRight);
    return true;
}

bool failure(const unsigned char* data, int size, Json& f) {
    int32_t code = 0;
    std::string message;
    if (!readFailure(data, size, code, message)) return false;
    put(f, "code", code);
    text(f, "message", message);
    return true;
}

bool cannonTable(const unsigned char* data, int size, Json& f) {
    std::vector<CannonEntry> entries;
    if (!readCannonTable(data, size, entries)) return false;
    Json list = Json::array();
    for (const CannonEntry& e : entries) {
        Json one;
        put(one, "lv", e.lv);
        put(one, "diamond", e.diamond);
        put(one, "gold", e.gold);
        list.push_back(std::move(one));
    }
    put(f, "count", entries.size());
    f["entries"] = std::move(list);
    return true;
}

bool userEnter(const unsigned char* data, int size, Json& f) {
    tagUserInfo u;
    if (!readUserEnter(data, size, u)) return false;
    put(f, "dwGameID", u.dwGameID);
    put(f, "dwUserID", u.dwUserID);
    put(f, "dwGroupID", u.dwGroupID);
    put(f, "wFaceID", u.wFaceID);
    put(f, "dwCustomID", u.dwCustomID);
    put(f, "cbGender", u.cbGender);
    put(f, "cbMemberOrder", u.cbMemberOrder);
    put(f, "cbMasterOrder", u.cbMasterOrder);
    put(f, "wTableID", u.wTableID);
    put(f, "wChairID", u.wChairID);
    put(f, "cbUserStatus", u.cbUserStatus);
    put(f, "lScore", u.lScore);
    put(f, "lGrade", u.lGrade);
    put(f, "lInsure", u.lInsure);
    put(f, "lDiamond", u.lDiamond);
    put(f, "dwUnnamed", u.dwUnnamed);
    put(f, "dwLevel", u.dwLevel);
    put(f, "lLevelExp", u.lLevelExp);
    put(f, "dwWinCount", u.dwWinCount);
    put(f, "dwLostCount", u.dwLostCount);
    put(f, "dwDrawCount", u.dwDrawCount);
    put(f, "dwFleeCount", u.dwFleeCount);
    put(f, "dwUserMedal", u.dwUserMedal);
    put(f, "dwExperience", u.dwExperience);
    put(f, "lLoveLiness", u.lLoveLiness);
    put(f, "dwVipState", u.dwVipState);
    put(f, "dwCannonType", u.dwCannonType);
    Json items = Json::array();
    for (const tagUserItemStock& item : u.items) {
        Json one;
        put(one, "dwItemID", item.dwItemID);
        put(one, "dwSecond", item.dwSecond);
        put(one, "lCount", item.lCount);
        items.push_back(std::move(one));
    }
    f["items"] = std::move(items);
    put(f, "dwItemCount", u.dwItemCount);
    put(f, "dwNextGuideId", u.dwNextGuideId);
    text(f, "szNickName", fields::charField(u.szNickName));
    text(f, "szGroupName", fields::charField(u.szGroupName));
    text(f, "szUnderWrite", fields::charField(u.szUnderWrite));
    return true;
}

bool userScore(const unsigned char* data, int size, Json& f) {
    uint32_t userId = 0;
    tagUserScore s{};
    if (!readUserScore(data, size, userId, s)) return false;
    put(f, "dwUserID", userId);
    put(f, "lScore", s.lScore);
    put(f, "lGrade", s.lGrade);
    put(f, "lInsure", s.lInsure);
    put(f, "dwWinCount", s.dwWinCount);
    put(f, "dwLostCount", s.dwLostCount);
    put(f, "dwDrawCount", s.dwDrawCount);
    put(f, "dwFleeCount", s.dwFleeCount);
    put(f, "dwUserMedal", s.dwUserMedal);
    put(f, "dwExperience", s.dwExperience);
    put(f, "lLoveLiness", s.lLoveLiness);
    return true;
}

bool userStatus(const unsigned char* data, int size, Json& f) {
    UserStatusRecord r;
    if (!readUserStatus(data, size, r)) return false;
    put(f, "dwUserID", r.userId);
    put(f, "wTableID", r.status.wTableID);
    put(f, "wChairID", r.status.wChairID);
    put(f, "cbUserStatus", r.status.cbUserStatus);
    put(f, "dwSceneID", r.sceneId);
    return true;
}

bool standUp(const unsigned char* data, int size, Json& f) {
    uint16_t table = 0, chair = 0;
    uint8_t force = 0;
    if (!readStandUp(data, size, table, chair, force)) return false;
    put(f, "wTableID", table);
    put(f, "wChairID", chair);
    put(f, "cbForce", force);
    return true;
}

bool seat(const unsigned char* data, int size, Json& f) {
    uint16_t table = 0, chair = 0;
    if (!readTwoWords(data, size, table, chair)) return false;
    put(f, "wTableID", table);
    put(f, "wChairID", chair);
    return true;
}

bool tableRange(const unsigned char* data, int size, Json& f) {
    uint16_t first = 0, last = 0;
    if (!readTwoWords(data, size, first, last)) return false;
    put(f, "wFirstTable", first);
    put(f, "wLastTable", last);
    return true;
}

bool playerSeat(const unsigned char* data, int size, Json& f) {
    PlayerSeatRecord r;
    if (!readPlayerSeat(data, size, r)) return false;
    put(f, "wTableID", r.tableId);
    put(f, "wChairID", r.chairId);
    put(f, "dwGameID", r.gameId);
    put(f, "cbFaceID", r.faceId);
    text(f, "szNickName", r.nickName);
    return true;
}

bool gameOption(const unsigned char* data, int size, Json& f) {
    GameOptionRecord r;
    if (!readGameOption(data, size, r)) return false;
    put(f, "cbAllowLookon", r.allowLookon);
    put(f, "dwFrameVersion", r.frameVersion);
    put(f, "dwGameVersion", r.gameVersion);
    return true;
}

bool lookonConfig(const unsigned char* data, int size, Json& f) {
    LookonConfigRecord r;
    if (!readLookonConfig(data, size, r)) return false;
    put(f, "dwUserID", r.userId);
    put(f, "cbAllow", r.allow);
    return true;
}

bool gameStatus(const unsigned char* data, int size, Json& f) {
    GameStatusRecord r;
    if (!readGameStatus(data, size, r)) return false;
    put(f, "cbGameStatus", r.gameStatus);
    put(f, "cbAllowLookon", r.allowLookon);
    return true;
}

bool actionMessage(const unsigned char* data, int size, Json& f) {
    ActionMessageRecord r;
    if (!readActionMessage(data, size, r)) return false;
    put(f, "wFlags", r.flags);
    put(f, "wLength", r.length);
    put(f, "wUnused", r.unused);
    text(f, "text", r.text);
    return true;
}

std::vector<CatalogEntry> buildCatalog() {
    std::vector<CatalogEntry> c = {
        {C2S, MDM_GR_LOGON, SUB_GR_LOGON_USERID, {"SUB_GR_LOGON_USERID", logon}},
        {S2C, MDM_GR_LOGON, SUB_GR_LOGON_SUCCESS, {"SUB_GR_LOGON_SUCCESS", logonSuccess}},
        {S2C, MDM_GR_LOGON, SUB_GR_LOGON_FAILURE, {"SUB_GR_LOGON_FAILURE", failure}},
        {S2C, MDM_GR_LOGON, SUB_GR_LOGON_FINISH, {"SUB_GR_LOGON_FINISH", common::decodeBytes}},
        {S2C, MDM_GR_LOGON, SUB_GR_CANNON_INFO, {"SUB_GR_CANNON_INFO", cannonTable}},

        {C2S, MDM_GR_USER, SUB_GR_USER_STANDUP, {"SUB_GR_USER_STANDUP", standUp}},
        {C2S, MDM_GR_USER, SUB_GR_USER_QUICK_SIT, {"SUB_GR_USER_QUICK_SIT", common::decodeBytes}},
        {S2C, MDM_GR_USER, SUB_GR_USER_ENTER, {"SUB_GR_USER_ENTER", userEnter}},
        {S2C, MDM_GR_USER, SUB_GR_USER_SCORE, {"SUB_GR_USER_SCORE", userScore}},
        {S2C, MDM_GR_USER, SUB_GR_USER_STATUS, {"SUB_GR_USER_STATUS", userStatus}},
        {S2C, MDM_GR_USER, SUB_GR_REQUEST_FAILURE, {"SUB_GR_REQUEST_FAILURE", failure}},

        {C2S, MDM_GR_TABLE, SUB_GR_USER_SITDOWN, {"SUB_GR_USER_SITDOWN", seat}},
        {C2S, MDM_GR_TABLE, SUB_GR_TABLE_REQUEST, {"SUB_GR_TABLE_REQUEST", common::decodeBytes}},
        {S2C, MDM_GR_TABLE, SUB_GR_TABLE_RANGE, {"SUB_GR_TABLE_RANGE", tableRange}},
        {S2C, MDM_GR_TABLE, SUB_GR_TABLE_PLAYER, {"SUB_GR_TABLE_PLAYER", playerSeat}},
        {S2C, MDM_GR_TABLE, SUB_GR_TABLE_FINISH, {"SUB_GR_TABLE_FINISH", common::decodeBytes}},
        {S2C, MDM_GR_TABLE, SUB_GR_TABLE_LEAVE, {"SUB_GR_TABLE_LEAVE", seat}},
        {S2C, MDM_GR_TABLE, SUB_GR_TABLE_ENTER, {"SUB_GR_TABLE_ENTER", playerSeat}},

        {C2S, MDM_GF_FRAME, SUB_GF_GAME_OPTION, {"SUB_GF_GAME_OPTION", gameOption}},
        {C2S, MDM_GF_FRAME, SUB_GF_USER_READY, {"SUB_GF_USER_READY", common::decodeBytes}},
        {C2S, MDM_GF_FRAME, SUB_GF_LOOKON_CONFIG, {"SUB_GF_LOOKON_CONFIG", lookonConfig}},
        {S2C, MDM_GF_FRAME, SUB_GF_USER_READY, {"SUB_GF_USER_READY", common::decodeBytes}},
        {S2C, MDM_GF_FRAME, SUB_GF_GAME_STATUS, {"SUB_GF_GAME_STATUS", gameStatus}},
        {S2C, MDM_GF_FRAME, SUB_GF_GAME_SCENE, {"SUB_GF_GAME_SCENE", common::decodeBytes}},
        {S2C, MDM_GF_FRAME, SUB_GF_SYSTEM_MESSAGE, {"SUB_GF_SYSTEM_MESSAGE", common::decodeBytes}},
        {S2C, MDM_GF_FRAME, SUB_GF_ACTION_MESSAGE, {"SUB_GF_ACTION_MESSAGE", actionMessage}},
    };
    const auto& game = gameCatalog();
    c.insert(c.end(), game.begin(), game.end());
    common::addConnectionRecords(c);
    return c;
}

}  // namespace

const std::vector<CatalogEntry>& roomCatalog() {
    static const std::vector<CatalogEntry> catalog = buildCatalog();
    return catalog;
}

}  // namespace kelp::dump
