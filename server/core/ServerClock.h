// Wall time as the server's rules see it (daily rewards, broadcast pacing). Tests replace it
// with a manual clock so that a "new day" is a number, not a wait.
#pragma once

#include <cstdint>
#include <functional>

namespace kelp::server {

class ServerClock {
public:
    // Seconds since the Unix epoch.
    using Source = std::function<int64_t()>;

    ServerClock();  // the system clock
    explicit ServerClock(Source source) : source_(std::move(source)) {}

    int64_t nowSeconds() const { return source_(); }
    // The calendar day number of `nowSeconds()` in a zone `offsetSeconds` east of UTC.
    int64_t dayNumber(int64_t offsetSeconds) const;

private:
    Source source_;
};

}  // namespace kelp::server
