// The game records of main 200 in both directions: each is read by its ReadRecord of
// game/protocol and described field by field; names come from the protocol's own record tables.
#include "tools/dump/RecordCatalog.h"

#include "game/protocol/GameRecords.h"
#include "tools/dump/CommonDecoders.h"
#include "tools/dump/Fields.h"

namespace kelp::dump {
namespace {

using fields::hex;
using fields::list;
using fields::put;

// ---- Sea ----

void describe(const CMD_S_CREATE_FISH& r, Json& f) {
    put(f, "dwFishID", r.dwFishID);
    put(f, "dwFishKind", r.dwFishKind);
    put(f, "nPathIndex", r.nPathIndex);
    put(f, "nPathType", r.nPathType);
    put(f, "fOffsetX", r.fOffsetX);
    put(f, "fOffsetY", r.fOffsetY);
    put(f, "fDelay", r.fDelay);
    put(f, "fTravelled", r.fTravelled);
    put(f, "nGroupID", r.nGroupID);
    put(f, "fSpeed", r.fSpeed);
    put(f, "nMultiple", r.nMultiple);
    put(f, "dwRing", r.dwRing);
}

void describe(const CMD_S_SWITCH_SCENE& r, Json& f) {
    put(f, "nSceneID", r.nSceneID);
    put(f, "cbTide", r.cbTide);
}

void describe(const CMD_S_PAUSE_FISH& r, Json& f) { put(f, "cbPause", r.cbPause); }
void describe(const CMD_S_READY_SWITCH_SCENE& r, Json& f) { put(f, "fSceneUnit", r.fSceneUnit); }

// ---- Table rules ----

void describe(const CMD_S_GAME_CONFIG& r, Json& f) {
    list(f, "nCannonA", r.nCannonA);
    list(f, "fCannonB", r.fCannonB);
    list(f, "dwReserved60", r.dwReserved60);
    put(f, "nValue90", r.nValue90);
    put(f, "nValue91", r.nValue91);
    put(f, "nValue92", r.nValue92);
    put(f, "nValue93", r.nValue93);
    Json boxes = Json::array();
    for (const tagFishBox& box : r.fishBoxes) {
        Json one;
        put(one, "nWidth", box.nWidth);
        put(one, "nHeight", box.nHeight);
        boxes.push_back(std::move(one));
    }
    f["fishBoxes"] = std::move(boxes);
    list(f, "fFishC", r.fFishC);
    list(f, "nFishMultiple", r.nFishMultiple);
    list(f, "nFishD", r.nFishD);
    list(f, "dwReserved304", r.dwReserved304);
    put(f, "nValue320", r.nValue320);
    put(f, "nTreasureMapOn", r.nTreasureMapOn);
    put(f, "nTreasureMapSeconds", r.nTreasureMapSeconds);
    put(f, "nMinFireCoins", r.nMinFireCoins);
    put(f, "nValue324", r.nValue324);
    put(f, "nAutoFireInterval", r.nAutoFireInterval);
    put(f, "nValue326", r.nValue326);
    put(f, "nValue327", r.nValue327);
    put(f, "dwReserved328", r.dwReserved328);
}

void describe(const CMD_S_PLAYER_INFO& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "dwReserved", r.dwReserved);
    put(f, "nCannonType", r.nCannonType);
    put(f, "nCannonMultiple", r.nCannonMultiple);
    put(f, "fCannonAngle", r.fCannonAngle);
    put(f, "nCannonCount", r.nCannonCount);
}

void describe(const CMD_S_BOSS_ADD_MUL& r, Json& f) { put(f, "nBossMultiple", r.nBossMultiple); }
void describe(const CMD_S_GAME_STORAGE& r, Json& f) { put(f, "lStorage", r.lStorage); }

void describe(const CMD_S_GAME_SETTING& r, Json& f) {
    put(f, "lStorage", r.lStorage);
    list(f, "nSetting", r.nSetting);
    list(f, "lTableE", r.lTableE);
    list(f, "nTableF", r.nTableF);
    list(f, "cbFlags", r.cbFlags);
}

// ---- Shots and cannons ----

void describe(const CMD_C_FIRE& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "fAngle", r.fAngle);
    put(f, "dwBulletID", r.dwBulletID);
    put(f, "nSkillID", r.nSkillID);
    put(f, "nSkillParam", r.nSkillParam);
}

