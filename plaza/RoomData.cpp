/*
 * Holds the rooms the plaza has received in one shared object and builds the amount line of a room
 * card in two steps: pkStakeText or matchAmountText picks a number and a format key, and
 * formatRoomAmount looks the key up and puts the number in.
 */
#include "plaza/RoomData.h"

#include <cstdio>

#include "app/StringData.h"

RoomData* RoomData::getInstance() {
    static RoomData* instance = new RoomData();
    return instance;
}

void RoomData::reset() {
    for (auto& table : rooms) table.clear();
}

void RoomData::insertRoomInfo(RoomInfo info) {
    if (info.roomType < 0 || info.roomType >= kTableCount) return;
    rooms[info.roomType][info.roomID] = info;
}

RoomAmountText pkStakeText(const RoomInfo& room) {
    // The division drops the remainder: 123456789 becomes 12345 with "pk_gold_wan", while 99999999
    // is still shown in full.
    if (room.amount > 99999999) return {room.amount / 10000, "pk_gold_wan"};
    return {room.amount, "pk_gold"};
}

RoomAmountText matchAmountText(const RoomInfo& room) {
    if (room.matchKind == 1) return {room.amount, "match_gold"};
    if (room.matchKind == 2) return {room.amount, "match_fee"};
    return {room.amount, ""};
}

std::string formatRoomAmount(const RoomAmountText& text) {
    if (text.key == nullptr || *text.key == '\0') return {};
    const std::string& format = StringData::shared()->stringFromKey(text.key);
    // The table's format holds one %d; anything else in it is shown as it stands.
    std::string out;
    const std::size_t at = format.find("%d");
    if (at == std::string::npos) return format;
    out = format.substr(0, at) + std::to_string(text.value) + format.substr(at + 2);
    return out;
}
