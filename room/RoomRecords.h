// The room protocol's records as the client keeps them (user records, seats, the attributes the
// session hands the kernel), its command numbers, and the readers and writers of their wire forms.
// Every reader stays inside the payload it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint16_t INVALID_TABLE = 0xFFFF;
inline constexpr uint16_t INVALID_CHAIR = 0xFFFF;

// User status values as the client reads them.
inline constexpr uint8_t US_NULL = 0;     // gone: a status record with it deletes the user
inline constexpr uint8_t US_FREE = 1;     // in the room, not at a table
inline constexpr uint8_t US_SIT = 2;      // seated
inline constexpr uint8_t US_READY = 3;
inline constexpr uint8_t US_LOOKON = 4;   // watching a table
inline constexpr uint8_t US_PLAYING = 5;  // seat changes are refused at this status and above

inline constexpr int kUserItemSlots = 16;

#pragma pack(push, 1)

struct tagUserItemStock {
    uint32_t dwItemID;
    uint32_t dwSecond;  // stored, not read
    int32_t lCount;
};

struct tagUserInfo {
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint32_t dwGroupID;
    uint16_t wFaceID;
    uint32_t dwCustomID;
    char szNickName[32];
    char szGroupName[32];
    char szUnderWrite[32];
    uint8_t cbGender;
    uint8_t cbMemberOrder;
    uint8_t cbMasterOrder;
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbUserStatus;
    int64_t lScore;
    int64_t lGrade;
    int64_t lInsure;
    int64_t lDiamond;
    uint32_t dwUnnamed;  // stored unchanged
    uint32_t dwLevel;
    int64_t lLevelExp;
    uint32_t dwWinCount;
    uint32_t dwLostCount;
    uint32_t dwDrawCount;
    uint32_t dwFleeCount;
    uint32_t dwUserMedal;
    uint32_t dwExperience;
    uint32_t lLoveLiness;
    uint32_t dwVipState;
    uint32_t dwCannonType;
    tagUserItemStock items[kUserItemSlots];
    uint32_t dwItemCount;
    uint32_t dwNextGuideId;
};

struct tagCustomFaceInfo {
    uint32_t dwDataSize;
    uint32_t dwCustomFace[2304];  // 48 × 48 pixels
};

struct tagUserScore {
    int64_t lScore;
    int64_t lGrade;
    int64_t lInsure;
    uint32_t dwWinCount;
    uint32_t dwLostCount;
    uint32_t dwDrawCount;
    uint32_t dwFleeCount;
    uint32_t dwUserMedal;
    uint32_t dwExperience;
    uint32_t lLoveLiness;
};

struct tagUserStatus {
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbUserStatus;
};

struct tagUserAttrib {
    uint8_t cbCompanion;
};

struct tagUserAttribute {
    uint32_t dwUserID;
    uint16_t wTableID;
    uint16_t wChairID;
    uint32_t dwUserRight;    // from the logon-success record, not interpreted
    uint32_t dwMasterRight;  // likewise
};

struct tagServerAttribute {
    uint16_t wKindID;
    uint16_t wServerID;
    uint8_t cbReserved1[8];
    char szServerName[32];
    uint8_t cbReserved2[12];
};

struct tagGameAttribute {
    uint16_t wKindID;
    uint16_t wChairCount;
    uint32_t dwClientVersion;
    uint8_t cbReserved[32];
};

#pragma pack(pop)

static_assert(sizeof(tagCustomFaceInfo) == 9220);
static_assert(sizeof(tagUserScore) == 52);
static_assert(sizeof(tagUserStatus) == 5);
static_assert(sizeof(tagUserAttribute) == 16);
static_assert(sizeof(tagServerAttribute) == 56);
static_assert(sizeof(tagGameAttribute) == 40);

// One seat of the table list, as the table panel receives it.
struct playerInfo_t {
    uint16_t wChairID;
    uint16_t wTableID;
    uint16_t wFaceID;
    char szNickName[32];  // UTF-8, always terminated
    uint32_t dwGameID;
};

struct tagSearchTable {
    uint16_t wStartTableID;
    uint16_t wResultTableID;
    uint16_t wResultChairID;
};

