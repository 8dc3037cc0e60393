/*
 * Decodes a mail's content by the type the caller supplies, since the record itself is not asked
 * for one.
 */
#include "plaza/MailContent.h"

#include "net/codec/PacketAide.h"

bool readMailContent(uint32_t mailType, const unsigned char* data, int size, MailContent& out) {
    // Cleared first, so a reused object keeps no old ranking rows and an unknown type leaves it
    // blank.
    out = MailContent{};
    PacketAide in = PacketAide::reader(data, size);
    switch (mailType) {
        case 3:  // reward
        case 4:  // daily rank
            out.attachmentKind = in.read4Byte();
            out.amount = in.read4Byte();
            out.number = in.read4Byte();
            return true;
        case 1:  // match
            out.attachmentKind = in.read4Byte();
            out.amount = in.read4Byte();
            out.matchValue1 = in.read4Byte();
            out.matchValue2 = in.read4Byte();
            // A row takes 68 bytes: 32 two-byte units of name and a 4-byte value. After the 16
            // bytes above, a 160-byte record holds two rows, and the 8 bytes left over are
            // ignored.
            while (in.ok() && in.remaining() >= 64 + 4 && out.ranking.size() < MailContent::kMaxRankingRows) {
                MailRankingRow row;
                row.name = in.readString(32);
                row.value = in.read4Byte();
                out.ranking.push_back(std::move(row));
            }
            return true;
        case 2:  // promotion
            // The text is whatever remains, in two-byte units and capped at 520: 100 bytes give 50
            // units.
            out.text = in.readString(in.remaining() / 2 < 520 ? in.remaining() / 2 : 520);
            return true;
        default: return false;
    }
}
