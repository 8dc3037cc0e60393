/*
 * Turns day numbers and Unix times into calendar values with plain arithmetic and a fixed offset.
 */
#include "server/plaza/LocalCalendar.h"

#include <chrono>
#include <cstdio>

namespace kelp::server::plaza {
namespace {

std::chrono::year_month_day dateOf(int64_t dayNumber) {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{dayNumber}}};
}

// Division in C++ truncates toward zero, which would put times before 1970 on the wrong day. Here
// -1 / 86400 gives -1, leaving second 86399, so the text reads 23:59 of 1969-12-31.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int32_t monthOfDay(int64_t dayNumber) {
    const auto date = dateOf(dayNumber);
    return static_cast<int32_t>(int{date.year()} * 12 + static_cast<int>(unsigned{date.month()}) - 1);
}

std::string localTimeText(int64_t epochSeconds, int64_t offsetSeconds) {
    const int64_t local = epochSeconds + offsetSeconds;
    const int64_t day = floorDiv(local, 86400);
    const int64_t second = local - day * 86400;
    const auto date = dateOf(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", int{date.year()}, unsigned{date.month()},
                  unsigned{date.day()}, static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60));
    return text;
}

}  // namespace kelp::server::plaza
