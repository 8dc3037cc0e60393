// The records of the player panels: coins (142), diamonds (203) and level (209) of a chair, and
// the table chat: a ready-made phrase (508 → 135) or a typed line (509 → 136) relayed to the table.
#pragma once

#include "game/protocol/GameCommands.h"
#include "game/protocol/RecordSize.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelp {

inline constexpr int kChatTextField = 30;  // bytes; at most 29 of text and a terminator

// The text of a chat field: its bytes up to the first zero (all 30 when none).
std::string ChatTextOf(const char (&field)[kChatTextField]);
// Fills a chat field: at most 29 bytes of the text, never cut inside a UTF-8 character, zero-padded.
void SetChatText(char (&field)[kChatTextField], std::string_view text);

struct CMD_S_UPDATE_USER_SCORE {
    static constexpr uint16_t kSub = SUB_S_UPDATE_USER_SCORE;
    static constexpr SizeRule kRule = AtMost(10);

    uint16_t wChairID = 0;
    int64_t lScore = 0;

    bool operator==(const CMD_S_UPDATE_USER_SCORE&) const = default;
};

struct CMD_S_UPDATE_USER_DIAMOND {
    static constexpr uint16_t kSub = SUB_S_UPDATE_USER_DIAMOND;
    static constexpr SizeRule kRule = AtMost(18);

    uint16_t wChairID = 0;
    uint8_t cbReserved[8] = {};  // not read by the client
    int64_t lDiamond = 0;

    bool operator==(const CMD_S_UPDATE_USER_DIAMOND&) const = default;
};

struct CMD_S_UPDATE_EXP {
    static constexpr uint16_t kSub = SUB_S_UPDATE_EXP;
    static constexpr SizeRule kRule = Exactly(14);

    uint16_t wChairID = 0;
    uint32_t dwLevel = 0;
    int64_t lLevelExp = 0;

    bool operator==(const CMD_S_UPDATE_EXP&) const = default;
};

struct CMD_C_MESSAGE_BY_ID {
    static constexpr uint16_t kSub = SUB_C_MESSAGE_BY_ID;
    static constexpr SizeRule kRule = Exactly(4);

    uint16_t wChairID = 0;
    uint16_t wMessageID = 0;  // phrase number 0 … 11

    bool operator==(const CMD_C_MESSAGE_BY_ID&) const = default;
};

struct CMD_S_MESSAGE_BY_ID {
    static constexpr uint16_t kSub = SUB_S_MESSAGE_BY_ID;
    static constexpr SizeRule kRule = AtMost(4);

    uint16_t wChairID = 0;
    uint16_t wMessageID = 0;

    bool operator==(const CMD_S_MESSAGE_BY_ID&) const = default;
};

struct CMD_C_MESSAGE_BY_ME {
    static constexpr uint16_t kSub = SUB_C_MESSAGE_BY_ME;
    static constexpr SizeRule kRule = Exactly(32);

    uint16_t wChairID = 0;
    char szText[kChatTextField] = {};

    bool operator==(const CMD_C_MESSAGE_BY_ME&) const = default;
};

// A relayed line: the chair, then the text bytes (a shorter record carries a shorter text).
struct CMD_S_MESSAGE_BY_ME {
    static constexpr uint16_t kSub = SUB_S_MESSAGE_BY_ME;
    static constexpr SizeRule kRule = AtMost(32);

    uint16_t wChairID = 0;
    char szText[kChatTextField] = {};

    bool operator==(const CMD_S_MESSAGE_BY_ME&) const = default;
};

bool ReadRecord(const void* data, int size, CMD_S_UPDATE_USER_SCORE& out);
bool ReadRecord(const void* data, int size, CMD_S_UPDATE_USER_DIAMOND& out);
bool ReadRecord(const void* data, int size, CMD_S_UPDATE_EXP& out);
bool ReadRecord(const void* data, int size, CMD_C_MESSAGE_BY_ID& out);
bool ReadRecord(const void* data, int size, CMD_S_MESSAGE_BY_ID& out);
bool ReadRecord(const void* data, int size, CMD_C_MESSAGE_BY_ME& out);
bool ReadRecord(const void* data, int size, CMD_S_MESSAGE_BY_ME& out);

RecordBytes<10> WriteRecord(const CMD_S_UPDATE_USER_SCORE& record);
RecordBytes<18> WriteRecord(const CMD_S_UPDATE_USER_DIAMOND& record);
RecordBytes<14> WriteRecord(const CMD_S_UPDATE_EXP& record);
RecordBytes<4> WriteRecord(const CMD_C_MESSAGE_BY_ID& record);
RecordBytes<4> WriteRecord(const CMD_S_MESSAGE_BY_ID& record);
RecordBytes<32> WriteRecord(const CMD_C_MESSAGE_BY_ME& record);
RecordBytes<32> WriteRecord(const CMD_S_MESSAGE_BY_ME& record);

}  // namespace kelp
