/*
 * Turns received payloads into the account-service structs. Each reader wraps the payload, demands
 * the full record size before it touches the output, then takes the fields in wire order. The
 * order of the reads is the layout, so moving or dropping one shifts all that follow it.
 */
#include "plaza/ServiceRecords.h"

#include "net/codec/PacketAide.h"
#include "plaza/GameRecords.h"

namespace kelp::plaza {
namespace {

// Keeps the bit pattern and changes only the sign: 0xFFFFFFFF becomes -1.
int32_t readI32(PacketAide& in) { return static_cast<int32_t>(in.read4Byte()); }

}  // namespace

bool readBankStatus(const void* data, int size, CMD_GP_USER_BANK_STATUS_RES& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kBankStatusSize)) return false;
    out.dwStatus = in.read4Byte();
    in.readBytes(out.cbReserved, sizeof out.cbReserved);
    return in.ok();
}

bool readSetBankPassword(const void* data, int size, CMD_GP_SET_BANK_PASSWORD_RES& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kSetBankPasswordSize)) return false;
    out.dwResult = in.read4Byte();
    out.lBankScore = readI32(in);
    in.readBytes(out.cbReserved, sizeof out.cbReserved);
    return in.ok();
}

bool readMailItem(const void* data, int size, MailItem& out) {
    PacketAide in = PacketAide::reader(data, size);
    // Three 4-byte numbers and 30 + 30 + 64 text units of two bytes: 12 + 248 = 260.
    if (!in.require(kMailRowSize)) return false;
    out.dwMailID = in.read4Byte();
    out.dwState = in.read4Byte();
    out.dwMailType = in.read4Byte();
    storeText(out.szFirstText, in.readString(30));
    storeText(out.szTimeText, in.readString(30));
    storeText(out.szTitle, in.readString(64));
    return in.ok();
}

bool readSignInfo(const void* data, int size, CMD_GET_SIGN_INFO_RET& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kSignInfoSize)) return false;
    out.nConsecutiveDays = readI32(in);
    out.nMonthDays = readI32(in);
    out.nToday = readI32(in);
    return in.ok();
}

bool readSignAck(const void* data, int size, CMD_SIGN_ACK& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kSignAckSize)) return false;
    out.nResult = readI32(in);
    out.nCoins = readI32(in);
    // These 256 bytes lie between the coins and the day counts, so they must be consumed for the
    // last two fields to line up: 8 + 256 + 8 = 272.
    in.readBytes(out.cbReserved, sizeof out.cbReserved);
    out.nConsecutiveDays = readI32(in);
    out.nMonthDays = readI32(in);
    return in.ok();
}

bool readItemList(const void* data, int size, CMD_KELP_GET_ITEM_INFO_RET& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kItemListSize)) return false;
    // The count stands behind the entries and cannot limit this loop; all sixteen are read, 16 *
    // 12 + 4 = 196 bytes.
    for (tagKelpItemInfo& item : out.items) {
        item.nItemID = readI32(in);
        item.nCount = readI32(in);
        item.nReserved = readI32(in);
    }
    out.dwCount = in.read4Byte();
    return in.ok();
}

bool readGiveResult(const void* data, int size, CMD_KELP_GIVE_ITEM_RET& out) {
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kGiveResultSize)) return false;
    out.nResult = readI32(in);
    out.nReserved = readI32(in);
    out.nRemaining = readI32(in);
    return in.ok();
}

}  // namespace kelp::plaza
