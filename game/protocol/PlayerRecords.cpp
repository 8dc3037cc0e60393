/*
 * Converts the coin, diamond, level and chat records between structs and packed little packets,
 * field by field, so struct padding never enters the bytes. Each reader passes its record's size
 * rule and a filling lambda to readChecked; a refused size returns false before the lambda runs,
 * so the output keeps its old values. Each writer appends the same fields in the same order, so a
 * change to one side needs the same change on the other.
 */
#include "game/protocol/PlayerRecords.h"

#include "game/protocol/RecordFields.h"

#include <cstring>

namespace kelp {

using record_fields::Reader;
using record_fields::Writer;
using record_fields::readChecked;

// The search for the terminator is bounded because a received line may fill all 30 bytes and carry
// no zero.
std::string ChatTextOf(const char (&field)[kChatTextField]) {
    return std::string(field, strnlen(field, kChatTextField));
}

// Ten 3-byte characters make 30 bytes: the length starts at 29, steps back over the continuation
// bytes at 29 and 28, and stops at 27, keeping nine whole characters.
void SetChatText(char (&field)[kChatTextField], std::string_view text) {
    size_t length = std::min(text.size(), static_cast<size_t>(kChatTextField - 1));
    // A cut text never ends inside a UTF-8 sequence: back up over continuation bytes.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    // Clearing the whole field first supplies the terminator and removes the tail of a longer
    // earlier text, which would otherwise be sent and compared too.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), length);
}

bool ReadRecord(const void* data, int size, CMD_S_UPDATE_USER_SCORE& out) {
    return readChecked(CMD_S_UPDATE_USER_SCORE::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.lScore = in.i64();
    });
}

RecordBytes<10> WriteRecord(const CMD_S_UPDATE_USER_SCORE& r) {
    Writer<10> w;
    w.u16(r.wChairID);
    w.i64(r.lScore);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_UPDATE_USER_DIAMOND& out) {
    return readChecked(CMD_S_UPDATE_USER_DIAMOND::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        // The reserved bytes must be consumed to bring the cursor to byte 10, where the diamonds
        // start.
        in.bytes(out.cbReserved, sizeof out.cbReserved);
        out.lDiamond = in.i64();
    });
}

RecordBytes<18> WriteRecord(const CMD_S_UPDATE_USER_DIAMOND& r) {
    Writer<18> w;
    w.u16(r.wChairID);
    w.bytes(r.cbReserved, sizeof r.cbReserved);
    w.i64(r.lDiamond);
    return w.done();
}

bool ReadRecord(const void* data, int size, CMD_S_UPDATE_EXP& out) {
    return readChecked(CMD_S_UPDATE_EXP::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.dwLevel = in.u32();
        out.lLevelExp = in.i64();
    });
}

RecordBytes<14> WriteRecord(const CMD_S_UPDATE_EXP& r) {
    Writer<14> w;
    w.u16(r.wChairID);
    w.u32(r.dwLevel);
    w.i64(r.lLevelExp);
    return w.done();
}

namespace {

// Both phrase records share this layout but keep their own size rule: two bytes are refused for
// the client's record, yet read as phrase 0 for the server's.
template <typename Record>
bool readPhrase(const void* data, int size, Record& out) {
    return readChecked(Record::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        out.wMessageID = in.u16();
    });
}

template <typename Record>
RecordBytes<4> writePhrase(const Record& r) {
    Writer<4> w;
    w.u16(r.wChairID);
    w.u16(r.wMessageID);
    return w.done();
}

template <typename Record>
bool readLine(const void* data, int size, Record& out) {
    return readChecked(Record::kRule, data, size, [&](Reader& in) {
        out.wChairID = in.u16();
        // A relayed line may be short, so this takes what is left: a 7-byte record gives five text
        // bytes and 25 zeros, where bytes() would blank the whole text.
        in.partialBytes(out.szText, kChatTextField);
    });
}

template <typename Record>
RecordBytes<32> writeLine(const Record& r) {
    Writer<32> w;
    w.u16(r.wChairID);
    w.bytes(r.szText, kChatTextField);
    return w.done();
}

}  // namespace

bool ReadRecord(const void* data, int size, CMD_C_MESSAGE_BY_ID& out) { return readPhrase(data, size, out); }
bool ReadRecord(const void* data, int size, CMD_S_MESSAGE_BY_ID& out) { return readPhrase(data, size, out); }
RecordBytes<4> WriteRecord(const CMD_C_MESSAGE_BY_ID& r) { return writePhrase(r); }
RecordBytes<4> WriteRecord(const CMD_S_MESSAGE_BY_ID& r) { return writePhrase(r); }

bool ReadRecord(const void* data, int size, CMD_C_MESSAGE_BY_ME& out) { return readLine(data, size, out); }
bool ReadRecord(const void* data, int size, CMD_S_MESSAGE_BY_ME& out) { return readLine(data, size, out); }
RecordBytes<32> WriteRecord(const CMD_C_MESSAGE_BY_ME& r) { return writeLine(r); }
RecordBytes<32> WriteRecord(const CMD_S_MESSAGE_BY_ME& r) { return writeLine(r); }

}  // namespace kelp
