/*
 * Creates the process-wide flags on first use and keeps the VIP package's state across restarts as
 * a time stamp in the stored settings. The setter writes the current second; the query works its
 * answer out from that stamp and refreshes the in-memory flag to match.
 */
#include "app/GlobalState.h"

#include "engine/base/Clock.h"
#include "engine/storage/UserDefault.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr long kOneDaySeconds = 86400;

long nowSeconds() {
    return static_cast<long>(engine::currentClock().wallSeconds());
}
}  // namespace

GlobalState* GlobalState::getInstance() {
    // Never deleted, so other threads and static destructors can still read the flags while the
    // process exits.
    static GlobalState* instance = new GlobalState();
    return instance;
}

void GlobalState::setIsVipPackageShowed(bool showed) {
    vipPackageShowed = showed ? 1 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld", nowSeconds());
    engine::UserDefault::getInstance()->setStringForKey(kVipPackageTimeKey, text);
}

bool GlobalState::isVipPackageShowed() {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(kVipPackageTimeKey, "");
    bool showed = false;
    if (!stored.empty()) {
        // Text without a leading number parses as 0, a time long past, and so reads as not shown.
        const long then = std::strtol(stored.c_str(), nullptr, 10);
        const long elapsed = nowSeconds() - then;
        // A stamp 86399 seconds old still counts as shown; at 86400 it no longer does.
        showed = elapsed < kOneDaySeconds;  // a time stamp in the future counts as today too
    }
    vipPackageShowed = showed ? 1 : 0;
    return showed;
}