void describe(const CMD_S_CREATE_BULLET& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "dwBulletID", r.dwBulletID);
    put(f, "wCannonType", r.wCannonType);
    hex(f, "cbReserved8", r.cbReserved8, sizeof r.cbReserved8);
    put(f, "nMultiple", r.nMultiple);
    put(f, "fSpeed", r.fSpeed);
    hex(f, "cbReserved18", r.cbReserved18, sizeof r.cbReserved18);
    put(f, "fAngle", r.fAngle);
    hex(f, "cbReserved30", r.cbReserved30, sizeof r.cbReserved30);
    put(f, "cbFly", r.cbFly);
    put(f, "lCoins", r.lCoins);
    put(f, "cbValid", r.cbValid);
    put(f, "dwSkillID", r.dwSkillID);
    put(f, "nSkillParam", r.nSkillParam);
}

void describe(const CMD_C_CHANGE_CANNON& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "cbUp", r.cbUp);
}

void describe(const CMD_C_CANNON_MIN& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "cbZero", r.cbZero);
}

void describe(const CMD_S_CANNON_SET& r, Json& f) {
    put(f, "dwChairID", r.dwChairID);
    put(f, "nCannonCount", r.nCannonCount);
    put(f, "nMultiple", r.nMultiple);
}

void describe(const CMD_C_LOCK_FISH& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "dwFishID", r.dwFishID);
    put(f, "wFishKind", r.wFishKind);
    put(f, "wZero", r.wZero);
}

void describe(const CMD_S_LOCK_FISH& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "dwFishID", r.dwFishID);
    hex(f, "cbReserved", r.cbReserved, sizeof r.cbReserved);
}

void describe(const CMD_S_CHANGE_CANNON_TYPE& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "dwCannonType", r.dwCannonType);
}

void describe(const CMD_S_CANNON_STATE& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "cbState", r.cbState);
}

// ---- Catching ----

void describe(const CMD_C_CATCH_FISH& r, Json& f) {
    put(f, "dwBulletID", r.dwBulletID);
    list(f, "dwFishIDs", r.dwFishIDs);
}

void describe(const CMD_S_CATCH_FISH& r, Json& f) {
    put(f, "dwChairID", r.dwChairID);
    put(f, "lCoinsWon", r.lCoinsWon);
    put(f, "dwFishID", r.dwFishID);
    hex(f, "cbReserved16", r.cbReserved16, sizeof r.cbReserved16);
    put(f, "fRewardFactor", r.fRewardFactor);
    put(f, "lCoins", r.lCoins);
    put(f, "fPkProgress", r.fPkProgress);
    list(f, "dwCaughtIDs", r.dwCaughtIDs);
    put(f, "nCaughtCount", r.nCaughtCount);
    put(f, "lDiamondsWon", r.lDiamondsWon);
    put(f, "lDiamonds", r.lDiamonds);
    put(f, "wSecondChair", r.wSecondChair);
    hex(f, "cbReserved262", r.cbReserved262, sizeof r.cbReserved262);
    put(f, "lSecondCoins", r.lSecondCoins);
}

void describe(const CMD_S_DROP_ITEM& r, Json& f) {
    put(f, "dwChairID", r.dwChairID);
    put(f, "nItemID", r.nItemID);
    put(f, "nCount", r.nCount);
    hex(f, "cbReserved", r.cbReserved, sizeof r.cbReserved);
    put(f, "dwFishID", r.dwFishID);
}

void describe(const CMD_S_USER_LEVEL_UP& r, Json& f) {
    put(f, "nLevel", r.nLevel);
    put(f, "nCoins", r.nCoins);
    put(f, "nDiamonds", r.nDiamonds);
}

// ---- Skills ----

