// The room list of the plaza: three tables of RoomInfo records (match, ordinary fishing, PK),
// each ordered by room id, which is the order in which the screens list the rooms. Also the
// texts the room cards show for a match prize or fee and a PK stake.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct RoomInfo {
    int32_t roomID = 0;
    int32_t enterScore = 0;
    int32_t roomType = 0;  // 0 match, 1 ordinary fishing, 2 PK
    int32_t matchKind = 0;
    int32_t amount = 0;
    int32_t onlineCount = 0;
    int32_t minCannonMultiple = 0;
    int32_t matchTime1 = 0;
    int32_t matchTime2 = 0;
};

// Bytes of one room entry on the wire: the nine values in field order.
inline constexpr int kRoomInfoSize = 9 * 4;

class RoomData {
public:
    static constexpr int kTableCount = 3;

    static RoomData* getInstance();

    // Empties all three tables.
    void reset();
    // Stores the record in the table of its type under its id, replacing one with the same id;
    // a type other than 0, 1 or 2 is ignored.
    void insertRoomInfo(RoomInfo info);

    // Indexed by room type: 0 match, 1 ordinary fishing, 2 PK.
    std::map<int32_t, RoomInfo> rooms[kTableCount];

private:
    RoomData() = default;
};

// A number and the string-table key of the format that shows it.
struct RoomAmountText {
    int value = 0;
    const char* key = "";
};

// A PK stake: above 99 999 999 it is shown in units of ten thousand with "pk_gold_wan",
// otherwise as it is with "pk_gold".
RoomAmountText pkStakeText(const RoomInfo& room);
// A match room's amount: kind 1 with "match_gold", kind 2 with "match_fee"; other kinds have no text.
RoomAmountText matchAmountText(const RoomInfo& room);
// The text itself, through the string table ("%d" formats); empty when there is no key.
std::string formatRoomAmount(const RoomAmountText& text);
