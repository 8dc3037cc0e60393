// The sub commands of the fishing table's game records (main command 200) in both directions,
// the size rule of each, and their record names (for logs and the protocol dump).
#pragma once

#include "game/protocol/RecordSize.h"

#include <cstdint>

namespace kelp {

inline constexpr uint16_t MDM_GF_GAME_RECORDS = 200;

// Server → client.
inline constexpr uint16_t SUB_S_GAME_CONFIG = 100;
inline constexpr uint16_t SUB_S_CREATE_FISH = 101;
inline constexpr uint16_t SUB_S_CREATE_BULLET = 104;
inline constexpr uint16_t SUB_S_PLAYER_INFO = 105;
inline constexpr uint16_t SUB_S_CATCH_FISH = 106;
inline constexpr uint16_t SUB_S_CANNON_SET = 108;
inline constexpr uint16_t SUB_S_BOSS_ADD_MUL = 109;
inline constexpr uint16_t SUB_S_SWITCH_SCENE = 110;
inline constexpr uint16_t SUB_S_LOCK_FISH = 111;
inline constexpr uint16_t SUB_S_GAME_STORAGE = 112;
inline constexpr uint16_t SUB_S_GAME_SETTING = 120;
inline constexpr uint16_t SUB_S_TASK = 131;
inline constexpr uint16_t SUB_S_TASK_COUNT = 132;
inline constexpr uint16_t SUB_S_TASK_COMPLETE = 133;
inline constexpr uint16_t SUB_S_MESSAGE_BY_ID = 135;
inline constexpr uint16_t SUB_S_MESSAGE_BY_ME = 136;
inline constexpr uint16_t SUB_S_CHANGE_CANNON_TYPE = 137;
inline constexpr uint16_t SUB_S_POWER_START = 138;
inline constexpr uint16_t SUB_S_POWER_END = 139;
inline constexpr uint16_t SUB_S_PAUSE_FISH = 140;
inline constexpr uint16_t SUB_S_READY_SWITCH_SCENE = 141;
inline constexpr uint16_t SUB_S_UPDATE_USER_SCORE = 142;
inline constexpr uint16_t SUB_S_DROP_ITEM = 143;
inline constexpr uint16_t SUB_S_MATCH_ENDING = 144;
inline constexpr uint16_t SUB_S_MATCH_COUNTING = 145;
inline constexpr uint16_t SUB_S_MATCH_END = 146;
inline constexpr uint16_t SUB_S_RETRY_MATCH = 147;
inline constexpr uint16_t SUB_S_START_NEW_MATCH = 148;
inline constexpr uint16_t SUB_S_MATCH_BEGIN = 149;
inline constexpr uint16_t SUB_S_PK_BEGIN = 150;
inline constexpr uint16_t SUB_S_PK_BEGIN_COUNTING = 151;
inline constexpr uint16_t SUB_S_PK_END = 152;
inline constexpr uint16_t SUB_S_PK_REQ_RESULT = 153;
inline constexpr uint16_t SUB_S_PK_REQ = 154;
inline constexpr uint16_t SUB_S_CANNON_STATE = 155;
inline constexpr uint16_t SUB_S_TREASURE_MAP_COMPLETE = 200;
inline constexpr uint16_t SUB_S_RELIEF_FUND = 201;
inline constexpr uint16_t SUB_S_RELIEF_FUND_RET = 202;
inline constexpr uint16_t SUB_S_UPDATE_USER_DIAMOND = 203;
inline constexpr uint16_t SUB_S_CANNON_UNLOCK = 204;
inline constexpr uint16_t SUB_S_USER_LEVEL_UP = 205;
inline constexpr uint16_t SUB_S_SKILL_FAIL = 206;
inline constexpr uint16_t SUB_S_SKILL_START = 207;
inline constexpr uint16_t SUB_S_SKILL_END = 208;
inline constexpr uint16_t SUB_S_UPDATE_EXP = 209;
inline constexpr uint16_t SUB_S_SKILL_NUM = 211;
inline constexpr uint16_t SUB_S_DAILY_TASK_INFO = 212;
inline constexpr uint16_t SUB_S_DAILY_TASK_GAIN = 213;
inline constexpr uint16_t SUB_S_NEXT_GUIDE_ID = 214;
inline constexpr uint16_t SUB_S_USER_WEAPON_INFO = 215;
inline constexpr uint16_t SUB_S_BUY_WEAPON_RESULT = 216;

// Client → server.
inline constexpr uint16_t SUB_C_FIRE = 501;
inline constexpr uint16_t SUB_C_CHANGE_CANNON = 502;
inline constexpr uint16_t SUB_C_CATCH_FISH = 503;
inline constexpr uint16_t SUB_C_LOCK_FISH = 504;
inline constexpr uint16_t SUB_C_MESSAGE_BY_ID = 508;
inline constexpr uint16_t SUB_C_MESSAGE_BY_ME = 509;
inline constexpr uint16_t SUB_C_START_NEW_MATCH = 512;
inline constexpr uint16_t SUB_C_RETRY_MATCH = 513;
inline constexpr uint16_t SUB_C_PK_REQ = 514;
inline constexpr uint16_t SUB_C_PK_REQ_RESP = 515;  // the rematch answer; the client sends none today
inline constexpr uint16_t SUB_C_CANNON_MIN = 516;
inline constexpr uint16_t SUB_C_RENEW_SCENE = 601;
inline constexpr uint16_t SUB_C_RELIEF_FUND = 602;
inline constexpr uint16_t SUB_C_UNLOCK_CANNON = 603;
inline constexpr uint16_t SUB_C_USE_SKILL = 604;
inline constexpr uint16_t SUB_C_BUY_SKILL = 607;
inline constexpr uint16_t SUB_C_DAILY_TASK_GAIN = 608;
inline constexpr uint16_t SUB_C_WEAPON_INFO = 610;
inline constexpr uint16_t SUB_C_BUY_WEAPON = 611;

// The size rule the client applies to a server record. Sub commands without a record (known or
// not) accept any size: the client ignores them.
SizeRule ServerRecordRule(uint16_t sub);
// The size rule the server applies to a client record: exact sizes; a sub command the client never
// sends has none (nullptr from ClientRecordName, and a rule of any size).
SizeRule ClientRecordRule(uint16_t sub);
// Whether the sub command is one the client sends.
bool IsClientRecord(uint16_t sub);

// "CMD_S_CREATE_FISH", "SUB_S_TASK", …; nullptr for a sub command the protocol does not name.
const char* ServerRecordName(uint16_t sub);
const char* ClientRecordName(uint16_t sub);

}  // namespace kelp
