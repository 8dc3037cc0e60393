// The engine's log: four levels, printf-style and plain-string entry points, a replaceable sink
// (tests capture lines with ScopedLogCapture) and a "log once per key" helper for repeated misses.
// Safe to call from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

const char* logLevelName(LogLevel level);  // "debug", "info", "warn", "error"

// Receives every line at or above the minimum level, without a trailing newline. It runs under the
// log's lock: a sink must not log itself.
using LogSink = std::function<void(LogLevel, const std::string&)>;

// Replaces the sink (null: the default one, which writes "[level] message" to stderr); returns the old one.
LogSink setLogSink(LogSink sink);
void setMinimumLogLevel(LogLevel level);
LogLevel minimumLogLevel();

void log(LogLevel level, const std::string& message);
void logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs the message only the first time this key is seen in the process (or since the keys were reset).
// Returns true when it logged.
bool logOnce(const std::string& key, LogLevel level, const std::string& message);
void resetLogOnceKeys();

// Collects the lines logged while it lives (and stops them from reaching the previous sink).
class ScopedLogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<Line> lines() const;
    // The number of captured lines containing `text`.
    int count(const std::string& text) const;
    void clear();

private:
    LogSink previous_;
    LogLevel previousLevel_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace engine
