#include "game/panels/TreasureMapManagerEx.h"

namespace kelp {

TreasureMapManagerEx* TreasureMapManagerEx::create(int seconds) {
    return engine::createAutoreleased<TreasureMapManagerEx>(seconds);
}

bool TreasureMapManagerEx::init(int seconds) {
    if (!Node::init()) return false;
    minutes_ = seconds / 60;
    seconds_ = seconds % 60;
    return true;
}

void TreasureMapManagerEx::showTreasureResult(int first, int second) {
    if (resultShown_) return;  // one result dialog
    resultShown_ = true;
    resultFirst_ = first;
    resultSecond_ = second;
}

}  // namespace kelp
