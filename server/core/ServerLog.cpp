/*
 * Passes lines to a sink under one mutex and thins floods in two stages. repeated() counts further
 * lines of a kind in repeats_, and writeLocked() spends one token per line from a bucket that
 * refills with time. Each new line first flushes the windows that have ended. The sink runs with
 * the mutex held, so it must not call back into the same log.
 */
#include "server/core/ServerLog.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace kelp::server {
namespace {

int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ServerLog::ServerLog()
    : ServerLog([](std::string_view text) {
          std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
      }) {}

ServerLog::ServerLog(Sink sink) : sink_(std::move(sink)), clock_(steadyMilliseconds), tokens_(budget_.burstLines) {}

// Built in place in the caller's object, as the mutex makes the class neither copyable nor
// movable.
ServerLog ServerLog::silent() {
    return ServerLog([](std::string_view) {});
}

void ServerLog::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void ServerLog::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = clock ? std::move(clock) : Clock(steadyMilliseconds);
    // The new clock may count from another origin, so the next write restarts the refill from its
    // own reading.
    started_ = false;
}

void ServerLog::setBudget(LogBudget budget) {
    std::lock_guard lock(mutex_);
    budget_ = budget;
    tokens_ = budget_.burstLines;
}

void ServerLog::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    flushLocked(clock_());
    writeLocked(text);
}

void ServerLog::linef(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the untruncated length: a line of 600 characters gives n = 600 but only
    // 511 in the buffer.
    size_t size = static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1;
    line(std::string_view(buffer, size));
}

void ServerLog::repeated(std::string_view kind, std::string_view text) {
    std::lock_guard lock(mutex_);
    const int64_t now = clock_();
    flushLocked(now);
    auto [it, first] = repeats_.try_emplace(std::string(kind));
    if (!first) {
        ++it->second.more;
        return;
    }
    it->second.windowStartMs = now;
    writeLocked(text);
}

void ServerLog::flush() {
    std::lock_guard lock(mutex_);
    flushLocked(clock_());
}

void ServerLog::flushLocked(int64_t nowMs) {
    for (auto it = repeats_.begin(); it != repeats_.end();) {
        Repeats& r = it->second;
        if (nowMs - r.windowStartMs < budget_.repeatWindowMs) {
            ++it;
            continue;
        }
        if (r.more == 0) {
            // A quiet window: the next one is written in full again.
            it = repeats_.erase(it);
            continue;
        }
        char summary[320];
        // Rounds up to whole seconds: 5200 ms is reported as 6 s.
        std::snprintf(summary, sizeof summary, "%s: %llu more in the last %lld s", it->first.c_str(),
                      static_cast<unsigned long long>(r.more),
                      static_cast<long long>((nowMs - r.windowStartMs + 999) / 1000));
        writeUncounted(summary);
        r.more = 0;
        // A window with repeats opens the next one at once, so a lasting flood yields only counts
        // until a window passes quietly.
        r.windowStartMs = nowMs;
        ++it;
    }
}

void ServerLog::writeLocked(std::string_view text) {
    const int64_t now = clock_();
    if (!started_) {
        started_ = true;
        refilledMs_ = now;
    }
    // With the default budget, 50 ms bring 50 * 200 / 1000 = 10 tokens, and the bucket never holds
    // more than 5000.
    tokens_ = std::min(budget_.burstLines, tokens_ + static_cast<double>(now - refilledMs_) * budget_.linesPerSecond / 1000.0);
    refilledMs_ = now;
    if (tokens_ < 1) {
        ++leftOut_;
        return;
    }
    tokens_ -= 1;
    if (leftOut_ > 0) {
        char notice[96];
        std::snprintf(notice, sizeof notice, "log: %llu lines left out", static_cast<unsigned long long>(leftOut_));
        leftOut_ = 0;
        writeUncounted(notice);
    }
    writeUncounted(text);
}

void ServerLog::writeUncounted(std::string_view text) {
    if (sink_) sink_(text);
}

}  // namespace kelp::server