void describe(const CMD_C_USE_SKILL& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "wZero", r.wZero);
    put(f, "nSkillID", r.nSkillID);
    put(f, "nTargetFishID", r.nTargetFishID);
}

void describe(const CMD_C_BUY_SKILL& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "nSkillID", r.nSkillID);
}

void describe(const CMD_S_SKILL_FAIL& r, Json& f) { put(f, "nCode", r.nCode); }

void describe(const CMD_S_SKILL_START& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "wPadding", r.wPadding);
    put(f, "nSkillID", r.nSkillID);
    put(f, "nTarget", r.nTarget);
}

void describe(const CMD_S_SKILL_NUM& r, Json& f) {
    put(f, "nResult", r.nResult);
    put(f, "nItemID", r.nItemID);
    put(f, "nCount", r.nCount);
}

void describe(const CMD_S_NEXT_GUIDE_ID& r, Json& f) { put(f, "nGuideID", r.nGuideID); }

// ---- Contests ----

template <uint16_t Sub>
void describe(const ContestBeginRecord<Sub>& r, Json& f) {
    put(f, "nHours", r.nHours);
    put(f, "nMinutes", r.nMinutes);
    put(f, "nSeconds", r.nSeconds);
    put(f, "nBulletScore", r.nBulletScore);
    put(f, "nContestScore", r.nContestScore);
}

void describe(const CMD_S_MATCH_END& r, Json& f) {
    put(f, "nFinalScore", r.nFinalScore);
    put(f, "nValue2", r.nValue2);
    put(f, "nValue3", r.nValue3);
    put(f, "nValue4", r.nValue4);
    put(f, "nValue5", r.nValue5);
    put(f, "nLayout", r.nLayout);
}

template <uint16_t Sub>
void describe(const MatchAnswerRecord<Sub>& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "lScore", r.lScore);
    put(f, "nResult", r.nResult);
}

void describe(const CMD_S_PK_END& r, Json& f) {
    put(f, "wFirstChair", r.wFirstChair);
    put(f, "wSecondChair", r.wSecondChair);
    put(f, "nFirstScore", r.nFirstScore);
    put(f, "nSecondScore", r.nSecondScore);
    put(f, "wRematchState", r.wRematchState);
}

void describe(const CMD_S_PK_REQ_RESULT& r, Json& f) { put(f, "wResult", r.wResult); }
void describe(const CMD_S_PK_REQ& r, Json& f) { put(f, "wSeconds", r.wSeconds); }
void describe(const CMD_C_PK_REQ_RESP& r, Json& f) { put(f, "wAnswer", r.wAnswer); }

// ---- Player panels and chat ----

void describe(const CMD_S_UPDATE_USER_SCORE& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "lScore", r.lScore);
}

void describe(const CMD_S_UPDATE_USER_DIAMOND& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    hex(f, "cbReserved", r.cbReserved, sizeof r.cbReserved);
    put(f, "lDiamond", r.lDiamond);
}

void describe(const CMD_S_UPDATE_EXP& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "dwLevel", r.dwLevel);
    put(f, "lLevelExp", r.lLevelExp);
}

void describe(const CMD_C_MESSAGE_BY_ID& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "wMessageID", r.wMessageID);
}

void describe(const CMD_S_MESSAGE_BY_ID& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "wMessageID", r.wMessageID);
}

void describe(const CMD_C_MESSAGE_BY_ME& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    fields::text(f, "szText", ChatTextOf(r.szText));
}

void describe(const CMD_S_MESSAGE_BY_ME& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    fields::text(f, "szText", ChatTextOf(r.szText));
}

// ---- Side panels ----

void describe(const CMD_S_DAILY_TASK_INFO& r, Json& f) {
    put(f, "nTaskID", r.nTaskID);
    put(f, "nRewardType", r.nRewardType);
    put(f, "nRewardAmount", r.nRewardAmount);
    put(f, "nTargetCount", r.nTargetCount);
    Json targets = Json::array();
    for (const tagDailyTaskTarget& t : r.targets) {
        Json one;
        put(one, "nFishKind", t.nFishKind);
        put(one, "nCaught", t.nCaught);
        put(one, "nRequired", t.nRequired);
        targets.push_back(std::move(one));
    }
    f["targets"] = std::move(targets);
    put(f, "nFastCompletePrice", r.nFastCompletePrice);
}

