// The server's log: one line per connection event and per request, written to a sink
// (standard error by default). Callers never pass passwords or their digests.
// A flood cannot flood the log: refusals of one kind repeated within a few seconds come as one
// line and then a count per window, and beyond a steady budget of lines a second the rest is
// left out and counted.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelp::server {

struct LogBudget {
    double linesPerSecond = 200;
    double burstLines = 5000;
    // Repeats of one kind are counted over this long before their count is written.
    int64_t repeatWindowMs = 5000;
};

class ServerLog {
public:
    using Sink = std::function<void(std::string_view line)>;
    // Milliseconds of a steady count.
    using Clock = std::function<int64_t()>;

    // Writes to standard error.
    ServerLog();
    explicit ServerLog(Sink sink);

    // A sink that drops everything (benchmarks).
    static ServerLog silent();

    void setSink(Sink sink);
    // The clock of the budget and the repeat windows (default: the steady clock).
    void setClock(Clock clock);
    void setBudget(LogBudget budget);

    // One line; the sink gets it without a trailing newline. Safe from any thread.
    void line(std::string_view text);
    // printf-style convenience.
    void linef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line of a kind that a flood repeats ("plaza: logon refused, busy"): the first of a
    // window is written as it is, the others are counted and the count comes once the window
    // ends as "<kind>: N more in the last S s".
    void repeated(std::string_view kind, std::string_view text);
    // Writes the counts of windows that have ended (called a few times a second).
    void flush();

private:
    struct Repeats {
        int64_t windowStartMs = 0;
        uint64_t more = 0;
    };

    void writeLocked(std::string_view text);        // through the budget
    void writeUncounted(std::string_view text);     // summaries: at most one per kind per window
    void flushLocked(int64_t nowMs);

    std::mutex mutex_;
    Sink sink_;
    Clock clock_;
    LogBudget budget_;
    double tokens_;
    int64_t refilledMs_ = 0;
    bool started_ = false;
    uint64_t leftOut_ = 0;
    std::unordered_map<std::string, Repeats> repeats_;
};

}  // namespace kelp::server
