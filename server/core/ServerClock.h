// Time as the server's rules see it: wall time (daily rewards, broadcast pacing) and a monotonic
// millisecond count (idle time-outs, heartbeats, logon deadlines, back-offs, log summaries).
// Tests replace either with a manual clock, so that a "new day" or "30 s of silence" is a number,
// not a wait.
#pragma once

#include <cstdint>
#include <functional>

namespace kelp::server {

class ServerClock {
public:
    // Seconds since the Unix epoch, or milliseconds of a steady count.
    using Source = std::function<int64_t()>;

    ServerClock();  // the system clock and the steady clock
    // An empty source keeps the system (or steady) clock for that half.
    explicit ServerClock(Source wallSeconds, Source monotonicMilliseconds = {});

    int64_t nowSeconds() const { return wall_(); }
    // Never goes back; only differences mean anything.
    int64_t nowMilliseconds() const { return monotonic_(); }
    // The calendar day number of `nowSeconds()` in a zone `offsetSeconds` east of UTC.
    int64_t dayNumber(int64_t offsetSeconds) const;

private:
    Source wall_;
    Source monotonic_;
};

}  // namespace kelp::server