void describe(const CMD_S_DAILY_TASK_GAIN& r, Json& f) {
    put(f, "nResult", r.nResult);
    hex(f, "cbReserved", r.cbReserved, sizeof r.cbReserved);
}

void describe(const CMD_C_DAILY_TASK_GAIN& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "dwKind", r.dwKind);
}

void describe(const CMD_S_RELIEF_FUND& r, Json& f) {
    put(f, "nResult", r.nResult);
    put(f, "nReserved", r.nReserved);
    put(f, "nAmount", r.nAmount);
    put(f, "nSeconds", r.nSeconds);
}

void describe(const CMD_S_RELIEF_FUND_RET& r, Json& f) { put(f, "nResult", r.nResult); }

void describe(const CMD_S_TREASURE_MAP_COMPLETE& r, Json& f) {
    put(f, "wReserved", r.wReserved);
    put(f, "nFirst", r.nFirst);
    put(f, "nSecond", r.nSecond);
}

void describe(const CMD_S_CANNON_UNLOCK& r, Json& f) {
    put(f, "nResult", r.nResult);
    put(f, "nMultiple", r.nMultiple);
    put(f, "nGold", r.nGold);
    put(f, "nDiamond", r.nDiamond);
}

void describe(const CMD_S_USER_WEAPON_INFO& r, Json& f) {
    put(f, "dwCount", r.dwCount);
    put(f, "dwCurrentWeapon", r.dwCurrentWeapon);
    Json weapons = Json::array();
    for (const tagWeaponOffer& w : r.weapons) {
        Json one;
        put(one, "dwWeaponID", w.dwWeaponID);
        put(one, "dwPrice", w.dwPrice);
        put(one, "dwOwned", w.dwOwned);
        weapons.push_back(std::move(one));
    }
    f["weapons"] = std::move(weapons);
}

void describe(const CMD_S_BUY_WEAPON_RESULT& r, Json& f) {
    put(f, "nResult", r.nResult);
    put(f, "nWeaponID", r.nWeaponID);
}

void describe(const CMD_C_BUY_WEAPON& r, Json& f) {
    put(f, "wChairID", r.wChairID);
    put(f, "dwWeaponID", r.dwWeaponID);
}

// ---- Records of a chair only, and records without a payload ----

template <uint16_t Sub, SizeCheck Check>
void describe(const ChairRecord<Sub, Check>& r, Json& f) {
    put(f, "wChairID", r.wChairID);
}

template <uint16_t Sub, SizeCheck Check>
void describe(const EmptyRecord<Sub, Check>&, Json&) {}

// Reads the record with the protocol's reader; a payload that a record without fields accepts
// anyway is kept as bytes, so nothing the peer sent goes unseen.
template <typename Record>
bool decode(const unsigned char* data, int size, Json& f) {
    Record record;
    if (!ReadRecord(data, size, record)) return false;
    describe(record, f);
    if (f.empty() && size > 0) hex(f, "bytes", data, size);
    return true;
}

template <typename Record>
CatalogEntry server() {
    return {Direction::ServerToClient, MDM_GF_GAME_RECORDS, Record::kSub,
            {ServerRecordName(Record::kSub), decode<Record>}};
}

template <typename Record>
CatalogEntry client() {
    return {Direction::ClientToServer, MDM_GF_GAME_RECORDS, Record::kSub,
            {ClientRecordName(Record::kSub), decode<Record>}};
}

// Named server records whose layout the client does not read: shown as bytes.
CatalogEntry serverBytes(uint16_t sub) {
    return {Direction::ServerToClient, MDM_GF_GAME_RECORDS, sub, {ServerRecordName(sub), common::decodeBytes}};
}

