// The treasure-map countdown of a timed hunt: the game scene makes it when the table's
// configuration switches the hunt on. Its clock counts the hunt down at the right edge of the
// screen; when the server reports the hunt complete (200) a dialog shows the result, blocks the
// game and leaves the room on confirm or after 10 s.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class CharMapLabel;
class Sprite;
}

namespace kelp {

class TreasureMapManagerEx : public engine::Node {
public:
    static constexpr int kResultTag = 100;
    static constexpr int kResultCountdown = 10;

    // `seconds`: the configured length of the hunt.
    static TreasureMapManagerEx* create(int seconds);
    using engine::Node::init;
    bool init(int seconds);

    void onTimer(float dt);
    void showTreasureResult(int first, int second);
    // The result dialog's commit: leaves the room.
    void closeCallback();

    int minutes() const { return minutes_; }
    int seconds() const { return seconds_; }
    bool isClockRunning() const;
    bool isResultShown() const { return getChildByTag(kResultTag) != nullptr; }
    engine::CharMapLabel* clock() const { return clock_; }

private:
    void showTime();

    int minutes_ = 0;
    int seconds_ = 0;
    engine::CharMapLabel* clock_ = nullptr;  // on the plate
};

}  // namespace kelp
