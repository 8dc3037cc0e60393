// The game records: every record survives bytes → record → bytes unchanged (so no byte of the
// wire form is lost or moved), fields sit at their documented offsets, and the size rules refuse
// what they must while a shorter "at most n" record reads its missing fields as 0.
#include "game/protocol/GameRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace kelp {
namespace {

// A payload on the heap of exactly `size` bytes, so that a read past it is caught by the sanitizer.
std::unique_ptr<unsigned char[]> heapCopy(const unsigned char* bytes, int size) {
    auto copy = std::make_unique<unsigned char[]>(static_cast<size_t>(size > 0 ? size : 1));
    if (size > 0) std::memcpy(copy.get(), bytes, static_cast<size_t>(size));
    return copy;
}

template <typename Record>
class EveryRecord : public ::testing::Test {};

using AllRecords = ::testing::Types<
    CMD_S_GAME_CONFIG, CMD_S_PLAYER_INFO, CMD_S_BOSS_ADD_MUL, CMD_S_GAME_STORAGE, CMD_S_GAME_SETTING,
    CMD_S_CREATE_FISH, CMD_S_SWITCH_SCENE, CMD_S_PAUSE_FISH, CMD_S_READY_SWITCH_SCENE, CMD_C_RENEW_SCENE,
    CMD_C_FIRE, CMD_S_CREATE_BULLET, CMD_C_CHANGE_CANNON, CMD_C_CANNON_MIN, CMD_S_CANNON_SET, CMD_C_LOCK_FISH,
    CMD_S_LOCK_FISH, CMD_S_CHANGE_CANNON_TYPE, CMD_S_POWER_START, CMD_S_POWER_END, CMD_S_CANNON_STATE,
    CMD_C_CATCH_FISH, CMD_S_CATCH_FISH, CMD_S_DROP_ITEM, CMD_S_USER_LEVEL_UP, CMD_C_USE_SKILL, CMD_C_BUY_SKILL,
    CMD_S_SKILL_FAIL, CMD_S_SKILL_START, CMD_S_SKILL_NUM, CMD_S_NEXT_GUIDE_ID, CMD_S_MATCH_BEGIN, CMD_S_PK_BEGIN,
    CMD_S_MATCH_END, CMD_S_RETRY_MATCH, CMD_S_START_NEW_MATCH, CMD_S_PK_END, CMD_S_PK_REQ_RESULT, CMD_S_PK_REQ,
    CMD_C_PK_REQ_RESP, CMD_S_UPDATE_USER_SCORE, CMD_S_UPDATE_USER_DIAMOND, CMD_S_UPDATE_EXP, CMD_C_MESSAGE_BY_ID,
    CMD_S_MESSAGE_BY_ID, CMD_C_MESSAGE_BY_ME, CMD_S_MESSAGE_BY_ME, CMD_S_DAILY_TASK_INFO, CMD_S_DAILY_TASK_GAIN,
    CMD_C_DAILY_TASK_GAIN, CMD_S_RELIEF_FUND, CMD_S_RELIEF_FUND_RET, CMD_C_RELIEF_FUND, CMD_S_TREASURE_MAP_COMPLETE,
    CMD_S_CANNON_UNLOCK, CMD_C_UNLOCK_CANNON, CMD_S_USER_WEAPON_INFO, CMD_S_BUY_WEAPON_RESULT, CMD_C_WEAPON_INFO,
    CMD_C_BUY_WEAPON, CMD_S_SKILL_END, CMD_S_MATCH_ENDING, CMD_S_MATCH_COUNTING, CMD_S_PK_BEGIN_COUNTING,
    CMD_C_START_NEW_MATCH, CMD_C_RETRY_MATCH, CMD_C_PK_REQ>;
TYPED_TEST_SUITE(EveryRecord, AllRecords);

TYPED_TEST(EveryRecord, KeepsEveryByteAndTheTableAgrees) {
    using Record = TypeParam;
    const int n = Record::kRule.size;
    std::mt19937 random(Record::kSub);
    for (int round = 0; round < 4; ++round) {
        std::vector<unsigned char> wire(static_cast<size_t>(n));
        for (auto& b : wire) b = static_cast<unsigned char>(random());
        auto payload = heapCopy(wire.data(), n);
        Record record;
        ASSERT_TRUE(ReadRecord(payload.get(), n, record));
        const auto written = WriteRecord(record);
        ASSERT_EQ(static_cast<int>(written.size()), n);
        EXPECT_TRUE(std::equal(written.begin(), written.end(), wire.begin())) << "round " << round;
    }
    // The table the dispatch and the server consult is the record's own rule.
    const bool fromServer = ServerRecordName(Record::kSub) != nullptr;
    EXPECT_NE(fromServer, IsClientRecord(Record::kSub));
    EXPECT_EQ(fromServer ? ServerRecordRule(Record::kSub) : ClientRecordRule(Record::kSub), Record::kRule);
    // One byte too many is refused by every rule with a size.
    if (Record::kRule.check == SizeCheck::Any) return;
    auto longer = std::make_unique<unsigned char[]>(static_cast<size_t>(n + 1));
    Record record;
    EXPECT_FALSE(ReadRecord(longer.get(), n + 1, record));
}

TYPED_TEST(EveryRecord, ShorterRecordsFollowTheRule) {
    using Record = TypeParam;
    const int n = Record::kRule.size;
    if (n == 0) return;
    std::vector<unsigned char> ones(static_cast<size_t>(n), 0xFF);
    for (int size = 0; size < n; ++size) {
        auto payload = heapCopy(ones.data(), size);
        Record record;
        EXPECT_EQ(ReadRecord(payload.get(), size, record), Record::kRule.check == SizeCheck::AtMost) << size;
    }
}

TEST(GameRecords, FieldsSitAtTheirOffsets) {
    CMD_S_CREATE_BULLET bullet;
    bullet.wChairID = 2;
    bullet.dwBulletID = 3000042;
    bullet.fAngle = 1.5f;
    bullet.cbFly = 1;
    bullet.lCoins = 0x0102030405060708LL;
    bullet.cbValid = 1;
    bullet.dwSkillID = 1004;
    bullet.nSkillParam = -7;
    const auto b = WriteRecord(bullet);
    float angle;
    std::memcpy(&angle, &b[26], 4);
    EXPECT_EQ(angle, 1.5f);
    EXPECT_EQ(b[34], 1);
    EXPECT_EQ(b[35], 0x08);  // the coins are unaligned, low byte first
    EXPECT_EQ(b[42], 0x01);
    EXPECT_EQ(b[43], 1);
    EXPECT_EQ(b[44] | b[45] << 8, 1004);
    EXPECT_EQ(b[48], 0xF9);

    CMD_S_CATCH_FISH catchRecord;
    catchRecord.dwFishID = 77;
    catchRecord.dwCaughtIDs[49] = 99;
    catchRecord.nCaughtCount = 3;
    catchRecord.wSecondChair = 1;
    catchRecord.lSecondCoins = 500;
    const auto c = WriteRecord(catchRecord);
    EXPECT_EQ(c[12], 77);
    EXPECT_EQ(c[40 + 49 * 4], 99);
    EXPECT_EQ(c[240], 3);
    EXPECT_EQ(c[260], 1);
    EXPECT_EQ(c[264] | c[265] << 8, 500);

    CMD_S_GAME_CONFIG config;
    config.nValue92 = 7;
    config.fishBoxes[1] = {45, 30};
    config.nFishMultiple[41] = 300;
    config.nMinFireCoins = 12;
    config.nAutoFireInterval = 250;
    const auto g = WriteRecord(config);
    auto word = [&](int w) { return g[w * 4] | g[w * 4 + 1] << 8; };
    EXPECT_EQ(word(92), 7);
    EXPECT_EQ(word(96), 45);
    EXPECT_EQ(word(97), 30);
    EXPECT_EQ(word(261), 300);
    EXPECT_EQ(word(323), 12);
    EXPECT_EQ(word(325), 250);

    CMD_S_UPDATE_USER_DIAMOND diamond;
    diamond.lDiamond = 9;
    EXPECT_EQ(WriteRecord(diamond)[10], 9);
}

TEST(GameRecords, AShortRecordReadsWhatItHasAndZeroForTheRest) {
    // Record 147: u16 chair, i64 coins, i32 result. Nine bytes hold the chair and part of the coins:
    // the coins are missing (0), and so is the result after them, never read from a shifted place.
    const unsigned char nine[] = {3, 0, 1, 2, 3, 4, 5, 6, 7};
    auto payload = heapCopy(nine, sizeof nine);
    CMD_S_RETRY_MATCH retry;
    retry.nResult = 55;
    ASSERT_TRUE(ReadRecord(payload.get(), sizeof nine, retry));
    EXPECT_EQ(retry.wChairID, 3);
    EXPECT_EQ(retry.lScore, 0);
    EXPECT_EQ(retry.nResult, 0);

    // Record 142 of ten bytes is whole; of two only the chair.
    CMD_S_UPDATE_USER_SCORE score;
    score.wChairID = 1;
    score.lScore = 123456789012LL;
    auto whole = WriteRecord(score);
    CMD_S_UPDATE_USER_SCORE read;
    ASSERT_TRUE(ReadRecord(whole.data(), 10, read));
    EXPECT_EQ(read, score);
    ASSERT_TRUE(ReadRecord(whole.data(), 2, read));
    EXPECT_EQ(read.wChairID, 1);
    EXPECT_EQ(read.lScore, 0);

    // A relayed chat line carries only the bytes that came.
    const unsigned char line[] = {2, 0, 'h', 'i'};
    payload = heapCopy(line, sizeof line);
    CMD_S_MESSAGE_BY_ME chat;
    std::memset(chat.szText, 'x', sizeof chat.szText);
    ASSERT_TRUE(ReadRecord(payload.get(), sizeof line, chat));
    EXPECT_EQ(chat.wChairID, 2);
    EXPECT_EQ(ChatTextOf(chat.szText), "hi");

    // Empty and null payloads are fine where the rule allows them.
    CMD_S_PAUSE_FISH pause;
    pause.cbPause = 1;
    ASSERT_TRUE(ReadRecord(nullptr, 0, pause));
    EXPECT_EQ(pause.cbPause, 0);
    CMD_S_SKILL_END end;
    EXPECT_TRUE(ReadRecord(nullptr, 0, end));
    EXPECT_TRUE(ReadRecord(nine, sizeof nine, end));
}

TEST(GameRecords, RulesOfTheDispatch) {
    struct Case {
        uint16_t sub;
        SizeRule rule;
    };
    const Case cases[] = {
        {101, Exactly(48)}, {100, Exactly(1316)}, {106, Exactly(272)}, {142, AtMost(10)},
        {135, AtMost(4)},   {136, AtMost(32)},    {146, AtMost(24)},   {208, AnySize()},
        {131, AnySize()},   {144, AnySize()},     {107, AnySize()},    {999, AnySize()},
    };
    for (const auto& c : cases) EXPECT_EQ(ServerRecordRule(c.sub), c.rule) << c.sub;
    EXPECT_FALSE(ServerRecordRule(101).Accepts(47));
    EXPECT_FALSE(ServerRecordRule(101).Accepts(49));
    EXPECT_TRUE(ServerRecordRule(142).Accepts(10));
    EXPECT_FALSE(ServerRecordRule(142).Accepts(11));
    EXPECT_EQ(ClientRecordRule(512), Exactly(0));
    EXPECT_EQ(ClientRecordRule(501), Exactly(18));
    EXPECT_FALSE(IsClientRecord(505));
    EXPECT_STREQ(ServerRecordName(101), "CMD_S_CREATE_FISH");
    EXPECT_STREQ(ClientRecordName(503), "CMD_C_CATCH_FISH");
    EXPECT_EQ(ServerRecordName(501), nullptr);
}

TEST(GameRecords, ChatTextIsCutAtACharacterBoundary) {
    char field[kChatTextField];
    SetChatText(field, std::string(40, 'a'));
    EXPECT_EQ(ChatTextOf(field), std::string(29, 'a'));
    EXPECT_EQ(field[29], 0);
    // 28 ASCII bytes, then a three-byte character that would end at byte 31: it is left out whole.
    SetChatText(field, std::string(28, 'a') + "\xE4\xBD\xA0");
    EXPECT_EQ(ChatTextOf(field), std::string(28, 'a'));
    SetChatText(field, "ok");
    EXPECT_EQ(ChatTextOf(field), "ok");
    EXPECT_EQ(field[2], 0);
}

}  // namespace
}  // namespace kelp
