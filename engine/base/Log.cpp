/*
 * Formats messages, filters them by level and passes them to one sink. The printf-style functions
 * and logOnce all end in log(), which calls the sink, or writes to stderr when none is set. One
 * mutex guards the sink and the once-only keys, while the minimum level is a separate atomic.
 * ScopedLogCapture works by swapping in its own sink and level, then putting the old ones back.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <unordered_set>
#include <utility>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    std::unordered_set<std::string> onceKeys;
};

// Built on first use, so logging works even from the constructors of other static objects.
LogState& state() {
    static LogState s;
    return s;
}

std::atomic<LogLevel> minimumLevel{LogLevel::Debug};

void writeToStderr(LogLevel level, const std::string& message) {
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), message.c_str());
}

std::string formatV(const char* format, va_list args) {
    char buf[512];
    // vsnprintf consumes its argument list, so the first attempt runs on a copy and leaves args
    // for a second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // n excludes the terminator: 511 characters still fit the buffer, 512 take the path below.
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    // The extra character leaves room for the terminator, which the resize then cuts off.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    }
    return "?";
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return std::exchange(state().sink, std::move(sink));
}

void setMinimumLogLevel(LogLevel level) { minimumLevel.store(level); }
LogLevel minimumLogLevel() { return minimumLevel.load(); }

void log(LogLevel level, const std::string& message) {
    // Checked before locking, so filtered messages cost no more than an atomic read.
    if (level < minimumLevel.load()) return;
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().sink)
        state().sink(level, message);
    else
        writeToStderr(level, message);
}

// A macro because va_start must run inside the variadic function itself; it relies on the
// parameter being called format. The early return skips the formatting work for filtered levels.
#define KELP_LOG_FORMATTED(level)               \
    do {                                        \
        if ((level) < minimumLevel.load()) return; \
        va_list args;                           \
        va_start(args, format);                 \
        std::string text = formatV(format, args); \
        va_end(args);                           \
        log((level), text);                     \
    } while (0)

void logf(LogLevel level, const char* format, ...) { KELP_LOG_FORMATTED(level); }
void logDebug(const char* format, ...) { KELP_LOG_FORMATTED(LogLevel::Debug); }
void logInfo(const char* format, ...) { KELP_LOG_FORMATTED(LogLevel::Info); }
void logWarn(const char* format, ...) { KELP_LOG_FORMATTED(LogLevel::Warn); }
void logError(const char* format, ...) { KELP_LOG_FORMATTED(LogLevel::Error); }

#undef KELP_LOG_FORMATTED

bool logOnce(const std::string& key, LogLevel level, const std::string& message) {
    {
        // This lock has to end before log() is called, since log() takes the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().onceKeys.insert(key).second) return false;
    }
    log(level, message);
    return true;
}

void resetLogOnceKeys() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().onceKeys.clear();
}

ScopedLogCapture::ScopedLogCapture() : previousLevel_(minimumLogLevel()) {
    // The sink keeps a pointer to this object, so nested captures must end in reverse order or a
    // sink to a dead object would be restored.
    previous_ = setLogSink([this](LogLevel level, const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back({level, text});
    });
    setMinimumLogLevel(LogLevel::Debug);
}

ScopedLogCapture::~ScopedLogCapture() {
    // Swapping the sink waits for the log's mutex, so no call into this object is still running
    // once it returns.
    setLogSink(std::move(previous_));
    setMinimumLogLevel(previousLevel_);
}

std::vector<ScopedLogCapture::Line> ScopedLogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int ScopedLogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

void ScopedLogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
