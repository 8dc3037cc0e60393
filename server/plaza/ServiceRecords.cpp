/*
 * Turns bank and backpack requests into structs and builds the answers for bank, mail, sign-in and
 * backpack as byte records. A parser compares the exact size, reads the fields in wire order and
 * gives a value only if the reader ended cleanly on the last byte. A builder sizes a zeroed
 * Record, writes through its PacketAide and hands the bytes over with take, so whatever is not
 * written stays zero. No state is kept and the meaning of values is not judged: a zero or negative
 * amount passes through to the caller.
 */
#include "server/plaza/ServiceRecords.h"

#include "server/plaza/PlazaCommands.h"
#include "server/plaza/RecordParts.h"
#include "server/plaza/ServiceCommands.h"

#include <algorithm>
#include <functional>

namespace kelp::server::plaza {
namespace {

// Negative amounts become 0 and large ones stop at the top: 5000000000 gives 4294967295, where a
// bare cast would give 705032704.
uint32_t clampU32(int64_t value) {
    if (value < 0) return 0;
    return value > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(value);
}

int32_t clampI32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// 405 and 406 end with a message filling the rest of the record.
Bytes withMessage(int head, const std::string& message, const std::function<void(PacketAide&)>& fill) {
    // The room is counted in UTF-16 units and not in UTF-8 bytes: two Chinese characters take 6
    // bytes in the string but 2 units here, so a head of 20 makes a record of 24 bytes.
    const int units = utf16Units(message);
    Record r(head + 2 * units);
    // `fill` has to write exactly `head` bytes, since the text starts where it stops and the
    // record has no room to spare.
    fill(r.out());
    r.out().writeString(message, units);
    return r.take();
}

}  // namespace

std::optional<BankDeposit> parseBankDeposit(const unsigned char* data, int size) {
    if (size != kBankDepositSize) return std::nullopt;
    auto in = PacketAide::reader(data, size);
    BankDeposit r;
    r.userId = in.read4Byte();
    r.amount = in.read8Byte();
    r.machineId = in.readString(kMachineIdUnits);
    // Runs after the last read, when the reader's state covers the whole record. If the field
    // widths stopped adding up to the size constant, every request would be refused here.
    return finished(in, std::move(r));
}

std::optional<BankWithdraw> parseBankWithdraw(const unsigned char* data, int size) {
    if (size != kBankWithdrawSize) return std::nullopt;
    auto in = PacketAide::reader(data, size);
    BankWithdraw r;
    r.userId = in.read4Byte();
    r.amount = in.read8Byte();
    // The digest comes before the machine id. The two take equal room, so swapping the reads would
    // still pass the size checks and quietly exchange the values.
    r.loginDigest = in.readString(kPasswordUnits);
    r.machineId = in.readString(kMachineIdUnits);
    return finished(in, std::move(r));
}

std::optional<BankPasswordState> parseBankPasswordState(const unsigned char* data, int size) {
    if (size != kBankPasswordStateSize) return std::nullopt;
    auto in = PacketAide::reader(data, size);
    BankPasswordState r;
    r.userId = in.read4Byte();
    // The flag is passed on unchecked, and the digest is read whatever the flag is, because the
    // record has one fixed length.
    r.flag = in.read4Byte();
    r.digest = in.readString(kPasswordUnits);
    return finished(in, std::move(r));
}

std::optional<BankPasswordChange> parseBankPasswordChange(const unsigned char* data, int size) {
    if (size != kBankPasswordChangeSize) return std::nullopt;
    auto in = PacketAide::reader(data, size);
    BankPasswordChange r;
    r.userId = in.read4Byte();
    // Current digest first, new one second; nothing in the record would reveal a swap.
    r.currentDigest = in.readString(kPasswordUnits);
    r.newDigest = in.readString(kPasswordUnits);
    return finished(in, std::move(r));
}

std::optional<BankPasswordSet> parseBankPasswordSet(const unsigned char* data, int size) {
    if (size != kBankPasswordSetSize) return std::nullopt;
    auto in = PacketAide::reader(data, size);
    BankPasswordSet r;
    r.userId = in.read4Byte();
    r.digest = in.readString(kPasswordUnits);
    return finished(in, std::move(r));
}

std::optional<ItemGift> parseItemGift(const unsigned char* data, int size) {
    if (size != kItemGiveSize) return std::nullopt;
    auto in = PacketAide::reader(data, size);
    ItemGift r;
    r.userId = in.read4Byte();
    r.itemId = in.read4Byte();
    r.count = in.read4Byte();
    r.targetGameId = in.read4Byte();
    return finished(in, r);
}

Bytes bankSuccess(int64_t gold, int64_t bank, const std::string& message) {
    // The head is 4 + 8 + 8 = 20 bytes, with both balances in full 64 bits.
    return withMessage(20, message, [&](PacketAide& out) {
        out.write4Byte(0);
        out.write8Byte(gold);
        out.write8Byte(bank);
    });
}

Bytes bankFailure(const std::string& message) {
    // The leading number is 0 here just as in bankSuccess, so success and failure are told apart
    // by the command number alone.
    return withMessage(4, message, [](PacketAide& out) { out.write4Byte(0); });
}

Bytes bankPasswordStatus(uint32_t status) {
    Record r(kBankStateAnswerSize);
    r.out().write4Byte(status);
    return r.take();
}

Bytes bankPasswordChanged(uint32_t result) { return oneValue(static_cast<int32_t>(result)); }

Bytes bankPasswordSet(uint32_t result, int64_t bank) {
    Record r(kBankSetAnswerSize);
    r.out().write4Byte(result);
    // This answer has only 32 bits for the balance, unlike bankSuccess: 3000000000 is sent as
    // 2147483647.
    r.out().write4Byte(static_cast<uint32_t>(clampI32(bank)));
    return r.take();
}

Bytes mailRow(const Mail& mail, const std::string& timeText) {
    Record r(kMailRowSize);
    PacketAide& out = r.out();
    const bool waiting = mail.hasAttachment() && !mail.taken;
    out.write4Byte(mail.mailId);
    // Bit 0 is "read", bit 1 "attachment still to collect": an unread mail with a gift gives 2,
    // read but not collected 3, read and collected 1.
    out.write4Byte((mail.read ? 1u : 0u) + (waiting ? 2u : 0u));
    out.write4Byte(static_cast<uint32_t>(mail.kind));
    out.writeString(mail.sender, kMailTextUnits);
    out.writeString(timeText, kMailTextUnits);
    out.writeString(mail.title, kMailTitleUnits);
    return r.take();
}

Bytes mailListEnd() {
    // The end marker has the length of an ordinary row, with all but the id left zero.
    Record r(kMailRowSize);
    r.out().write4Byte(kMailListEnd);
    return r.take();
}

Bytes mailContent(const Mail& mail) {
    // The kind selects the layout but is not written into it, so the receiver must know it already
    // from the mail's row.
    switch (mail.kind) {
        case MailKind::Reward:
        case MailKind::DayRank: {
            Record r(12);
            r.out().write4Byte(static_cast<uint32_t>(mail.attachmentKind));
            r.out().write4Byte(clampU32(mail.attachmentAmount));
            r.out().write4Byte(mail.number);
            return r.take();
        }
        case MailKind::Match: {
            const int rows = std::min<int>(static_cast<int>(mail.ranking.size()), kMaxRankingRows);
            // The row count is not sent and follows from the length: 3 rows make 16 + 3 * 68 = 220
            // bytes. Ranking entries past the limit are dropped.
            Record r(16 + rows * (2 * kRankingNameUnits + 4));
            PacketAide& out = r.out();
            out.write4Byte(static_cast<uint32_t>(mail.attachmentKind));
            out.write4Byte(clampU32(mail.attachmentAmount));
            out.write4Byte(mail.matchRank);
            out.write4Byte(mail.matchPlayers);
            for (int i = 0; i < rows; ++i) {
                out.writeString(mail.ranking[static_cast<size_t>(i)].name, kRankingNameUnits);
                out.write4Byte(mail.ranking[static_cast<size_t>(i)].value);
            }
            return r.take();
        }
        case MailKind::Promotion: {
            // Fixed at 1040 bytes however short the text is.
            Record r(2 * kPromotionUnits);
            r.out().writeString(mail.body, kPromotionUnits);
            return r.take();
        }
        default: return {};  // the welcome mails carry no record
    }
}

Bytes mailReward(uint8_t result, int64_t gold, uint32_t phoneCredit) {
    Record r(kMailRewardAnswerSize);
    // The fields are packed without padding: gold starts at offset 1 and the phone credit at
    // offset 9.
    r.out().writeByte(result);
    r.out().write8Byte(gold);
    r.out().write4Byte(phoneCredit);
    return r.take();
}

Bytes signAck(int32_t result, int32_t gold, int32_t run, int32_t monthDays) {
    Record r(kSignAckSize);
    PacketAide& out = r.out();
    out.write4Byte(static_cast<uint32_t>(result));
    out.write4Byte(static_cast<uint32_t>(gold));
    // Steps over bytes that stay zero, which puts the run at offset 264 and the month's sign-ins
    // at 268.
    out.skip(256);
    out.write4Byte(static_cast<uint32_t>(run));
    out.write4Byte(static_cast<uint32_t>(monthDays));
    return r.take();
}

Bytes itemList(const std::vector<ItemEntry>& items) {
    Record r(kItemListSize);
    PacketAide& out = r.out();
    // Entries past the sixteenth are left out, and the count sent is that of the entries written.
    const int used = std::min<int>(static_cast<int>(items.size()), kItemEntries);
    for (int i = 0; i < used; ++i) {
        out.write4Byte(items[static_cast<size_t>(i)].itemId);
        out.write4Byte(static_cast<uint32_t>(clampI32(items[static_cast<size_t>(i)].count)));
        out.write4Byte(0);
    }
    // Jumps over the unused entries so that the count has a fixed place: three items end at offset
    // 36, yet the count is still written at 192.
    out.setPosition(kItemEntries * 12);
    out.write4Byte(static_cast<uint32_t>(used));
    return r.take();
}

}  // namespace kelp::server::plaza