std::vector<CatalogEntry> buildCatalog() {
    return {
        server<CMD_S_GAME_CONFIG>(),
        server<CMD_S_CREATE_FISH>(),
        server<CMD_S_CREATE_BULLET>(),
        server<CMD_S_PLAYER_INFO>(),
        server<CMD_S_CATCH_FISH>(),
        server<CMD_S_CANNON_SET>(),
        server<CMD_S_BOSS_ADD_MUL>(),
        server<CMD_S_SWITCH_SCENE>(),
        server<CMD_S_LOCK_FISH>(),
        server<CMD_S_GAME_STORAGE>(),
        server<CMD_S_GAME_SETTING>(),
        serverBytes(SUB_S_TASK),
        serverBytes(SUB_S_TASK_COUNT),
        serverBytes(SUB_S_TASK_COMPLETE),
        server<CMD_S_MESSAGE_BY_ID>(),
        server<CMD_S_MESSAGE_BY_ME>(),
        server<CMD_S_CHANGE_CANNON_TYPE>(),
        server<CMD_S_POWER_START>(),
        server<CMD_S_POWER_END>(),
        server<CMD_S_PAUSE_FISH>(),
        server<CMD_S_READY_SWITCH_SCENE>(),
        server<CMD_S_UPDATE_USER_SCORE>(),
        server<CMD_S_DROP_ITEM>(),
        server<CMD_S_MATCH_ENDING>(),
        server<CMD_S_MATCH_COUNTING>(),
        server<CMD_S_MATCH_END>(),
        server<CMD_S_RETRY_MATCH>(),
        server<CMD_S_START_NEW_MATCH>(),
        server<CMD_S_MATCH_BEGIN>(),
        server<CMD_S_PK_BEGIN>(),
        server<CMD_S_PK_BEGIN_COUNTING>(),
        server<CMD_S_PK_END>(),
        server<CMD_S_PK_REQ_RESULT>(),
        server<CMD_S_PK_REQ>(),
        server<CMD_S_CANNON_STATE>(),
        server<CMD_S_TREASURE_MAP_COMPLETE>(),
        server<CMD_S_RELIEF_FUND>(),
        server<CMD_S_RELIEF_FUND_RET>(),
        server<CMD_S_UPDATE_USER_DIAMOND>(),
        server<CMD_S_CANNON_UNLOCK>(),
        server<CMD_S_USER_LEVEL_UP>(),
        server<CMD_S_SKILL_FAIL>(),
        server<CMD_S_SKILL_START>(),
        server<CMD_S_SKILL_END>(),
        server<CMD_S_UPDATE_EXP>(),
        server<CMD_S_SKILL_NUM>(),
        server<CMD_S_DAILY_TASK_INFO>(),
        server<CMD_S_DAILY_TASK_GAIN>(),
        server<CMD_S_NEXT_GUIDE_ID>(),
        server<CMD_S_USER_WEAPON_INFO>(),
        server<CMD_S_BUY_WEAPON_RESULT>(),

        client<CMD_C_FIRE>(),
        client<CMD_C_CHANGE_CANNON>(),
        client<CMD_C_CATCH_FISH>(),
        client<CMD_C_LOCK_FISH>(),
        client<CMD_C_MESSAGE_BY_ID>(),
        client<CMD_C_MESSAGE_BY_ME>(),
        client<CMD_C_START_NEW_MATCH>(),
        client<CMD_C_RETRY_MATCH>(),
        client<CMD_C_PK_REQ>(),
        client<CMD_C_PK_REQ_RESP>(),
        client<CMD_C_CANNON_MIN>(),
        client<CMD_C_RENEW_SCENE>(),
        client<CMD_C_RELIEF_FUND>(),
        client<CMD_C_UNLOCK_CANNON>(),
        client<CMD_C_USE_SKILL>(),
        client<CMD_C_BUY_SKILL>(),
        client<CMD_C_DAILY_TASK_GAIN>(),
        client<CMD_C_WEAPON_INFO>(),
        client<CMD_C_BUY_WEAPON>(),
    };
}

}  // namespace

const std::vector<CatalogEntry>& gameCatalog() {
    static const std::vector<CatalogEntry> catalog = buildCatalog();
    return catalog;
}

}  // namespace kelp::dump
