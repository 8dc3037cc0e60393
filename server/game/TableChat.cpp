/*
 * Checks chat records, cleans typed text and relays what passes to the playing chairs. Each record
 * goes through the same order: sender, content, rate, then sending. The rate comes after the
 * content, so a message dropped as unreadable, unknown or empty does not count against the player.
 * The rate is kept per chair as a queue of sea steps, sized once from the chair count.
 */
#include "server/game/TableChat.h"

namespace kelp::server::game {

namespace {

// The length of the UTF-8 character starting with `lead`, 0 for a byte no character starts with.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only start overlong forms,
    // so two-byte characters begin at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string cleanChatText(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = sequenceLength(lead);
        // The length is checked before the loop reads the following bytes, so a character cut off
        // by the end of the text is never read past it.
        bool whole = length > 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            ++i;  // a broken byte is dropped
            continue;
        }
        // Besides the ASCII controls this catches U+0080 to U+009F, which UTF-8 writes as C2 80 to
        // C2 9F.
        const bool control = lead < 0x20 || lead == 0x7F ||
                             (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        if (!control) {
            // Stops at the first character that does not fit, even if a shorter one follows: with
            // 28 bytes kept and a limit of 29, a three-byte character ends the text at 28.
            if (out.size() + length > maxBytes) break;
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

TableChat::TableChat(TableOutlet& table, const ContestSettings& settings)
    : table_(table), settings_(settings), sent_(table.chairCount()) {}

void TableChat::onPlayerLeave(uint16_t chair) {
    // The next player in this chair starts with a full allowance.
    if (chair < sent_.size()) sent_[chair].clear();
}

bool TableChat::withinRate(uint16_t chair) {
    std::deque<uint64_t>& recent = sent_[chair];
    const uint64_t now = table_.steps();
    // A sliding window: with 2 seconds, or 80 steps, a message sent at step 100 stops counting at
    // step 180. A refused message is not recorded, so repeated tries do not lengthen the wait.
    const uint64_t window = TableOutlet::stepsOf(settings_.chatWindowSeconds);
    while (!recent.empty() && recent.front() + window <= now) recent.pop_front();
    if (static_cast<int>(recent.size()) >= settings_.chatMessages) return false;
    recent.push_back(now);
    return true;
}

bool TableChat::onRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) {
    if (sub != SUB_C_MESSAGE_BY_ID && sub != SUB_C_MESSAGE_BY_ME) return false;
    // True means the record was taken, not that it was relayed; the refusals below return it too.
    if (chair >= sent_.size() || !table_.isPlaying(chair)) return true;
    if (sub == SUB_C_MESSAGE_BY_ID) {
        CMD_C_MESSAGE_BY_ID phrase;
        if (!ReadRecord(data, size, phrase) || phrase.wMessageID >= kPhrases) return true;
        if (!withinRate(chair)) return table_.logOnce(chair, 0, "chat beyond the rate"), true;
        table_.sendToAll(CMD_S_MESSAGE_BY_ID{chair, phrase.wMessageID});
        return true;
    }
    CMD_C_MESSAGE_BY_ME line;
    if (!ReadRecord(data, size, line)) return true;
    const std::string text = cleanChatText(ChatTextOf(line.szText), kChatTextField - 1);
    if (text.empty()) return true;
    if (!withinRate(chair)) return table_.logOnce(chair, 0, "chat beyond the rate"), true;
    CMD_S_MESSAGE_BY_ME relayed;
    relayed.wChairID = chair;
    SetChatText(relayed.szText, text);
    table_.sendToAll(relayed);
    return true;
}

}  // namespace kelp::server::game
