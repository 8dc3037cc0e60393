// Small pieces the table's side panels share: a button that clicks, a request to the table, the
// way back to the hall after a contest, the big countdown digits of a contest's last seconds,
// and numbered picture names.
#pragma once

#include "game/protocol/RecordSize.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
class Node;
class Sprite;
}

namespace kelp {

// A touchable button on sprite frames; a release over it plays "click" and calls `onClick`.
engine::Button* makePanelButton(const std::string& normal, const std::string& pressed,
                                std::function<void(engine::Button*)> onClick);

// Sends a game record of the local player to the table; false without a game.
bool SendTableRecord(uint16_t sub, const void* data, int size);
template <typename Record>
bool SendTableRecord(const Record& record) {
    const auto bytes = WriteRecord(record);
    return SendTableRecord(Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
}
uint16_t LocalChair();

// Leaves the game for the hall, which then reopens the given panel (0 the match list, 2 the PK
// list); nothing without a game.
void LeaveContestForHall(int hallPanel);

// Claims and swallows every touch while the node is on screen, so the game below no longer reacts.
void SwallowEveryTouch(engine::Node* node);

// "more_%d.png", 3 → "more_3.png".
std::string NumberedName(const char* pattern, long long n);

// The last seconds of a contest: the digit grows to 1.5 while fading out over 0.8 s beside the
// "more_final.png" banner, then both hide. Seconds below 1 show nothing.
void ShowLastSecond(engine::Sprite* digit, engine::Node* banner, int seconds);

}  // namespace kelp
