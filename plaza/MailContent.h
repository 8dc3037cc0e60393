// One mail's content (3/707) read by its mail type: the attachment (kind, amount, number) of a
// reward and daily-rank mail, the award and ranking rows of a match mail, a promotion's text.
// Welcome mails carry nothing. A record shorter than its type's is read as far as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MailRankingRow {
    std::string name;
    uint32_t value = 0;
};

struct MailContent {
    static constexpr int kMaxRankingRows = 20;

    uint32_t attachmentKind = 0;  // 1 gold, 2 phone credit, 3 treasure map
    uint32_t amount = 0;
    uint32_t number = 0;          // reward and daily rank
    uint32_t matchValue1 = 0;     // match: the two values between the award and the ranking
    uint32_t matchValue2 = 0;
    std::vector<MailRankingRow> ranking;
    std::string text;             // promotion
};

// False when the type has no record of its own (welcome mails, unknown types).
bool readMailContent(uint32_t mailType, const unsigned char* data, int size, MailContent& out);
