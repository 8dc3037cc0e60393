// Calendar dates and clock times in the server's zone (a fixed offset east of UTC), for the
// sign-in month and the sending time that a mail shows.
#pragma once

#include <cstdint>
#include <string>

namespace kelp::server::plaza {

// year * 12 + month - 1 of a day number (days since 1970-01-01 in the zone).
int32_t monthOfDay(int64_t dayNumber);

// "2024-05-01 12:00" for a Unix time in the zone `offsetSeconds` east of UTC.
std::string localTimeText(int64_t epochSeconds, int64_t offsetSeconds);

}  // namespace kelp::server::plaza
