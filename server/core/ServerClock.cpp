#include "server/core/ServerClock.h"

#include <chrono>

namespace kelp::server {

ServerClock::ServerClock()
    : source_([] {
          return std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
              .count();
      }) {}

int64_t ServerClock::dayNumber(int64_t offsetSeconds) const {
    int64_t local = nowSeconds() + offsetSeconds;
    int64_t day = local / 86400;
    if (local < 0 && local % 86400 != 0) --day;
    return day;
}

}  // namespace kelp::server
