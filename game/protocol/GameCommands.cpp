/*
 * Answers questions about game sub commands from two constant tables, one per direction, that pair
 * a number with its size rule and name. The public functions all go through the same linear search
 * and differ only in which table they search and what they return when nothing matches. The tables
 * are built at compile time from the record types, which is why this source includes the full set
 * of records while its header needs only the numbers and SizeRule.
 */
#include "game/protocol/GameCommands.h"

#include "game/protocol/GameRecords.h"

namespace kelp {
namespace {

// One row of a table. The name points to a string literal, so callers may keep the pointer and
// must not free it.
struct Entry {
    uint16_t sub;
    SizeRule rule;
    const char* name;
};

// Builds a row from a record type's own kSub and kRule; a type that lacks either does not compile.
// The name is passed by hand, so it has to be kept equal to the type when a row is copied.
template <typename Record>
constexpr Entry entry(const char* name) {
    // The values follow the member order of Entry. The three task rows, which have no record type,
    // are written out in that same order.
    return {Record::kSub, Record::kRule, name};
}

// The rules come from the record types themselves, so that the table and the readers agree.
constexpr Entry kServerRecords[] = {
    entry<CMD_S_GAME_CONFIG>("CMD_S_GAME_CONFIG"),
    entry<CMD_S_CREATE_FISH>("CMD_S_CREATE_FISH"),
    entry<CMD_S_CREATE_BULLET>("CMD_S_CREATE_BULLET"),
    entry<CMD_S_PLAYER_INFO>("CMD_S_PLAYER_INFO"),
    entry<CMD_S_CATCH_FISH>("CMD_S_CATCH_FISH"),
    entry<CMD_S_CANNON_SET>("CMD_S_CANNON_SET"),
    entry<CMD_S_BOSS_ADD_MUL>("CMD_S_BOSS_ADD_MUL"),
    entry<CMD_S_SWITCH_SCENE>("CMD_S_SWITCH_SCENE"),
    entry<CMD_S_LOCK_FISH>("CMD_S_LOCK_FISH"),
    entry<CMD_S_GAME_STORAGE>("CMD_S_GAME_STORAGE"),
    entry<CMD_S_GAME_SETTING>("CMD_S_GAME_SETTING"),
    {SUB_S_TASK, AnySize(), "SUB_S_TASK"},
    {SUB_S_TASK_COUNT, AnySize(), "SUB_S_TASK_COUNT"},
    {SUB_S_TASK_COMPLETE, AnySize(), "SUB_S_TASK_COMPLETE"},
    entry<CMD_S_MESSAGE_BY_ID>("CMD_S_MESSAGE_BY_ID"),
    entry<CMD_S_MESSAGE_BY_ME>("CMD_S_MESSAGE_BY_ME"),
    entry<CMD_S_CHANGE_CANNON_TYPE>("CMD_S_CHANGE_CANNON_TYPE"),
    entry<CMD_S_POWER_START>("CMD_S_POWER_START"),
    entry<CMD_S_POWER_END>("CMD_S_POWER_END"),
    entry<CMD_S_PAUSE_FISH>("CMD_S_PAUSE_FISH"),
    entry<CMD_S_READY_SWITCH_SCENE>("CMD_S_READY_SWITCH_SCENE"),
    entry<CMD_S_UPDATE_USER_SCORE>("CMD_S_UPDATE_USER_SCORE"),
    entry<CMD_S_DROP_ITEM>("CMD_S_DROP_ITEM"),
    entry<CMD_S_MATCH_ENDING>("CMD_S_MATCH_ENDING"),
    entry<CMD_S_MATCH_COUNTING>("CMD_S_MATCH_COUNTING"),
    entry<CMD_S_MATCH_END>("CMD_S_MATCH_END"),
    entry<CMD_S_RETRY_MATCH>("CMD_S_RETRY_MATCH"),
    entry<CMD_S_START_NEW_MATCH>("CMD_S_START_NEW_MATCH"),
    entry<CMD_S_MATCH_BEGIN>("CMD_S_MATCH_BEGIN"),
    entry<CMD_S_PK_BEGIN>("CMD_S_PK_BEGIN"),
    entry<CMD_S_PK_BEGIN_COUNTING>("CMD_S_PK_BEGIN_COUNTING"),
    entry<CMD_S_PK_END>("CMD_S_PK_END"),
    entry<CMD_S_PK_REQ_RESULT>("CMD_S_PK_REQ_RESULT"),
    entry<CMD_S_PK_REQ>("CMD_S_PK_REQ"),
    entry<CMD_S_CANNON_STATE>("CMD_S_CANNON_STATE"),
    entry<CMD_S_TREASURE_MAP_COMPLETE>("CMD_S_TREASURE_MAP_COMPLETE"),
    entry<CMD_S_RELIEF_FUND>("CMD_S_RELIEF_FUND"),
    entry<CMD_S_RELIEF_FUND_RET>("CMD_S_RELIEF_FUND_RET"),
    entry<CMD_S_UPDATE_USER_DIAMOND>("CMD_S_UPDATE_USER_DIAMOND"),
    entry<CMD_S_CANNON_UNLOCK>("CMD_S_CANNON_UNLOCK"),
    entry<CMD_S_USER_LEVEL_UP>("CMD_S_USER_LEVEL_UP"),
    entry<CMD_S_SKILL_FAIL>("CMD_S_SKILL_FAIL"),
    entry<CMD_S_SKILL_START>("CMD_S_SKILL_START"),
    entry<CMD_S_SKILL_END>("CMD_S_SKILL_END"),
    entry<CMD_S_UPDATE_EXP>("CMD_S_UPDATE_EXP"),
    entry<CMD_S_SKILL_NUM>("CMD_S_SKILL_NUM"),
    entry<CMD_S_DAILY_TASK_INFO>("CMD_S_DAILY_TASK_INFO"),
    entry<CMD_S_DAILY_TASK_GAIN>("CMD_S_DAILY_TASK_GAIN"),
    entry<CMD_S_NEXT_GUIDE_ID>("CMD_S_NEXT_GUIDE_ID"),
    entry<CMD_S_USER_WEAPON_INFO>("CMD_S_USER_WEAPON_INFO"),
    entry<CMD_S_BUY_WEAPON_RESULT>("CMD_S_BUY_WEAPON_RESULT"),
};

// A client record takes effect in the lookups only once it has a row here. Without one,
// IsClientRecord gives false, its name is nullptr and its rule accepts any size.
constexpr Entry kClientRecords[] = {
    entry<CMD_C_FIRE>("CMD_C_FIRE"),
    entry<CMD_C_CHANGE_CANNON>("CMD_C_CHANGE_CANNON"),
    entry<CMD_C_CATCH_FISH>("CMD_C_CATCH_FISH"),
    entry<CMD_C_LOCK_FISH>("CMD_C_LOCK_FISH"),
    entry<CMD_C_MESSAGE_BY_ID>("CMD_C_MESSAGE_BY_ID"),
    entry<CMD_C_MESSAGE_BY_ME>("CMD_C_MESSAGE_BY_ME"),
    entry<CMD_C_START_NEW_MATCH>("CMD_C_START_NEW_MATCH"),
    entry<CMD_C_RETRY_MATCH>("CMD_C_RETRY_MATCH"),
    entry<CMD_C_PK_REQ>("CMD_C_PK_REQ"),
    entry<CMD_C_PK_REQ_RESP>("CMD_C_PK_REQ_RESP"),
    entry<CMD_C_CANNON_MIN>("CMD_C_CANNON_MIN"),
    entry<CMD_C_RENEW_SCENE>("CMD_C_RENEW_SCENE"),
    entry<CMD_C_RELIEF_FUND>("CMD_C_RELIEF_FUND"),
    entry<CMD_C_UNLOCK_CANNON>("CMD_C_UNLOCK_CANNON"),
    entry<CMD_C_USE_SKILL>("CMD_C_USE_SKILL"),
    entry<CMD_C_BUY_SKILL>("CMD_C_BUY_SKILL"),
    entry<CMD_C_DAILY_TASK_GAIN>("CMD_C_DAILY_TASK_GAIN"),
    entry<CMD_C_WEAPON_INFO>("CMD_C_WEAPON_INFO"),
    entry<CMD_C_BUY_WEAPON>("CMD_C_BUY_WEAPON"),
};

// N is deduced from the array, so a table can grow without a count to update. The first match
// wins, so a second row with the same sub command would never be found. The rows need no
// particular order.
template <size_t N>
const Entry* find(const Entry (&table)[N], uint16_t sub) {
    for (const auto& e : table)
        if (e.sub == sub) return &e;
    // Callers must test for this before they use the row.
    return nullptr;
}

}  // namespace

// A rule of any size does not show that a sub command is known: 131 has a row with that rule, and
// 999 gets it from the fallback. ServerRecordName tells them apart, with "SUB_S_TASK" for 131 and
// nullptr for 999.
SizeRule ServerRecordRule(uint16_t sub) {
    const Entry* e = find(kServerRecords, sub);
    return e ? e->rule : AnySize();
}

SizeRule ClientRecordRule(uint16_t sub) {
    const Entry* e = find(kClientRecords, sub);
    return e ? e->rule : AnySize();
}

// Having a row in the client table is the whole test, so a server number such as 100 gives false.
bool IsClientRecord(uint16_t sub) { return find(kClientRecords, sub) != nullptr; }

// The result can be nullptr, so check it before printing it as a string.
const char* ServerRecordName(uint16_t sub) {
    const Entry* e = find(kServerRecords, sub);
    return e ? e->name : nullptr;
}

const char* ClientRecordName(uint16_t sub) {
    const Entry* e = find(kClientRecords, sub);
    return e ? e->name : nullptr;
}

}  // namespace kelp
