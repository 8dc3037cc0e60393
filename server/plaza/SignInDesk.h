// The daily sign-in: once a calendar day of the server's zone, each sign-in paying the coins of
// its box in the month grid (by its column of five), at most as many a month as the grid has
// boxes; a run of seven days in a row or more opens the seven-day box, and collecting it starts
// the run again. Each sign-in and its coins are one transaction.
//
// 3/931: the run (0 once a day was missed), the days signed this month, and today's box
// (1-based; 0 when today is signed or the grid is full). 3/933 and 3/935 result: 0 paid,
// 1 signed today already, 2 the month's grid is full, 3 the run is too short, 4 failed.
#pragma once

#include "server/core/PacketHandler.h"
#include "server/core/ServerClock.h"
#include "server/plaza/ServiceRules.h"
#include "server/store/SignInStore.h"

namespace kelp::server::plaza {

class SignInDesk {
public:
    using Verdict = PacketHandler::Verdict;

    SignInDesk(SignInStore& store, const ServerClock& clock, const SignInRules& rules, int64_t zoneOffsetSeconds);

    Verdict info(Session& s, uint32_t userId);
    Verdict signToday(Session& s, uint32_t userId);
    Verdict sevenDayBox(Session& s, uint32_t userId);

    // What the sign-in information says today.
    struct Today {
        int32_t run = 0;
        int32_t monthDays = 0;
        int32_t box = 0;
    };
    Today today(uint32_t userId);

private:
    // The stored state as it stands today: a missed day ends the run, a new month starts at 0.
    SignInState current(uint32_t userId, int64_t day) const;
    void ack(Session& s, uint16_t sub, int32_t result, int64_t gold, const SignInState& state);

    SignInStore& store_;
    const ServerClock& clock_;
    SignInRules rules_;
    int64_t zoneOffset_;
};

}  // namespace kelp::server::plaza