// A user record with every field zero except the seat, which is "no table".
tagUserInfo emptyUserInfo();
// The score part of a user record.
tagUserScore scoreOf(const tagUserInfo& info);

// Copies UTF-8 text into a fixed field, cut at a character boundary so that it always ends with a
// terminator (screens read these fields as C strings).
void copyBoundedText(char* field, int fieldSize, const std::string& text);

namespace room {

// Commands of the room server.
inline constexpr uint16_t MDM_GR_LOGON = 1;
inline constexpr uint16_t SUB_GR_LOGON_USERID = 1;
inline constexpr uint16_t SUB_GR_LOGON_SUCCESS = 100;
inline constexpr uint16_t SUB_GR_LOGON_FAILURE = 101;
inline constexpr uint16_t SUB_GR_LOGON_FINISH = 102;
inline constexpr uint16_t SUB_GR_CANNON_INFO = 103;

inline constexpr uint16_t MDM_GR_USER = 3;
inline constexpr uint16_t SUB_GR_USER_STANDUP = 4;
inline constexpr uint16_t SUB_GR_USER_QUICK_SIT = 10;
inline constexpr uint16_t SUB_GR_USER_ENTER = 100;
inline constexpr uint16_t SUB_GR_USER_SCORE = 101;
inline constexpr uint16_t SUB_GR_USER_STATUS = 102;
inline constexpr uint16_t SUB_GR_REQUEST_FAILURE = 103;

inline constexpr uint16_t MDM_GR_TABLE = 300;
inline constexpr uint16_t SUB_GR_TABLE_RANGE = 9;
inline constexpr uint16_t SUB_GR_TABLE_PLAYER = 10;
inline constexpr uint16_t SUB_GR_TABLE_FINISH = 11;
inline constexpr uint16_t SUB_GR_TABLE_LEAVE = 12;
inline constexpr uint16_t SUB_GR_USER_SITDOWN = 13;
inline constexpr uint16_t SUB_GR_TABLE_ENTER = 14;
inline constexpr uint16_t SUB_GR_TABLE_REQUEST = 15;

inline constexpr uint16_t MDM_GF_FRAME = 100;
inline constexpr uint16_t SUB_GF_GAME_OPTION = 1;
inline constexpr uint16_t SUB_GF_USER_READY = 2;
inline constexpr uint16_t SUB_GF_LOOKON_CONFIG = 3;
inline constexpr uint16_t SUB_GF_GAME_STATUS = 100;
inline constexpr uint16_t SUB_GF_GAME_SCENE = 101;
inline constexpr uint16_t SUB_GF_SYSTEM_MESSAGE = 200;
inline constexpr uint16_t SUB_GF_ACTION_MESSAGE = 201;

inline constexpr uint16_t MDM_GF_GAME = 200;

// Record sizes.
inline constexpr int kLogonRecordSize = 150;
inline constexpr int kCannonTableSize = 772;
inline constexpr int kCannonTableEntries = 64;
inline constexpr int kUserInfoWireSize = 310;  // the fixed part of a user-enter record
inline constexpr int kUserScoreRecordSize = 4 + 52;
inline constexpr int kUserStatusRecordSize = 4 + 2 + 2 + 1 + 4;
inline constexpr int kPlayerSeatRecordSize = 41;
inline constexpr int kSitDownRecordSize = 4;
inline constexpr int kStandUpRecordSize = 5;
inline constexpr int kTableRangeRecordSize = 4;
inline constexpr int kTableLeaveRecordSize = 4;
inline constexpr int kMaxFramePayload = 16376;

// Text descriptor types of the user-enter record.
inline constexpr uint16_t DTP_NULL = 0;
inline constexpr uint16_t DTP_NICK_NAME = 10;
inline constexpr uint16_t DTP_GROUP_NAME = 11;
inline constexpr uint16_t DTP_UNDER_WRITE = 12;

// The logon record (1/1).
struct LogonRecord {
    uint32_t plazaVersion = 0;
    uint32_t frameVersion = 0;
    uint32_t gameVersion = 0;
    uint32_t userId = 0;
    std::string password;   // str33
    std::string machineId;  // str33
    uint16_t kindId = 0;
};
std::vector<unsigned char> writeLogon(const LogonRecord& record);
bool readLogon(const void* data, int size, LogonRecord& out);

// The user-enter record (3/100): the fixed fields, then text descriptors until type 0 or the end.
// False when the fixed part does not fit; a descriptor running past the end is read up to the
// end and no further.
bool readUserEnter(const void* data, int size, tagUserInfo& out);
std::vector<unsigned char> writeUserEnter(const tagUserInfo& info);

// 3/101: user id then the 52-byte score.
bool readUserScore(const void* data, int size, uint32_t& userId, tagUserScore& score);
std::vector<unsigned char> writeUserScore(uint32_t userId, const tagUserScore& score);

// 3/102: user id, table, chair, status, scene id.
struct UserStatusRecord {
    uint32_t userId = 0;
    tagUserStatus status{INVALID_TABLE, INVALID_CHAIR, US_NULL};
    uint32_t sceneId = 0;
};
bool readUserStatus(const void* data, int size, UserStatusRecord& out);
std::vector<unsigned char> writeUserStatus(const UserStatusRecord& record);

// 1/100: the two words of the logon success, kept in the user attribute.
bool readLogonSuccess(const void* data, int size, uint32_t& userRight, uint32_t& masterRight);

// 1/101 and 3/103: i32 code, then the rest as UTF-16LE text. False for 3 bytes or less.
bool readFailure(const void* data, int size, int32_t& code, std::string& text);
std::vector<unsigned char> writeFailure(int32_t code, const std::string& text);

// 300/10 and 300/14.
struct PlayerSeatRecord {
    uint16_t tableId = 0;
    uint16_t chairId = 0;
    uint32_t gameId = 0;
    uint8_t faceId = 0;
    std::string nickName;  // str16
};
bool readPlayerSeat(const void* data, int size, PlayerSeatRecord& out);
std::vector<unsigned char> writePlayerSeat(const PlayerSeatRecord& record);
playerInfo_t toPlayerInfo(const PlayerSeatRecord& record);

// Two u16 values (300/9, 300/12, 300/13) and the stand-up record (3/4).
bool readTwoWords(const void* data, int size, uint16_t& a, uint16_t& b);
std::vector<unsigned char> writeTwoWords(uint16_t a, uint16_t b);
bool readStandUp(const void* data, int size, uint16_t& table, uint16_t& chair, uint8_t& force);
std::vector<unsigned char> writeStandUp(uint16_t table, uint16_t chair, uint8_t force);

// 1/103: 64 entries of {lv, diamond, gold}, then the count of entries in use.
struct CannonEntry {
    uint32_t lv = 0;
    uint32_t diamond = 0;
    uint32_t gold = 0;
};
bool readCannonTable(const void* data, int size, std::vector<CannonEntry>& out);
std::vector<unsigned char> writeCannonTable(const std::vector<CannonEntry>& entries);

// The game frame's own records (main 100).
inline constexpr int kGameOptionRecordSize = 9;
inline constexpr int kLookonConfigRecordSize = 5;
inline constexpr uint16_t kActionCloseGame = 0x200;  // action-message flag: the game closes

// 100/1: allow lookon (always 0), frame version, game version.
struct GameOptionRecord {
    uint8_t allowLookon = 0;
    uint32_t frameVersion = 0;
    uint32_t gameVersion = 0;
};
std::vector<unsigned char> writeGameOption(const GameOptionRecord& record);
bool readGameOption(const void* data, int size, GameOptionRecord& out);

// 100/3: whose watching is allowed or not.
struct LookonConfigRecord {
    uint32_t userId = 0;
    uint8_t allow = 0;
};
std::vector<unsigned char> writeLookonConfig(const LookonConfigRecord& record);
bool readLookonConfig(const void* data, int size, LookonConfigRecord& out);

// 100/100: the game status and whether watching is allowed (non-zero).
struct GameStatusRecord {
    uint8_t gameStatus = 0;
    uint8_t allowLookon = 0;
};
bool readGameStatus(const void* data, int size, GameStatusRecord& out);

// 100/201: flags, the text length in units, an unused word, then the text, read only as far as
// the record goes.
struct ActionMessageRecord {
    uint16_t flags = 0;
    uint16_t length = 0;
    uint16_t unused = 0;
    std::string text;
};
bool readActionMessage(const void* data, int size, ActionMessageRecord& out);

}  // namespace room
