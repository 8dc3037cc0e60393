// The treasure-map countdown of a timed hunt: the game scene makes it when the table's
// configuration switches the hunt on, and hands it the completion record (200). Today it keeps its
// clock's starting time and the result; the clock plate and the result dialog come with the hunt.
#pragma once

#include "engine/scene/Node.h"

namespace kelp {

class TreasureMapManagerEx : public engine::Node {
public:
    // `seconds`: the configured length of the hunt.
    static TreasureMapManagerEx* create(int seconds);

    void showTreasureResult(int first, int second);

    int minutes() const { return minutes_; }
    int seconds() const { return seconds_; }
    bool isResultShown() const { return resultShown_; }
    int resultFirst() const { return resultFirst_; }
    int resultSecond() const { return resultSecond_; }

    using engine::Node::init;
    bool init(int seconds);

private:
    int minutes_ = 0;
    int seconds_ = 0;
    bool resultShown_ = false;
    int resultFirst_ = 0;
    int resultSecond_ = 0;
};

}  // namespace kelp
