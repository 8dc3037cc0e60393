// Chat at a table: a player's phrase (508) or typed line (509) goes to the players of that table
// only (135, 136), under the sender's own chair whatever the record names. A line keeps at most
// 29 bytes, cut at a character's end, with its control characters and broken UTF-8 dropped; an
// empty line, an unknown phrase and messages beyond the player's rate go nowhere.
#pragma once

#include "server/game/ContestSettings.h"
#include "server/game/TableOutlet.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kelp::server::game {

// The text as the table relays it: whole UTF-8 characters, no control characters, at most
// `maxBytes` bytes.
std::string cleanChatText(std::string_view text, size_t maxBytes);

class TableChat : public TableService {
public:
    static constexpr int kPhrases = 12;

    TableChat(TableOutlet& table, const ContestSettings& settings);

    void onPlayerLeave(uint16_t chair) override;
    bool onRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) override;

private:
    // Counts the message against the chair's rate; false when it is over.
    bool withinRate(uint16_t chair);

    TableOutlet& table_;
    ContestSettings settings_;
    std::vector<std::deque<uint64_t>> sent_;  // per chair, the steps of its recent messages
};

}  // namespace kelp::server::game
