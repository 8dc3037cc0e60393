/*
 * Writes the analytics calls to the log, apart from update, and keeps a frame count that runs
 * between start and end. start sets the count to zero, and end reports it without clearing it, so
 * frames() still answers afterwards.
 */
#include "platform/desktop/device/LoggingAnalytics.h"

#include "engine/base/Log.h"

namespace kelp {

void LoggingAnalytics::start(const std::string& appKey, const std::string& channel) {
    started_ = true;
    frames_ = 0;
    engine::logInfo("analytics: start (key %s, channel \"%s\")", appKey.empty() ? "missing" : "set",
                    channel.c_str());
}

void LoggingAnalytics::update(float) {
    // Updates before start or after end are not counted.
    if (started_)
        ++frames_;
}

void LoggingAnalytics::onBackground() { engine::logInfo("analytics: background"); }

void LoggingAnalytics::onForeground() { engine::logInfo("analytics: foreground"); }

void LoggingAnalytics::signIn(const std::string& userId) {
    engine::logInfo("analytics: sign in %s", userId.c_str());
}

void LoggingAnalytics::event(const std::string& name) { engine::logInfo("analytics: event %s", name.c_str()); }

void LoggingAnalytics::end() {
    engine::logInfo("analytics: end after %ld frames", frames_);
    started_ = false;
}

}  // namespace kelp
